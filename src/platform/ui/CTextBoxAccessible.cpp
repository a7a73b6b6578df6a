/*
 * Presents the text box to Qt's accessibility layer, so a screen reader can read, navigate and
 * edit it, and tells the reader when the box changes. Install registers a factory that wraps a box
 * in a CTextBoxAccessible, which keeps no text of its own and works straight on the box's model,
 * caret and selection. Reads look at the model as it stands, while caret moves and edits carry out
 * the box's queued writes first. In the other direction, the CTextBox methods at the end turn
 * edits and caret moves into accessibility events. Positions are 64-bit in the model and int in
 * Qt's interfaces, and text leaves in bounded pieces.
 */
#include "platform/ui/CTextBoxAccessible.h"

#include "platform/ui/CTextBox.h"
#include "platform/ui/CTextBoxOpScope.h"

#include <QAccessible>

namespace {

// Qt offers a class name with the object, and a null result lets other factories or a base class's
// interface answer. The name match is what makes the static_cast valid.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("CTextBox") && object && object->isWidgetType()) {
        return new CTextBoxAccessible(static_cast<CTextBox*>(object));
    }
    return nullptr;
}

// Text an event carries at most.
constexpr qsizetype kToldText = 64 * 1024;
// Text one read gives at most: a screen reader asking for all of hours of capture (or a
// paragraph of it) gets its start, with the offsets of what it got.
constexpr qsizetype kReadText = qsizetype{1} << 20;

// Saturates instead of wrapping: a position past INT_MAX is told as INT_MAX, and -1 becomes 0,
// which AccessibleCaret relies on for "no selection".
int Offset(qsizetype pos) {
    return static_cast<int>(std::clamp<qsizetype>(pos, 0, INT_MAX));
}

} // namespace

CTextBoxAccessible::CTextBoxAccessible(CTextBox* box)
    : QAccessibleWidget(box, QAccessible::EditableText) {}

void CTextBoxAccessible::Install() {
    // The static's initializer runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

CTextBox* CTextBoxAccessible::Box() const {
    return static_cast<CTextBox*>(widget());
}

// With several base classes each interface sits at its own address in the object, so the cast to
// the exact base must come before the conversion to void*.
void* CTextBoxAccessible::interface_cast(QAccessible::InterfaceType type) {
    switch (type) {
    case QAccessible::TextInterface:
        return static_cast<QAccessibleTextInterface*>(this);
    case QAccessible::EditableTextInterface:
        return static_cast<QAccessibleEditableTextInterface*>(this);
    // Only a single-line box has a value; a multi-line one is reached through its text interface
    // alone.
    case QAccessible::ValueInterface:
        return Box()->m_options.singleLine ? static_cast<QAccessibleValueInterface*>(this)
                                           : nullptr;
    default:
        return QAccessibleWidget::interface_cast(type);
    }
}

QAccessible::State CTextBoxAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    const CTextBox* box = Box();
    // deleteText and replaceText refuse on this same condition; keep the three in step, or a
    // reader is offered edits that do nothing.
    s.readOnly = box->m_options.readOnly || box->m_showsReceived;
    s.editable = !s.readOnly;
    s.multiLine = !box->m_options.singleLine;
    s.selectableText = true;
    return s;
}

QString CTextBoxAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value && Box()->m_options.singleLine) {
        return Box()->TextFrom(0, kReadText);
    }
    return QAccessibleWidget::text(t);
}

// ---- text ----

void CTextBoxAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    const CTextBox* box = Box();
    // The box holds at most one selection, so any index but 0 answers with an empty range.
    if (selectionIndex != 0 || !box->HasSelection()) {
        *startOffset = *endOffset = 0;
        return;
    }
    *startOffset = Offset(box->SelStart());
    *endOffset = Offset(box->SelEnd());
}

int CTextBoxAccessible::selectionCount() const {
    return Box()->HasSelection() ? 1 : 0;
}

void CTextBoxAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void CTextBoxAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        CTextBox* box = Box();
        // Anchor and caret meet at the caret, so the selection goes without the caret moving.
        box->SetSelection(box->m_caret, box->m_caret);
    }
}

void CTextBoxAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) {
        return;
    }
    CTextBox* box = Box();
    box->DrainQueue();
    // The start becomes the anchor and the end the caret, so the call below brings the end of the
    // range into view.
    box->SetSelection(startOffset, endOffset);
    box->EnsureCaretVisible();
}

int CTextBoxAccessible::cursorPosition() const {
    return Offset(Box()->m_caret);
}

void CTextBoxAccessible::setCursorPosition(int position) {
    CTextBox* box = Box();
    box->DrainQueue();
    box->MoveCaret(position, false);
}

// A negative end means the end of the text: with 10 characters, (4, -1) reads 6. An end before the
// start reads nothing, and TextFrom caps the length.
QString CTextBoxAccessible::text(int startOffset, int endOffset) const {
    const CTextDoc& doc = Box()->m_doc;
    const qsizetype from = std::clamp<qsizetype>(startOffset, 0, doc.Length());
    const qsizetype to =
        endOffset < 0 ? doc.Length() : std::clamp<qsizetype>(endOffset, from, doc.Length());
    return Box()->TextFrom(from, to - from);
}

