#include "platform/ui/CTextBox.h"

#include "platform/ui/CTextBoxOpScope.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <malloc.h>

namespace {

const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

QColor ToQColor(COLORREF c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// Removing this many characters or more hands the freed heap back to the system.
constexpr int kTrimAfterRemoving = 1 << 20;

bool HasBreak(QStringView text) {
    for (const QChar ch : text) {
        if (ch == u'\n' || ch == u'\r' || ch == QChar::ParagraphSeparator) {
            return true;
        }
    }
    return false;
}

const QStringList& DefaultFaces() {
    static const QStringList faces{"Lucida Console", "DejaVu Sans Mono",
                                   "WenQuanYi Micro Hei Mono"};
    return faces;
}

} // namespace

CTextBox::CTextBox(const TextBoxOptions& options, QWidget* parent)
    : QPlainTextEdit(parent), m_options(options) {
    m_softFormat.setProperty(QTextFormat::UserProperty + 1, true);

    QFont font;
    font.setFamilies(DefaultFaces());
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.5);
    setFont(font);
    m_defaultFormat.setFontFamilies(DefaultFaces());
    m_defaultFormat.setFontStyleHint(QFont::TypeWriter);
    m_defaultFormat.setFontPointSize(9.5);
    setCurrentCharFormat(m_defaultFormat);

    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (options.singleLine) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTabChangesFocus(true);
        if (options.rightAligned) {
            // The plain layout ignores alignment without a line width, so keep wrapping on;
            // a one-line box never holds a break.
            QTextOption option = document()->defaultTextOption();
            option.setAlignment(Qt::AlignRight);
            document()->setDefaultTextOption(option);
            setLineWrapMode(QPlainTextEdit::WidgetWidth);
        } else {
            setLineWrapMode(QPlainTextEdit::NoWrap);
        }
    } else {
        setLineWrapMode(options.wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setVerticalScrollBarPolicy(options.verticalScrollBar ? Qt::ScrollBarAsNeeded
                                                             : Qt::ScrollBarAlwaysOff);
    }
    setReadOnly(options.readOnly);
    setAcceptDrops(true);

    m_reflowTimer.setSingleShot(true);
    m_reflowTimer.setInterval(0);
    connect(&m_reflowTimer, &QTimer::timeout, this, &CTextBox::ReflowSlice);
    connect(document(), &QTextDocument::contentsChange, this, &CTextBox::OnContentsChange);
    m_drainClock.start();
    // The view is at the bottom while its value is; a range that grows under it (text laid
    // out later) does not take that away.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { m_atBottom = value >= verticalScrollBar()->maximum(); });
}

CTextBox::~CTextBox() {
    std::lock_guard lock(m_queueMutex);
    m_closing = true;
    m_queueSpace.notify_all();
}

void CTextBox::RunBlocking(const std::function<void()>& f) {
    QMetaObject::invokeMethod(this, f, Qt::BlockingQueuedConnection);
}

// ---- the write queue ----

void CTextBox::AppendText(const QString& text, bool scrollToBottom) {
    if (QThread::currentThread() == thread()) {
        DrainQueue();
        AppendNow(text, scrollToBottom);
        return;
    }
    Enqueue(text, scrollToBottom, {});
}

void CTextBox::Enqueue(const QString& text, bool scroll, std::function<void()> op,
                       const std::vector<TextRun>& runs) {
    std::unique_lock lock(m_queueMutex);
    // While the UI thread keeps taking writes, a backlog beyond the limit waits for it (a
    // flood runs at the pace the box shows text). When it takes nothing for a while (a stall),
    // the writer goes on up to the stall limit.
    while (!m_closing && m_queuedChars >= m_queueAllowance) {
        if (m_queueSpace.wait_for(lock, std::chrono::milliseconds(kStallMs / 2)) ==
                std::cv_status::timeout &&
            m_drainClock.elapsed() > kStallMs) {
            m_queueAllowance = std::max(m_queueAllowance, kStallLimit);
        }
    }
    if (m_closing) {
        return;
    }
    m_queuedChars += text.size();
    m_queuedUnits += op ? 1 : text.size();
    if (!op && !m_queue.empty() && !m_queue.back().op) {
        QueuedWrite& back = m_queue.back();
        // Runs join the queue at the place their text takes in it.
        for (TextRun run : runs) {
            run.start += back.text.size();
            back.runs.push_back(run);
        }
        back.text += text;
        back.scroll = back.scroll || scroll;
    } else {
        m_queue.push_back(QueuedWrite{op ? QString() : text, scroll, std::move(op), runs});
    }
    if (!m_drainPosted) {
        m_drainPosted = true;
        QCoreApplication::postEvent(this, new QEvent(kDrainEvent));
    }
}

