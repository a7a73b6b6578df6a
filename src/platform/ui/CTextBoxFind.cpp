// The find bar of a box: the query, the count on a worker, stepping, the marks on the
// scroll bar.
#include "platform/ui/CFindBar.h"
#include "platform/ui/CFindSession.h"
#include "platform/ui/CTextBox.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace {

// Runs the search of a text box: the typed pattern is compiled after a pause, a session gathers
// matches, and a timer takes them in and refreshes the status and the scroll bar ticks. The
// session in m_find is the shared state. Restarting, closing or editing the text drops it along
// with m_currentMatch, since positions found earlier no longer hold. Highlights on the visible
// text come from a fresh scan with the session's pattern, not from its list of matches.
constexpr int kQueryPauseMs = 120; // typing in the pattern restarts the count after a pause
constexpr int kPollMs = 40;        // how often the worker's matches are taken

// 1204 -> "1,204"
QString Grouped(qsizetype n) {
    QString digits = QString::number(n);
    // Working from the right keeps the positions still to come valid: for 1234567, i is 4 and then
    // 1, giving 1,234,567. Stopping at 0 avoids a leading comma on 123.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) {
        digits.insert(i, u',');
    }
    return digits;
}

} // namespace

// Where the matches are, over the box's scroll bar: one tick per pixel row holding any.
class CFindMarks : public QWidget {
public:
    CFindMarks(CTextBox& box, QScrollBar* bar) : QWidget(bar), m_box(box), m_bar(bar) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // A child widget does not follow its parent's size by itself, so the bar's resize events
        // are watched.
        bar->installEventFilter(this);
        setGeometry(bar->rect());
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) {
            setGeometry(m_bar->rect());
        }
        // The event is only observed; returning true would keep the bar from handling it.
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        const std::vector<int> rows = m_box.FindMarkRows(Groove().height());
        if (rows.empty()) {
            return;
        }
        QPainter p(this);
        const QRect groove = Groove();
        for (const int row : rows) {
            // Rows count from the groove's top, so that offset is added back here.
            p.fillRect(QRect(groove.left(), groove.top() + row, groove.width(), 2),
                       QColor(230, 120, 0));
        }
    }

private:
    // The style is asked for the groove because the room taken by arrow buttons differs from one
    // style to another.
    QRect Groove() const {
        QStyleOptionSlider option;
        option.initFrom(m_bar);
        option.orientation = Qt::Vertical;
        option.minimum = m_bar->minimum();
        option.maximum = m_bar->maximum();
        option.sliderPosition = m_bar->sliderPosition();
        option.pageStep = m_bar->pageStep();
        return m_bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                              QStyle::SC_ScrollBarGroove, m_bar);
    }

    CTextBox& m_box;
    QScrollBar* m_bar;
};

void CTextBox::SetFindTexts(const FindBarTexts& texts) {
    m_findTexts = texts;
    if (m_findBar) {
        m_findBar->SetTexts(texts);
        UpdateFindStatus(); // a count already shown, in the new texts
    }
}

void CTextBox::OpenFind() {
    DrainQueue();
    // Built on the first opening and then kept, so the signals are connected only once.
    if (!m_findBar) {
        m_findBar = new CFindBar(this);
        m_findBar->SetTexts(m_findTexts);
        // Starting a running timer begins its wait again, so keys at 0, 100 and 180 ms lead to one
        // restart, at about 300 ms.
        connect(m_findBar, &CFindBar::QueryChanged, this, [this] { m_findQueryTimer.start(); });
        connect(m_findBar, &CFindBar::Step, this, [this](bool forward) { FindStep(forward); });
        connect(m_findBar, &CFindBar::Closed, this, &CTextBox::CloseFind);
        m_findQueryTimer.setSingleShot(true);
        m_findQueryTimer.setInterval(kQueryPauseMs);
        connect(&m_findQueryTimer, &QTimer::timeout, this, &CTextBox::RestartFind);
        m_findPoll.setInterval(kPollMs);
        connect(&m_findPoll, &QTimer::timeout, this, &CTextBox::PollFind);
        m_findMarks = new CFindMarks(*this, verticalScrollBar());
    }
    // A short selection on one line is what the user wants to find, as editors take it.
    if (HasSelection() && SelEnd() - SelStart() <= 256) {
        const QString selected = m_doc.ReadString(SelStart(), SelEnd()).value_or(QString());
        // Paragraphs are separated by \r in the document, so a selection crossing one is not
        // taken. A failed read gives an empty string and leaves the pattern as it was.
        if (!selected.isEmpty() && !selected.contains(u'\r')) {
            m_findBar->SetPattern(selected);
        }
    }
    // Must be read before show(). A bar that was already open keeps its session and current match
    // instead of counting again.
    const bool wasOpen = m_findBar->isVisible();
    m_findBar->show();
    PlaceFindBar();
    m_findBar->FocusPattern();
    m_findMarks->show();
    if (!wasOpen) {
        RestartFind();
    }
}

