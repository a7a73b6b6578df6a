// Triple-click, and a selection dragged to another place (moved, or copied with Ctrl).
#include "platform/ui/CTextBox.h"

#include "platform/ui/CTextBoxOpScope.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

DocRange CTextBox::ParagraphWithBreak(qsizetype pos) const {
    const qsizetype start = m_doc.ParagraphStart(m_doc.ParagraphOf(pos));
    return DocRange{start, std::min(m_doc.Length(), m_doc.ParagraphEnd(pos) + 1)};
}

qsizetype CTextBox::CharAtPoint(const QPointF& p) const {
    const qsizetype pos = PosAtPoint(p);
    const qsizetype line = m_doc.LineOf(pos);
    if (pos > m_doc.LineStart(line) && m_doc.XOf(line, pos) / 64.0 > p.x() - LineOrigin(line).x()) {
        return pos - 1;
    }
    return pos;
}

bool CTextBox::TripleClick(QMouseEvent* e) {
    if (!m_doubleClickClock.isValid() || e->modifiers() & Qt::ShiftModifier ||
        m_doubleClickClock.elapsed() > QApplication::doubleClickInterval() ||
        (e->position().toPoint() - m_doubleClickAt).manhattanLength() >
            QApplication::startDragDistance()) {
        return false;
    }
    m_doubleClickClock.invalidate();
    m_wordAnchor = ParagraphWithBreak(CharAtPoint(e->position()));
    m_wordSelecting = true;
    m_paragraphSelecting = true;
    m_mouseSelecting = true;
    m_lastMouse = e->position().toPoint();
    SetSelection(m_wordAnchor.start, m_wordAnchor.end);
    return true;
}

bool CTextBox::PressOnSelection(QMouseEvent* e) {
    if (m_options.readOnly || m_showsReceived || !HasSelection() ||
        e->modifiers() & Qt::ShiftModifier) {
        return false;
    }
    const qsizetype under = CharAtPoint(e->position());
    if (under < SelStart() || under >= SelEnd()) {
        return false;
    }
    // Maybe the start of a drag; a release without moving is a click there.
    m_dragPending = true;
    m_dragFrom = e->position().toPoint();
    return true;
}

bool CTextBox::DragMoved(QMouseEvent* e) {
    if (!m_dragPending) {
        return false;
    }
    if (!(e->buttons() & Qt::LeftButton)) {
        m_dragPending = false;
        return false;
    }
    if ((e->position().toPoint() - m_dragFrom).manhattanLength() >=
        QApplication::startDragDistance()) {
        m_dragPending = false;
        DragSelection();
    }
    return true;
}

void CTextBox::DragSelection() {
    const DocRange source{SelStart(), SelEnd()};
    const std::uint64_t edits = m_doc.EditCount();
    auto* drag = new QDrag(this);
    // Made when a target takes the drop, as the mouse selection is.
    drag->setMimeData(LazySelection(source.start, source.end));
    m_dragging = true;
    m_droppedHere = false;
    // Past what a copy carries the target gets no text, so nothing may move away.
    const bool movable = source.end - source.start <= kClipboardCopyLimit;
    const Qt::DropAction action = movable
                                      ? drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction)
                                      : drag->exec(Qt::CopyAction, Qt::CopyAction);
    m_dragging = false;
    // Moved into another box or program: the text leaves this one, unless it changed meanwhile.
    if (action == Qt::MoveAction && !m_droppedHere && edits == m_doc.EditCount() &&
        !m_options.readOnly) {
        CTextBoxOpScope scope(*this);
        RemoveRange(source.start, source.end, CTextDoc::Edit::Undoable);
    }
    m_droppedHere = false;
}

bool CTextBox::DropOwnText(QDropEvent* e) {
    if (!m_dragging || !HasSelection()) {
        return false;
    }
    m_droppedHere = true;
    const DocRange source{SelStart(), SelEnd()};
    const qsizetype at = PosAtPoint(e->position());
    const bool copy = e->modifiers() & Qt::ControlModifier;
    e->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    e->accept();
    if (!copy && at >= source.start && at <= source.end) {
        return true; // onto itself: nothing moves
    }
    const std::optional<QString> read = m_doc.ReadString(source.start, source.end);
    if (!read) {
        return true; // could not be read back: nothing moves, nothing is lost
    }
    const QString& text = *read;
    CTextBoxOpScope scope(*this);
    qsizetype to = at;
    if (!copy) {
        RemoveRange(source.start, source.end, CTextDoc::Edit::Undoable);
        if (at > source.end) {
            to -= source.end - source.start;
        }
    }
    SetSelection(to, to);
    ReplaceSelection(text, CTextDoc::Edit::Undoable);
    SetSelection(to, to + text.size()); // the moved text stays selected
    EnsureCaretVisible();
    return true;
}
