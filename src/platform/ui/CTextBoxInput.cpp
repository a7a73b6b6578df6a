// Mouse, input methods, drops and focus.
#include "platform/ui/CLinkFinder.h"
#include "platform/ui/CTextBox.h"

#include "platform/ui/CTextBoxOpScope.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

namespace {

// Carries pointer, wheel, input-method, focus and drag events over to the box's selection and
// text. Presses, double-clicks, input-method events and text drops drain the write queue before
// they work out positions, as queued writes may change the text. A press or double-click starts a
// selection, moves extend it by character or by word, and release ends it. Committed and dropped
// text goes through the same filter and replacement routines as other edits, while dropped local
// files are handed out by signal and never inserted.
QStringList LocalFiles(const QMimeData* mime) {
    QStringList paths;
    if (mime && mime->hasUrls()) {
        for (const QUrl& url : mime->urls()) {
            if (url.isLocalFile()) {
                paths << url.toLocalFile();
            }
        }
    }
    return paths;
}

// Characters of the paragraph around the caret an input method is told about.
constexpr qsizetype kSurrounding = 1024;

// A mouse selection as the window system's selection: its text is made when another program
// asks for it, never while the button comes up (a selection of hundreds of megabytes froze
// the window and doubled the memory for a paste that mostly never comes).
class CLazySelection : public QMimeData {
public:
    CLazySelection(CTextBox* box, qsizetype from, qsizetype to, std::uint64_t edits)
        : m_box(box), m_from(from), m_to(to), m_edits(edits) {}
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& mimeType) const override {
        return mimeType == QStringLiteral("text/plain");
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        (void)type;
        if (!m_box || mimeType != QStringLiteral("text/plain")) {
            return QVariant();
        }
        // Text edited or cleared since the selection: nothing rather than other text.
        return m_box->CopyText(m_from, m_to, m_edits).value_or(QString());
    }

private:
    QPointer<CTextBox> m_box;
    qsizetype m_from;
    qsizetype m_to;
    std::uint64_t m_edits;
};

} // namespace

bool CTextBox::viewportEvent(QEvent* e) {
    // The viewport also changes size when a scroll bar comes or goes, with the box itself staying
    // the same.
    if (e->type() == QEvent::Resize) {
        UpdateWrapWidth();
    }
    return QAbstractScrollArea::viewportEvent(e);
}

// The middle button has meanings of its own on these boxes (the dialog's gestures); X11's
// paste of the primary selection never happens here.
void CTextBox::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    DrainQueue();
    if (!hasFocus()) {
        setFocus(Qt::MouseFocusReason);
    }
    if (HeldMarkRect().contains(e->position().toPoint())) {
        FollowAgain(); // the mark of the held view: back to the end of the stream
        e->accept();
        return;
    }
    if (TripleClick(e) || PressOnSelection(e)) {
        e->accept();
        return;
    }
    const qsizetype pos = PosAtPoint(e->position());
    if (m_options.detectLinks) {
        // The character under the pointer, not the boundary nearest it.
        const qsizetype line = m_doc.LineOf(pos);
        const qreal x = e->position().x() - LineOrigin(line).x();
        qsizetype under = pos;
        if (pos > m_doc.LineStart(line) && m_doc.XOf(line, pos) / 64.0 > x) {
            --under;
        }
        if (const std::optional<DocRange> link = LinkFinder::LinkAt(m_doc, under)) {
            Q_EMIT LinkClicked(m_doc.Text(link->start, link->end), Saturated(link->start),
                               Saturated(link->end));
        }
    }
    m_mouseSelecting = true;
    m_wordSelecting = false;
    m_paragraphSelecting = false;
    m_lastMouse = e->position().toPoint();
    MoveCaret(pos, e->modifiers() & Qt::ShiftModifier);
    e->accept();
}