bool CTextBox::DrainUntil(qint64 deadlineMs) {
    QElapsedTimer clock;
    clock.start();
    qint64 target = 0; // a full drain carries out what was queued when it began, no more
    {
        std::lock_guard lock(m_queueMutex);
        target = m_queuedUnits;
    }
    for (;;) {
        QueuedWrite write;
        {
            std::lock_guard lock(m_queueMutex);
            m_drainClock.start();
            // After a stall the allowance comes down step by step, a little slower than the
            // box takes text: a real line's writer never waits while the box catches up, a
            // flood's soon runs at the box's pace again.
            m_queueAllowance =
                std::max(kQueueLimit, std::min(m_queueAllowance, m_queuedChars + kQueueLimit / 4));
            if (m_queue.empty()) {
                return true;
            }
            if (deadlineMs >= 0 ? clock.elapsed() >= deadlineMs : m_takenUnits >= target) {
                return deadlineMs < 0;
            }
            QueuedWrite& front = m_queue.front();
            qsizetype n = front.text.size();
            if (!front.op && n > kDrainPiece) {
                // A piece of a long append; a CR LF or a surrogate pair stays in one piece.
                n = kDrainPiece;
                while (n < front.text.size() &&
                       (front.text[n - 1] == u'\r' || front.text[n - 1].isHighSurrogate())) {
                    ++n;
                }
            }
            m_queuedChars -= n;
            m_takenUnits += front.op ? 1 : n;
            m_queueSpace.notify_all();
            if (front.op || n == front.text.size()) {
                write = std::move(front);
                m_queue.pop_front();
            } else {
                write.text = front.text.left(n);
                write.scroll = front.scroll;
                front.text.remove(0, n);
                SplitRuns(front.runs, n, write.runs);
            }
        }
        if (write.op) {
            write.op();
        } else {
            AppendNow(write.text, write.scroll, write.runs);
        }
    }
}

// Moves the runs of the first n characters to head; the rest start n earlier.
void CTextBox::SplitRuns(std::vector<TextRun>& runs, qsizetype n, std::vector<TextRun>& head) {
    std::vector<TextRun> rest;
    for (const TextRun& run : runs) {
        if (run.start < n) {
            TextRun part = run;
            part.length = std::min(run.length, n - run.start);
            head.push_back(part);
        }
        if (run.start + run.length > n) {
            TextRun part = run;
            part.start = std::max<qsizetype>(run.start - n, 0);
            part.length = run.start + run.length - n - part.start;
            rest.push_back(part);
        }
    }
    runs.swap(rest);
}

void CTextBox::DrainQueue() {
    DrainUntil(-1);
}

void CTextBox::AppendStyledText(const QString& text, const std::vector<TextRun>& runs,
                                bool scrollToBottom) {
    if (runs.empty()) {
        AppendText(text, scrollToBottom);
        return;
    }
    if (QThread::currentThread() == thread()) {
        DrainQueue();
        AppendNow(text, scrollToBottom, runs);
        return;
    }
    Enqueue(text, scrollToBottom, {}, runs);
}

bool CTextBox::event(QEvent* e) {
    if (e->type() == kDrainEvent) {
        {
            std::lock_guard lock(m_queueMutex);
            m_drainPosted = false;
        }
        // A slice per turn, so input and painting get their turns while a backlog is shown.
        if (!DrainUntil(kDrainSliceMs)) {
            std::lock_guard lock(m_queueMutex);
            if (!m_drainPosted) {
                m_drainPosted = true;
                QCoreApplication::postEvent(this, new QEvent(kDrainEvent));
            }
        }
        return true;
    }
    return QPlainTextEdit::event(e);
}