void CTextBox::CloseFind() {
    if (!m_findBar || !m_findBar->isVisible()) {
        return;
    }
    m_findBar->hide();
    m_findMarks->hide();
    // Called after hide(), so the height comes out as 0 and the viewport gets its room back.
    PlaceFindBar();
    m_findQueryTimer.stop();
    m_findPoll.stop();
    m_find.reset();
    // The match stepped to stays selected, so a copy takes it.
    if (m_currentMatch) {
        SetSelection(m_currentMatch->start, m_currentMatch->end);
        m_currentMatch.reset();
    }
    setFocus(Qt::OtherFocusReason);
    viewport()->update();
}

bool CTextBox::IsFindOpen() const {
    return m_findBar && m_findBar->isVisible();
}

void CTextBox::PlaceFindBar() {
    if (!m_findBar) {
        return; // a box that never found anything keeps its layout untouched
    }
    const int height = IsFindOpen() ? m_findBar->sizeHint().height() : 0;
    setViewportMargins(0, 0, 0, height);
    if (height > 0) {
        const QRect inner = contentsRect();
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: with rows 0 to 299
        // and a height of 30, the bar starts at 270.
        m_findBar->setGeometry(inner.left(), inner.bottom() + 1 - height, inner.width(), height);
        m_findBar->raise();
    }
}

void CTextBox::RestartFind() {
    m_find.reset();
    m_currentMatch.reset();
    m_findPoll.stop();
    if (!IsFindOpen()) {
        return;
    }
    const CompiledPattern compiled = CTextPattern::Compile(m_findBar->Query());
    if (!compiled.pattern) {
        const FindBarTexts& t = m_findTexts;
        QString why;
        if (compiled.error == FindError::Regex) {
            why = t.badRegex.arg(compiled.detail);
        } else if (compiled.error == FindError::Hex) {
            why = t.badHex;
        }
        // An empty query is no error: the status is blank and the flag is false.
        m_findBar->ShowStatus(why, compiled.error != FindError::Empty);
        viewport()->update();
        m_findMarks->update();
        return;
    }
    m_find = std::make_unique<CFindSession>(compiled.pattern, m_doc);
    m_findPoll.start();
    UpdateFindStatus();
    viewport()->update();
}

void CTextBox::PollFind() {
    if (!m_find) {
        m_findPoll.stop();
        return;
    }
    // Taken before Poll so that the status and ticks are refreshed only on a change. The timer
    // runs on after the count ends, because matches in appended text are shown from here too.
    const qsizetype before = m_find->Count();
    const bool counting = m_find->Counting();
    m_find->Poll(m_doc);
    if (m_find->Count() != before || counting != m_find->Counting()) {
        UpdateFindStatus();
        m_findMarks->update();
    }
    if (m_pendingFindStep != 0 && !m_find->Counting()) {
        const bool forward = m_pendingFindStep > 0;
        // Cleared before the call, since FindStep may set it again.
        m_pendingFindStep = 0;
        FindStep(forward);
    }
}

void CTextBox::FindAppended() {
    if (m_find) {
        m_find->Appended(m_doc); // the status and marks follow at the next poll
    }
}

void CTextBox::FindTextEdited() {
    if (m_find) {
        m_find.reset(); // its matches are stale; a new count starts after a pause
        m_currentMatch.reset();
        m_findQueryTimer.start();
    }
}

void CTextBox::UpdateFindStatus(const QString& note) {
    if (!m_find || !m_findBar) {
        return;
    }
    const FindBarTexts& t = m_findTexts;
    const qsizetype count = m_find->Count();
    QString text;
    if (m_find->Counting()) {
        text = t.counting.arg(Grouped(count));
    } else if (count == 0) {
        text = t.none;
    } else if (m_currentMatch) {
        // The index is zero-based, so the third of 1204 matches has index 2 and is shown as 3 of
        // 1,204.
        const qsizetype index = m_find->IndexFrom(m_currentMatch->start, true);
        text = t.current.arg(Grouped(index + 1), Grouped(count));
    } else {
        text = t.total.arg(Grouped(count));
    }
    if (!note.isEmpty()) {
        text = note + QStringLiteral("  ") + text;
    }
    m_findBar->ShowStatus(text, false);
}