// Finds the unit [start, end) around offset, which is clamped to the text first. The before, at
// and after queries all build on it, stepping to a neighbour by asking again at start - 1 or at
// end.
void CTextBoxAccessible::Unit(qsizetype offset, QAccessible::TextBoundaryType type,
                              qsizetype& start, qsizetype& end) const {
    const CTextBox* box = Box();
    const CTextDoc& doc = box->m_doc;
    const qsizetype length = doc.Length();
    offset = std::clamp<qsizetype>(offset, 0, length);
    switch (type) {
    case QAccessible::CharBoundary:
        start = offset;
        end = std::min(length, offset + 1);
        // A surrogate pair is one character to the reader, so from its first half the unit takes
        // both.
        if (end < length && doc.At(offset).isHighSurrogate() && doc.At(end).isLowSurrogate()) {
            ++end;
        }
        return;
    case QAccessible::WordBoundary:
        // As a double-click takes it: the run of one kind the character belongs to.
        start = offset < length ? box->WordStart(offset + 1) : box->WordStart(offset);
        end = offset < length ? box->WordEnd(offset) : offset;
        // Keeps the unit from starting after the offset it was asked for.
        start = std::min(start, offset);
        return;
    case QAccessible::LineBoundary: {
        const qsizetype line = doc.LineOf(offset);
        start = doc.LineStart(line);
        // The end is the next line's start, so consecutive lines leave no gap between them; the
        // last line ends with the text.
        end = line + 1 < doc.LineCount() ? doc.LineStart(line + 1) : length;
        return;
    }
    // Sentences are not told apart: a request for one gets the whole paragraph.
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
        start = doc.ParagraphStart(doc.ParagraphOf(offset));
        // The last paragraph has no break to include, hence the limit to the text's length.
        end = std::min(length, doc.ParagraphEnd(offset) + 1); // with its break
        return;
    case QAccessible::NoBoundary:
        start = 0;
        end = length;
        return;
    }
    start = end = offset;
}

QString CTextBoxAccessible::Range(qsizetype start, qsizetype end, int* startOffset,
                                  int* endOffset) const {
    // The end offset told is that of the shortened piece. A paragraph of 3,000,000 characters
    // starting at 100 is told as 100 to 1048676, and the reader can ask on from there.
    end = std::min(end, start + kReadText);
    *startOffset = Offset(start);
    *endOffset = Offset(end);
    return end > start ? Box()->TextFrom(start, end - start) : QString();
}

QString CTextBoxAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
    qsizetype start = 0;
    qsizetype end = 0;
    Unit(offset, boundaryType, start, end);
    // Nothing comes before the first unit, and without a boundary the whole text is one unit; both
    // give an empty range at 0.
    if (start <= 0 || boundaryType == QAccessible::NoBoundary) {
        return Range(0, 0, startOffset, endOffset);
    }
    // start - 1 is the last character of the previous unit. By characters, offset 5 gives [5, 6),
    // then position 4 gives [4, 5).
    Unit(start - 1, boundaryType, start, end);
    return Range(start, end, startOffset, endOffset);
}

QString CTextBoxAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    qsizetype start = 0;
    qsizetype end = 0;
    Unit(offset, boundaryType, start, end);
    const qsizetype length = Box()->m_doc.Length();
    if (end >= length || boundaryType == QAccessible::NoBoundary) {
        return Range(length, length, startOffset, endOffset);
    }
    // The end is exclusive, so it is already the first position of the next unit.
    Unit(end, boundaryType, start, end);
    return Range(start, end, startOffset, endOffset);
}

QString CTextBoxAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
    qsizetype start = 0;
    qsizetype end = 0;
    Unit(offset, boundaryType, start, end);
    return Range(start, end, startOffset, endOffset);
}

int CTextBoxAccessible::characterCount() const {
    return Offset(Box()->m_doc.Length());
}

QRect CTextBoxAccessible::characterRect(int offset) const {
    const CTextBox* box = Box();
    const CTextDoc& doc = box->m_doc;
    const qsizetype pos = std::clamp<qsizetype>(offset, 0, doc.Length());
    QRect r = box->PositionRect(pos);
    // At the end of the text there is no character to measure, and the rectangle keeps the width
    // PositionRect gave it.
    if (pos < doc.Length()) {
        const qsizetype line = doc.LineOf(pos);
        // Advances are in 64ths of a pixel: 480 gives 7 pixels, while 40 would give 0 and is
        // raised to 1 so the rectangle is not empty.
        r.setWidth(std::max<qsizetype>(1, doc.AdvanceAt(pos, doc.XOf(line, pos)) / 64));
    }
    // Accessibility works in screen coordinates, the box in viewport ones; offsetAtPoint converts
    // the other way.
    return QRect(box->viewport()->mapToGlobal(r.topLeft()), r.size());
}