void CTextBox::Flush() {
    OnUi([] {});
}

void CTextBox::SetInputFilter(InputFilter filter) {
    OnUiOptions([&] { m_inputFilter = std::move(filter); });
}

// Appended text in the default format, the runs' parts merged with their own formats.
void CTextBox::InsertAppended(QTextCursor& c, const QString& text, const std::vector<TextRun>& runs,
                              bool& first) {
    if (runs.empty()) {
        InsertText(c, text, m_defaultFormat, UndoMode::Off, first);
        return;
    }
    qsizetype at = 0;
    for (const TextRun& run : runs) {
        const qsizetype start = std::clamp<qsizetype>(run.start, at, text.size());
        const qsizetype end = std::clamp<qsizetype>(run.start + run.length, start, text.size());
        if (start > at) {
            InsertText(c, QStringView(text).sliced(at, start - at), m_defaultFormat, UndoMode::Off,
                       first);
        }
        if (end > start) {
            QTextCharFormat f = m_defaultFormat;
            if (run.format.textColour) {
                f.setForeground(ToQColor(*run.format.textColour));
            }
            if (run.format.backColour) {
                f.setBackground(ToQColor(*run.format.backColour));
            }
            if (run.format.bold) {
                f.setFontWeight(*run.format.bold ? QFont::Bold : QFont::Normal);
            }
            InsertText(c, QStringView(text).sliced(start, end - start), f, UndoMode::Off, first);
        }
        at = end;
    }
    if (at < text.size()) {
        InsertText(c, QStringView(text).sliced(at), m_defaultFormat, UndoMode::Off, first);
    }
}

void CTextBox::AppendNow(const QString& text, bool scrollToBottom,
                         const std::vector<TextRun>& runs) {
    CTextBoxOpScope scope(*this);
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    const int start = m_index.ToLogical(c.position());
    // Scrolled up or holding a selection, the user reads: the append moves nothing they see.
    QScrollBar* bar = verticalScrollBar();
    const QTextCursor caret = textCursor();
    const int anchor = caret.anchor(); // plain numbers: a cursor would move with the insert
    const int position = caret.position();
    const bool hold = !m_atBottom || anchor != position;
    const int heldValue = bar->value();
    BeginNonUndoable();
    bool first = true;
    const int from = c.position();
    if (HasBreak(text)) {
        // Many paragraphs: one edit block for the whole append, so the view lays out and
        // re-counts once instead of after every line (the heavy part of a text flood); a
        // block about to be split is laid out on the way. Text without breaks gains nothing
        // from it, as every piece lands in the block being split.
        QTextCursor batch(document());
        batch.beginEditBlock();
        ++m_batching;
        InsertAppended(c, text, runs, first);
        --m_batching;
        m_appendBatch = true;
        batch.endEditBlock();
        m_appendBatch = false;
        LayOutAppended(from);
    } else {
        // A run without breaks grows the tail block and is cut as it goes. Each cut would have
        // the view re-count its scroll range, laying out the blocks at the bottom again (the
        // new head among them); the view hears of the whole append once at its end instead.
        QAbstractTextDocumentLayout* docLayout = document()->documentLayout();
        const bool wasQuiet = docLayout->blockSignals(true);
        InsertAppended(c, text, runs, first);
        docLayout->blockSignals(wasQuiet);
        if (!wasQuiet) {
            Q_EMIT docLayout->documentSizeChanged(docLayout->documentSize());
            Q_EMIT docLayout->update();
        }
    }
    if (m_options.detectLinks) {
        Linkify(start, m_index.ToLogical(c.position()));
    }
    EndNonUndoable();
    if (hold) {
        // An insert at the caret's or the selection's end would carry it along: put it back.
        const QTextCursor now = textCursor();
        if (now.anchor() != anchor || now.position() != position) {
            QTextCursor back(document());
            back.setPosition(anchor);
            back.setPosition(position, QTextCursor::KeepAnchor);
            setTextCursor(back);
        }
        bar->setValue(heldValue);
        return;
    }
    setTextCursor(c);
    if (scrollToBottom) {
        bar->setValue(bar->maximum());
    }
}