void CTextBox::mouseMoveEvent(QMouseEvent* e) {
    const QPointF at = e->position();
    if (m_options.detectLinks && e->buttons() == Qt::NoButton) {
        const bool overLink = LinkFinder::LinkAt(m_doc, PosAtPoint(at)).has_value();
        viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
    }
    if (DragMoved(e)) {
        return;
    }
    if (m_mouseSelecting && !(e->buttons() & Qt::LeftButton)) {
        // The release went elsewhere (a grab, a menu): the button no longer holds the view.
        m_mouseSelecting = false;
        m_autoScroll.stop();
    }
    if (!m_mouseSelecting) {
        return;
    }
    m_lastMouse = at.toPoint();
    // Past the edge the view scrolls on, a line per tick.
    const int height = viewport()->height();
    if (at.y() < 0 || at.y() >= height) {
        if (!m_autoScroll.isActive()) {
            m_autoScroll.start();
        }
        ScrollToLine(TopLine() + (at.y() < 0 ? -1 : 1));
    } else {
        m_autoScroll.stop();
    }
    const QPointF inside(at.x(), std::clamp<qreal>(at.y(), 0, std::max(0, height - 1)));
    const qsizetype pos = PosAtPoint(inside);
    if (m_wordSelecting) {
        // By words, or by paragraphs after a triple-click.
        if (pos < m_wordAnchor.start) {
            m_anchor = m_wordAnchor.end;
            m_caret = m_paragraphSelecting ? m_doc.ParagraphStart(m_doc.ParagraphOf(pos))
                                           : WordStart(pos);
        } else {
            m_anchor = m_wordAnchor.start;
            m_caret = std::max(m_wordAnchor.end,
                               m_paragraphSelecting ? ParagraphWithBreak(pos).end : WordEnd(pos));
        }
        CaretMoved();
        UpdateHorizontal();
        return;
    }
    m_caret = pos;
    m_goalX = -1;
    CaretMoved();
    UpdateHorizontal();
}

void CTextBox::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && m_dragPending) {
        // A press on the selection that never moved: a click there.
        m_dragPending = false;
        MoveCaret(PosAtPoint(e->position()), false);
    }
    if (e->button() == Qt::LeftButton) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (m_mouseSelecting && HasSelection() && clipboard->supportsSelection()) {
            // What the mouse selected is the window system's selection, as in other text
            // boxes; past a sensible size there is none (an older one would mislead).
            if (SelEnd() - SelStart() > kLargestPrimarySelection) {
                clipboard->clear(QClipboard::Selection);
            } else {
                clipboard->setMimeData(LazySelection(SelStart(), SelEnd()), QClipboard::Selection);
            }
        }
        m_mouseSelecting = false;
        m_autoScroll.stop();
    }
    if (e->button() == Qt::LeftButton || e->button() == Qt::MiddleButton) {
        e->accept();
    } else {
        e->ignore();
    }
}

void CTextBox::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    DrainQueue();
    const QPointF at = e->position();
    qsizetype pos = PosAtPoint(at);
    const qsizetype line = m_doc.LineOf(pos);
    if (pos > m_doc.LineStart(line) &&
        m_doc.XOf(line, pos) / 64.0 > at.x() - LineOrigin(line).x()) {
        --pos; // the character under the pointer
    }
    const qsizetype from = pos < m_doc.Length() ? WordStart(pos + 1) : WordStart(pos);
    const qsizetype to = pos < m_doc.Length() ? WordEnd(pos) : pos;
    m_wordAnchor = DocRange{std::min(from, pos), std::max(to, pos)};
    m_wordSelecting = true;
    m_paragraphSelecting = false;
    m_dragPending = false;
    m_doubleClickClock.start();
    m_doubleClickAt = at.toPoint();
    m_mouseSelecting = true;
    SetSelection(m_wordAnchor.start, m_wordAnchor.end);
    e->accept();
}

bool CTextBox::eventFilter(QObject* watched, QEvent* e) {
    if (watched == verticalScrollBar() && e->type() == QEvent::MouseButtonPress) {
        SyncScrollBar(); // the bar is grabbed where the view is, not where the last frame was
    }
    return QAbstractScrollArea::eventFilter(watched, e);
}

void CTextBox::wheelEvent(QWheelEvent* e) {
    SyncScrollBar(); // a wheel turn steps from where the view is, not from the last frame
    QAbstractScrollArea::wheelEvent(e);
}

// ---- input methods ----

void CTextBox::inputMethodEvent(QInputMethodEvent* e) {
    if (m_options.readOnly) {
        e->ignore();
        return;
    }
    DrainQueue();
    CTextBoxOpScope scope(*this);
    QString commit = e->commitString();
    if (m_inputFilter && !commit.isEmpty()) {
        commit = m_inputFilter(commit);
    }
    commit = SingleLineCut(commit);
    if (HasSelection() && (!commit.isEmpty() || !e->preeditString().isEmpty())) {
        ReplaceSelection(QStringView(), CTextDoc::Edit::Typing);
    }
    if (!commit.isEmpty() || e->replacementLength() > 0) {
        const qsizetype length = m_doc.Length();
        const qsizetype from = std::clamp<qsizetype>(m_caret + e->replacementStart(), 0, length);
        const qsizetype to = std::clamp<qsizetype>(from + e->replacementLength(), from, length);
        SetSelection(from, to);
        ReplaceSelection(commit, CTextDoc::Edit::Typing);
    }
    // Shown at the caret, never part of the text.
    m_preedit = m_preeditHidden ? QString() : e->preeditString();
    EnsureCaretVisible();
    CaretMoved();
    viewport()->update();
    e->accept();
}