bool CTextBox::FindStep(bool forward) {
    DrainQueue();
    if (!m_find) {
        // With no session yet, a step does not wait out the typing pause but starts the search at
        // once.
        if (m_findQueryTimer.isActive()) {
            m_findQueryTimer.stop();
            RestartFind();
        }
        if (!m_find) {
            return false;
        }
    }
    m_find->Poll(m_doc);
    // From the match stepped to, else from the view the user has.
    qsizetype from = m_topPos;
    if (m_currentMatch) {
        // One past the current start, or a forward step would find the same match again: from a
        // match at 40 the search begins at 41.
        from = forward ? m_currentMatch->start + 1 : m_currentMatch->start;
    } else if (!forward) {
        const qsizetype bottom = std::min(TopLine() + FullLines(), m_doc.LineCount() - 1);
        from = m_doc.LineEnd(bottom);
    }
    qsizetype index = m_find->IndexFrom(from, forward);
    QString note;
    if (index < 0) {
        // More matches may still arrive, so it is too early to wrap. The direction is kept and
        // PollFind repeats the step when counting ends; a later step replaces it.
        if (m_find->Counting()) {
            m_pendingFindStep = forward ? 1 : -1; // taken once the count is in
            UpdateFindStatus();
            return false;
        }
        if (m_find->Count() == 0) {
            UpdateFindStatus();
            return false;
        }
        index = forward ? 0 : m_find->Count() - 1;
        note = forward ? m_findTexts.wrappedTop : m_findTexts.wrappedEnd;
    }
    m_currentMatch = m_find->At(index);
    // The match comes into view; a view already showing it stays where it is.
    const qsizetype line = m_doc.LineOf(m_currentMatch->start);
    const qsizetype top = TopLine();
    if (line < top || line >= top + FullLines()) {
        ScrollToLine(std::max<qsizetype>(0, line - FullLines() / 2));
    }
    UpdateFindStatus(note);
    viewport()->update();
    return true;
}

qsizetype CTextBox::FindCount() const {
    return m_find ? m_find->Count() : 0;
}

bool CTextBox::FindCounting() const {
    return m_find && m_find->Counting();
}

std::vector<int> CTextBox::FindMarkRows(int height) const {
    std::vector<int> rows;
    const qsizetype length = m_doc.Length();
    if (!m_find || height <= 0 || length == 0 || m_find->Count() == 0) {
        return rows;
    }
    // A binary search per pixel row, not a walk over every match.
    for (int row = 0; row < height; ++row) {
        // Each row stands for an equal share of the text: with length 1000 and height 200, row 50
        // covers 250 up to 255. A row ends where the next begins, so no match falls between them.
        const qsizetype from = length * row / height;
        const qsizetype to = length * (row + 1) / height;
        const qsizetype i = m_find->IndexFrom(from, true);
        // In a text shorter than the groove, from and to can be equal; from + 1 still gives the
        // row one character to cover.
        if (i >= 0 && m_find->At(i).start < std::max(to, from + 1)) {
            rows.push_back(row);
        }
    }
    return rows;
}

void CTextBox::AddFindMarks(Highlights& marks, qsizetype from, qsizetype to) const {
    if (!m_find) {
        return;
    }
    // Found afresh over the text on screen, so what arrives shows marked at once.
    const CTextPattern& pattern = *m_find->Pattern();
    // The window is widened on both sides so that matches crossing the edge of the range can be
    // found.
    const qsizetype margin = pattern.Reach() + pattern.Context();
    const qsizetype windowFrom = std::max<qsizetype>(0, from - margin);
    const qsizetype windowTo = std::min(m_doc.Length(), to + margin);
    const QString text = m_doc.Text(windowFrom, windowTo);
    pattern.Scan(text, 0, to - windowFrom, [&](qsizetype s, qsizetype e) {
        // Scan reports positions relative to the window. With from 5000 and windowFrom 4900, a
        // match at 90 to 120 becomes 4990 to 5020 and is kept; one ending at 100 stops at 5000 and
        // is dropped.
        if (windowFrom + e > from) {
            marks.push_back(Highlight{windowFrom + s, windowFrom + e, HighlightKind::Match});
        }
    });
    if (m_currentMatch && m_currentMatch->end > from && m_currentMatch->start < to) {
        marks.push_back(
            Highlight{m_currentMatch->start, m_currentMatch->end, HighlightKind::CurrentMatch});
    }
}