// ---- selection and replacement ----

void CTextBox::SetSel(int start, int end) {
    OnUiLater([=, this] {
        const int length = DocLength() - m_index.Count();
        QTextCursor c = textCursor();
        if (start < 0) {
            c.movePosition(QTextCursor::End);
        } else {
            const int a = std::min(start, length);
            const int b = end < 0 ? length : std::min(end, length);
            c = CursorForLogical(a, b);
        }
        setTextCursor(c);
    });
}

TextRange CTextBox::GetSel() {
    return OnUi([&] {
        const QTextCursor c = textCursor();
        return TextRange{m_index.ToLogical(c.selectionStart()),
                         m_index.ToLogical(c.selectionEnd())};
    });
}

void CTextBox::ReplaceSel(const QString& text, bool undoable) {
    OnUiLater([=, this] {
        CTextBoxOpScope scope(*this);
        QTextCursor c = textCursor();
        const int start = m_index.ToLogical(c.selectionStart());
        bool first = true;
        const UndoMode mode = undoable ? UndoMode::Record : UndoMode::Off;
        if (!undoable) {
            BeginNonUndoable();
        }
        RemoveSelection(c, mode, first);
        InsertText(c, text, m_defaultFormat, mode, first);
        if (m_options.detectLinks && !text.isEmpty()) {
            Linkify(start, m_index.ToLogical(c.position()));
        }
        if (!undoable) {
            EndNonUndoable();
        }
        setTextCursor(c);
    });
}

void CTextBox::SetText(const QString& text) {
    OnUiLater([=, this] {
        CTextBoxOpScope scope(*this);
        BeginNonUndoable();
        QTextCursor c(document());
        c.select(QTextCursor::Document);
        bool first = true;
        const int removed = DocLength();
        RemoveSelection(c, UndoMode::Off, first);
        ReleaseFreedMemory(removed);
        c.setBlockFormat(QTextBlockFormat());
        InsertText(c, text, m_defaultFormat, UndoMode::Off, first);
        if (m_options.detectLinks) {
            Linkify(0, m_index.ToLogical(c.position()));
        }
        EndNonUndoable();
        c.movePosition(QTextCursor::Start);
        setTextCursor(c);
    });
}

void CTextBox::Clear() {
    OnUiLater([=, this] {
        CTextBoxOpScope scope(*this);
        QTextCursor c = textCursor();
        bool first = true;
        const int removed = c.selectionEnd() - c.selectionStart();
        RemoveSelection(c, UndoMode::Record, first);
        setTextCursor(c);
        ReleaseFreedMemory(removed);
    });
}

void CTextBox::Paste() {
    OnUiLater([=, this] {
        CTextBoxOpScope scope(*this);
        paste();
    });
}

// ---- text ----

int CTextBox::GetTextLength() {
    return OnUi([&] { return DocLength() - m_index.Count(); });
}

QString CTextBox::GetText() {
    return OnUi([&] { return DocText(0, DocLength(), QChar('\r')); });
}

QString CTextBox::GetTextRange(int start, int end) {
    return OnUi([&] {
        const int length = DocLength() - m_index.Count();
        const int a = std::clamp(start, 0, length);
        const int b = end < 0 ? length : std::clamp(end, 0, length);
        if (b <= a) {
            return QString();
        }
        return DocText(m_index.ToDocAfter(a), m_index.ToDocBefore(b), QChar('\r'));
    });
}

// ---- formats, colours, scrolling ----