std::optional<QString> CTextBox::CopyText(qsizetype from, qsizetype to, std::uint64_t edits) const {
    if (edits != m_doc.EditCount() || from < 0 || to > m_doc.Length() || from > to) {
        return std::nullopt;
    }
    // Read past the view's chunks, never making the spilled ones resident again.
    if (to - from > kClipboardCopyLimit) {
        return std::nullopt;
    }
    std::optional<QString> text = m_doc.ReadString(from, to);
    if (text) {
        text->replace(u'\r', u'\n');
    }
    return text;
}

QMimeData* CTextBox::LazySelection(qsizetype from, qsizetype to) {
    return new CLazySelection(this, from, to, m_doc.EditCount());
}

void CTextBox::SetPreeditHidden(bool hidden) {
    if (hidden != m_preeditHidden) {
        m_preeditHidden = hidden;
        if (hidden && !m_preedit.isEmpty()) {
            m_preedit.clear();
            viewport()->update();
        }
    }
}

QVariant CTextBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    const qsizetype paragraph = m_doc.ParagraphStart(m_doc.ParagraphOf(m_caret));
    const qsizetype from = std::max(paragraph, m_caret - kSurrounding);
    const qsizetype to = std::min(m_doc.ParagraphEnd(m_caret), m_caret + kSurrounding);
    switch (query) {
    case Qt::ImEnabled:
        return !m_options.readOnly;
    case Qt::ImCursorRectangle:
        return QRectF(cursorRect().translated(viewport()->pos()));
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return static_cast<int>(m_caret - from);
    case Qt::ImAnchorPosition:
        return static_cast<int>(std::clamp(m_anchor, from, to) - from);
    case Qt::ImSurroundingText:
        return m_doc.ReadString(from, to).value_or(QString());
    case Qt::ImCurrentSelection:
        // Asked at every caret move: only the part around the caret, as the anchor is.
        return m_doc.ReadString(std::clamp(SelStart(), from, to), std::clamp(SelEnd(), from, to))
            .value_or(QString());
    case Qt::ImReadOnly:
        return m_options.readOnly;
    case Qt::ImHints:
        return static_cast<int>(inputMethodHints() |
                                (m_options.singleLine ? Qt::ImhNone : Qt::ImhMultiLine));
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- focus, size, menus ----

void CTextBox::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    CaretMoved();
}

void CTextBox::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    RestartBlink();
    viewport()->update();
}

void CTextBox::resizeEvent(QResizeEvent* e) {
    PlaceFindBar();
    QAbstractScrollArea::resizeEvent(e);
    UpdateWrapWidth();
}

void CTextBox::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::EnabledChange) {
        viewport()->update();
    }
}

void CTextBox::contextMenuEvent(QContextMenuEvent* e) {
    e->ignore(); // the dialog shows its own menu
}

// ---- drops ----

void CTextBox::dragEnterEvent(QDragEnterEvent* e) {
    // An entering drag is answered as it is while it moves (QDragEnterEvent is a move).
    dragMoveEvent(e);
}

// Qt asks again while the drag moves, so the answer has to agree with that of dragEnterEvent.
void CTextBox::dragMoveEvent(QDragMoveEvent* e) {
    if (!LocalFiles(e->mimeData()).isEmpty()) {
        if (m_options.acceptFileDrops) {
            e->acceptProposedAction();
        } else {
            e->ignore();
        }
        return;
    }
    if (e->mimeData() && e->mimeData()->hasText() && !m_options.readOnly) {
        e->acceptProposedAction();
        return;
    }
    e->ignore();
}

void CTextBox::dropEvent(QDropEvent* e) {
    const QStringList files = LocalFiles(e->mimeData());
    if (!files.isEmpty()) {
        if (m_options.acceptFileDrops) {
            e->acceptProposedAction();
            Q_EMIT FilesDropped(files);
        } else {
            e->ignore();
        }
        return;
    }
    if (!e->mimeData() || !e->mimeData()->hasText() || m_options.readOnly) {
        e->ignore();
        return;
    }
    DrainQueue();
    if (DropOwnText(e)) {
        return;
    }
    e->acceptProposedAction();
    const qsizetype pos = PosAtPoint(e->position());
    SetSelection(pos, pos);
    InsertFromUser(e->mimeData()->text());
}