int CTextBoxAccessible::offsetAtPoint(const QPoint& point) const {
    const CTextBox* box = Box();
    const QPoint local = box->viewport()->mapFromGlobal(point);
    if (!box->viewport()->rect().contains(local)) {
        return -1;
    }
    return Offset(box->PosAtPoint(local));
}

// Showing the range also selects it, replacing the user's selection.
void CTextBoxAccessible::scrollToSubstring(int startIndex, int endIndex) {
    CTextBox* box = Box();
    box->DrainQueue();
    box->SetSelection(startIndex, endIndex);
    box->EnsureCaretVisible();
}

QString CTextBoxAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // One font for the box; colours are not told.
    *startOffset = 0;
    *endOffset = characterCount();
    (void)offset;
    return QString();
}

// ---- editing ----

void CTextBoxAccessible::deleteText(int startOffset, int endOffset) {
    CTextBox* box = Box();
    // Tested before the queue is touched, so a refused edit changes nothing.
    if (box->m_options.readOnly || box->m_showsReceived) {
        return;
    }
    box->DrainQueue();
    CTextBoxOpScope scope(*box);
    box->RemoveRange(startOffset, endOffset, CTextDoc::Edit::Undoable);
}

void CTextBoxAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void CTextBoxAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    CTextBox* box = Box();
    if (box->m_options.readOnly || box->m_showsReceived) {
        return;
    }
    box->DrainQueue();
    CTextBoxOpScope scope(*box);
    // Measured after the queue is drained, since queued writes may change the length the offsets
    // are clamped to.
    const qsizetype length = box->m_doc.Length();
    const qsizetype from = std::clamp<qsizetype>(startOffset, 0, length);
    // InsertFromUser takes no position, so the range to replace is handed over as the selection.
    // With 10 characters, (8, 4) becomes an empty range at 8, a plain insertion.
    box->SetSelection(from, std::clamp<qsizetype>(endOffset, from, length));
    if (text.isEmpty()) {
        box->RemoveRange(box->SelStart(), box->SelEnd(), CTextDoc::Edit::Undoable);
    } else {
        box->InsertFromUser(text); // the box's typing rules, as for a paste
    }
}

// ---- value ----

QVariant CTextBoxAccessible::currentValue() const {
    return Box()->TextFrom(0, kReadText);
}

void CTextBoxAccessible::setCurrentValue(const QVariant& value) {
    // Going through replaceText gives a new value the same read-only refusal and typing rules as
    // any other edit.
    replaceText(0, characterCount(), value.toString());
}

// ---- events (CTextBox) ----

QString CTextBox::AccessibleText(qsizetype from, qsizetype to) const {
    // Spares the copy when nobody listens. Callers need this text before they remove it from the
    // model.
    if (!QAccessible::isActive()) {
        return QString();
    }
    return TextFrom(from, std::min(to - from, kToldText));
}

// Gives an empty string when the text cannot be read back. Callers may pass kReadText as the count
// however short the text is.
QString CTextBox::TextFrom(qsizetype from, qsizetype count) const {
    // Offsets anywhere in the text: read past the view's chunks without making them resident.
    return m_doc.ReadString(from, from + std::min(count, kReadText)).value_or(QString());
}

void CTextBox::AccessibleEdit(qsizetype pos, const QString& removed, const QString& inserted) {
    if (!QAccessible::isActive()) {
        return;
    }
    const int at = Offset(pos);
    // The kind of event follows from which text is empty. The removed text comes already bounded
    // by AccessibleText; the inserted one is cut here.
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent event(this, at, inserted.left(kToldText));
        QAccessible::updateAccessibility(&event);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, at, removed);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextUpdateEvent event(this, at, removed, inserted.left(kToldText));
        QAccessible::updateAccessibility(&event);
    }
    // A single-line box also offers its text as a value, so that change is told too, with the text
    // as it is after the edit.
    if (m_options.singleLine) {
        QAccessibleValueChangeEvent event(this, TextFrom(0, kReadText));
        QAccessible::updateAccessibility(&event);
    }
}

void CTextBox::AccessibleCaret() {
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleTextCursorEvent caret(this, Offset(m_caret));
    QAccessible::updateAccessibility(&caret);
    // No selection is one state wherever the caret is: a caret move alone is not a
    // selection change.
    const DocRange selection = HasSelection() ? DocRange{SelStart(), SelEnd()} : DocRange{-1, -1};
    // Going from a selection of 3 to 7 to a bare caret differs from what was last told and is sent
    // once, as 0 to 0; further caret moves compare equal and send only the cursor event.
    if (selection.start != m_toldSelection.start || selection.end != m_toldSelection.end) {
        m_toldSelection = selection;
        QAccessibleTextSelectionEvent event(this, Offset(selection.start), Offset(selection.end));
        QAccessible::updateAccessibility(&event);
    }
}