void CTextBox::SetCharFormat(const CharFormat& format, FormatScope scope) {
    OnUiLater([=, this] {
        QTextCharFormat f;
        QFont font = this->font();
        const bool metrics = format.faces || format.heightTwips || format.bold;
        if (format.faces) {
            f.setFontFamilies(*format.faces);
            f.setFontStyleHint(QFont::TypeWriter);
            font.setFamilies(*format.faces);
            font.setStyleHint(QFont::TypeWriter);
        }
        if (format.heightTwips && *format.heightTwips > 0) {
            f.setFontPointSize(*format.heightTwips / 20.0);
            font.setPointSizeF(*format.heightTwips / 20.0);
        }
        if (format.bold) {
            f.setFontWeight(*format.bold ? QFont::Bold : QFont::Normal);
            font.setBold(*format.bold);
        }
        if (format.textColour) {
            f.setForeground(ToQColor(*format.textColour));
        }
        if (format.backColour) {
            f.setBackground(ToQColor(*format.backColour));
        }
        if (scope == FormatScope::Default) {
            m_defaultFormat.merge(f);
            if (metrics) {
                setFont(font); // empty lines and the caret follow the default face
            }
            QTextCursor c = textCursor();
            if (!c.hasSelection()) {
                c.mergeCharFormat(f);
                setTextCursor(c);
            }
            return;
        }
        QTextCursor c = textCursor();
        if (!c.hasSelection()) {
            c.mergeCharFormat(f);
            setTextCursor(c);
            return;
        }
        ++m_formatOnly;
        if (!metrics) {
            ++m_internal;
        }
        c.mergeCharFormat(f);
        if (!metrics) {
            --m_internal;
        }
        --m_formatOnly;
    });
}

void CTextBox::SetBackground(std::optional<COLORREF> colour) {
    OnUiLater([=, this] {
        QPalette pal = palette();
        const QColor base =
            colour ? ToQColor(*colour) : QApplication::palette(this).color(QPalette::Base);
        pal.setColor(QPalette::Active, QPalette::Base, base);
        pal.setColor(QPalette::Inactive, QPalette::Base, base);
        pal.setColor(QPalette::Disabled, QPalette::Base, base);
        setPalette(pal);
    });
}

void CTextBox::Scroll(ScrollAction action) {
    OnUiLater([=, this] {
        QScrollBar* bar = verticalScrollBar();
        switch (action) {
        case ScrollAction::Top:
            bar->setValue(bar->minimum());
            break;
        case ScrollAction::Bottom:
            bar->setValue(bar->maximum());
            break;
        case ScrollAction::PageUp:
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            break;
        case ScrollAction::PageDown:
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            break;
        }
    });
}

// ---- options ----

void CTextBox::SetUndoLimit(int steps) {
    OnUi([&] {
        m_undoEnabled = steps != 0;
        document()->setUndoRedoEnabled(m_undoEnabled);
    });
}

void CTextBox::Undo() {
    OnUi([&] {
        CTextBoxOpScope scope(*this);
        undo();
    });
}

bool CTextBox::CanUndo() {
    return OnUi([&] { return document()->isUndoAvailable(); });
}

void CTextBox::SetAcceptFileDrops(bool accept) {
    OnUiOptions([&] { m_options.acceptFileDrops = accept; });
}

bool CTextBox::AcceptsFileDrops() {
    return OnUiOptions([&] { return m_options.acceptFileDrops; });
}

void CTextBox::SetLinkDetection(bool on) {
    OnUiOptions([&] { m_options.detectLinks = on; });
}

void CTextBox::SetBoxReadOnly(bool readOnly) {
    OnUi([&] {
        m_options.readOnly = readOnly;
        setReadOnly(readOnly);
    });
}

void CTextBox::ReleaseFreedMemory(int removedChars) {
    // The text, lines and formats of a big document are many small blocks of heap that the
    // allocator keeps after they are freed; without this the process stays at its largest size.
    if (removedChars >= kTrimAfterRemoving && !document()->isUndoAvailable()) {
        malloc_trim(0);
    }
}

void CTextBox::BeginNonUndoable() {
    if (m_undoEnabled) {
        document()->setUndoRedoEnabled(false); // also drops the history
    }
}

void CTextBox::EndNonUndoable() {
    if (m_undoEnabled) {
        document()->setUndoRedoEnabled(true);
    }
}
