// Editing, caret movement and the keys of the box.
#include "platform/ui/CTextBox.h"

#include "platform/ui/CTextBoxOpScope.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>

namespace {

// Turns key presses into caret moves and edits of the document. A press first drains the queue of
// pending writes, then goes to the navigation keys, and to the editing keys if the box isn't
// read-only. Edits end in one routine that replaces the range between anchor and caret and leaves
// both after the new text; undo and redo restore text through the document and set the caret
// themselves. Positions are UTF-16 offsets clamped to the document. A remembered horizontal goal,
// -1 when unset, keeps vertical moves in one column, and an operation scope holds the change
// signal back until the whole key is handled.
bool IsBreakChar(QChar ch) {
    return ch == u'\r' || ch == u'\n' || ch == QChar::ParagraphSeparator;
}

// Word characters, blanks and the rest: a word step or a double-click covers a run of one.
int CharClass(QChar ch) {
    // Marks count as word characters, so a letter followed by a combining accent isn't split by a
    // word step.
    if (ch.isLetterOrNumber() || ch == u'_' || ch.isMark()) {
        return 0;
    }
    return ch.isSpace() ? 1 : 2;
}

// Judged by the first character: the control characters that Backspace, Escape or Tab deliver as
// text are not printable and so are not typing.
bool IsTyping(QKeyEvent* e) {
    const QString text = e->text();
    return !text.isEmpty() && text[0].isPrint() &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

} // namespace

// In a multi-line box the text passes unchanged. In a single-line box "ab\ncd" becomes "ab", and
// text that begins with a break becomes empty.
QString CTextBox::SingleLineCut(QStringView text) const {
    if (m_options.singleLine) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (IsBreakChar(text[i])) {
                return text.first(i).toString();
            }
        }
    }
    return text.toString();
}

void CTextBox::TextChanged(bool repaint) {
    if (!m_appendChange) {
        FindTextEdited();
        WatchTextEdited();
    }
    if (repaint) {
        viewport()->update();
    }
    if (m_opDepth > 0) {
        m_textChangedPending = true;
    } else {
        Q_EMIT TextUpdated();
    }
}

void CTextBox::ReplaceSelection(QStringView text, CTextDoc::Edit edit) {
    const qsizetype from = SelStart();
    const qsizetype to = SelEnd();
    if (edit == CTextDoc::Edit::Silent) {
        m_doc.ClearUndo(); // a non-undoable replace drops the history even when it changes nothing
    }
    qsizetype inserted = 0;
    if (!text.isEmpty() || to > from) {
        const QString told = AccessibleText(from, to);
        inserted = m_doc.Replace(from, to, text, m_defaultIndex, edit);
        TextChanged();
        AccessibleEdit(from, told, AccessibleText(from, from + inserted));
    }
    m_anchor = m_caret = from + inserted;
    m_goalX = -1;
    SyncScrollBar();
    CaretMoved();
}

void CTextBox::ReplaceRangeStyled(int start, int end, const FormattedText& text) {
    OnUiLater([=, this] {
        CTextBoxOpScope scope(*this);
        const qsizetype length = m_doc.Length();
        const qsizetype a = std::clamp<qsizetype>(start, 0, length);
        const qsizetype b = end < 0 ? length : std::clamp<qsizetype>(end, a, length);
        const QString told = AccessibleText(a, b);
        const qsizetype inserted =
            m_doc.Replace(a, b, text.text, m_defaultIndex, CTextDoc::Edit::Silent);
        for (const TextRun& run : text.runs) {
            const qsizetype from = std::clamp<qsizetype>(a + run.start, a, a + inserted);
            const qsizetype to = std::clamp<qsizetype>(from + run.length, from, a + inserted);
            // The style as it was, not laid over the default: no background stays none.
            RunStyle style = m_defaultStyle;
            style.text = run.format.textColour.value_or(style.text);
            style.back = run.format.backColour;
            style.bold = run.format.bold.value_or(style.bold);
            m_doc.Restyle(from, to, [&style](RunStyle) { return style; });
        }
        if (b > a || inserted > 0) {
            TextChanged();
            AccessibleEdit(a, told, AccessibleText(a, a + inserted));
        }
        m_anchor = m_caret = a + inserted;
        m_goalX = -1;
        SyncScrollBar();
        EnsureCaretVisible();
        CaretMoved();
    });
}

void CTextBox::RemoveRange(qsizetype from, qsizetype to, CTextDoc::Edit edit) {
    from = std::clamp<qsizetype>(from, 0, m_doc.Length());
    // The lower bound is the clamped start, so a reversed range turns into an empty one instead of
    // deleting text.
    to = std::clamp<qsizetype>(to, from, m_doc.Length());
    // ReplaceSelection works on the selection, so the range has to become the selection first.
    SetSelection(from, to);
    ReplaceSelection(QStringView(), edit);
    EnsureCaretVisible();
}

void CTextBox::InsertFromUser(const QString& text) {
    if (m_options.readOnly) {
        return;
    }
    // A drop arrives here without a scope of its own, a paste inside that of keyPressEvent. Scopes
    // nest by a counter, so either way one signal follows.
    CTextBoxOpScope scope(*this);
    // Pasted and dropped text takes the box's format and the dialog's typing rules.
    const QString filtered = m_inputFilter ? m_inputFilter(text) : text;
    if (filtered.isEmpty()) {
        return;
    }
    // The cut comes after the filter, so a line break the filter puts in can't reach a single-line
    // box.
    ReplaceSelection(SingleLineCut(filtered), CTextDoc::Edit::Undoable);
    EnsureCaretVisible();
}

void CTextBox::DoUndo(bool redo) {
    CTextBoxOpScope scope(*this);
    const std::optional<DocRange> going = m_doc.UndoneRange(redo);
    const QString told = going ? AccessibleText(going->start, going->end) : QString();
    const std::optional<DocRange> range = redo ? m_doc.Redo() : m_doc.Undo();
    if (!range || !going) {
        return;
    }
    TextChanged();
    // A reader is told both halves of the step: what went and what came back (an undo ends
    // after the text it restored, a redo at the caret after the text it put in again).
    if (going->end > going->start || range->end > going->start) {
        AccessibleEdit(going->start, told, AccessibleText(going->start, range->end));
    }
    // The caret after the restored text, no selection: the box follows the stream again.
    m_anchor = m_caret = std::clamp<qsizetype>(range->end, 0, m_doc.Length());
    m_goalX = -1;
    SyncScrollBar();
    EnsureCaretVisible();
    CaretMoved();
}

// ---- caret ----

void CTextBox::SetSelection(qsizetype anchor, qsizetype caret) {
    const qsizetype length = m_doc.Length();
    m_anchor = std::clamp<qsizetype>(anchor, 0, length);
    m_caret = std::clamp<qsizetype>(caret, 0, length);
    m_goalX = -1;
    CaretMoved();
}

// With extend the anchor stays and the selection grows or shrinks. Vertical moves pass keepGoal,
// because Target has just stored the column that the next one needs; other moves forget it.
void CTextBox::MoveCaret(qsizetype pos, bool extend, bool keepGoal) {
    m_caret = std::clamp<qsizetype>(pos, 0, m_doc.Length());
    if (!extend) {
        m_anchor = m_caret;
    }
    if (!keepGoal) {
        m_goalX = -1;
    }
    EnsureCaretVisible();
    CaretMoved();
}

qsizetype CTextBox::WordStart(qsizetype pos) const {
    if (pos <= 0) {
        return 0;
    }
    const qsizetype from = std::max<qsizetype>(0, pos - 4096);
    const QString text = m_doc.ReadString(from, pos).value_or(QString());
    if (text.isEmpty()) {
        return pos;
    }
    qsizetype i = text.size();
    const int kind = CharClass(text[i - 1]);
    while (i > 0 && CharClass(text[i - 1]) == kind && !IsBreakChar(text[i - 1])) {
        --i;
    }
    return from + i;
}

qsizetype CTextBox::WordEnd(qsizetype pos) const {
    const qsizetype length = m_doc.Length();
    if (pos >= length) {
        return length;
    }
    const QString text = m_doc.ReadString(pos, std::min(length, pos + 4096)).value_or(QString());
    if (text.isEmpty()) {
        return pos + 1;
    }
    qsizetype i = 0;
    const int kind = CharClass(text[0]);
    while (i < text.size() && CharClass(text[i]) == kind && !IsBreakChar(text[i])) {
        ++i;
    }
    return pos + std::max<qsizetype>(i, 1);
}

// Computes where a move leads without moving the caret, so deletion can use it too. Vertical moves
// do have a side effect: they store the goal column if none is set.
qsizetype CTextBox::Target(Move move, qsizetype from) {
    const qsizetype length = m_doc.Length();
    const auto step = [&](qsizetype pos, int dir) {
        // A surrogate pair is one character.
        if (dir < 0) {
            if (pos <= 0) {
                return qsizetype{0};
            }
            // With a pair at 3 and 4, a step left from 5 reaches 4, sees the low half there and
            // goes on to 3, so the caret doesn't stop between the halves.
            --pos;
            if (pos > 0 && m_doc.At(pos).isLowSurrogate() && m_doc.At(pos - 1).isHighSurrogate()) {
                --pos;
            }
            return pos;
        }
        if (pos >= length) {
            return length;
        }
        ++pos;
        if (pos < length && m_doc.At(pos).isLowSurrogate() && m_doc.At(pos - 1).isHighSurrogate()) {
            ++pos;
        }
        return pos;
    };
    const auto vertical = [&](qsizetype lines) {
        const qsizetype line = m_doc.LineOf(from);
        // Measured on the first vertical move and kept for those that follow, so passing through a
        // short line doesn't pull the caret to the left for good.
        if (m_goalX < 0) {
            m_goalX = m_doc.XOf(line, from);
        }
        const qsizetype target = std::clamp<qsizetype>(line + lines, 0, m_doc.LineCount() - 1);
        // There is no line further that way: up from the first line goes to the start of the text,
        // down from the last line to its end.
        if (target == line) {
            return lines < 0 ? qsizetype{0} : length;
        }
        return m_doc.PosAt(target, m_goalX);
    };
    switch (move) {
    case Move::Left:
        return step(from, -1);
    case Move::Right:
        return step(from, 1);
    case Move::WordLeft: {
        qsizetype pos = from;
        // Line breaks count as blanks here, so the step can cross into an earlier paragraph. In
        // "foo  bar" position 5 first falls to 3, then WordStart gives 0.
        while (pos > 0 && m_doc.At(pos - 1).isSpace()) {
            --pos;
        }
        return pos == 0 ? 0 : WordStart(pos);
    }
    case Move::WordRight: {
        qsizetype pos = from < length ? WordEnd(from) : length;
        // From a blank just the blanks are skipped, up to the next word; from a word its run goes
        // first, then the blanks after it. In "foo bar" both 1 and 3 lead to 4.
        if (from < length && m_doc.At(from).isSpace()) {
            pos = from;
        }
        while (pos < length && m_doc.At(pos).isSpace()) {
            ++pos;
        }
        return pos;
    }
    case Move::Up:
        return vertical(-1);
    case Move::Down:
        return vertical(1);
    case Move::PageUp:
        return vertical(-FullLines());
    case Move::PageDown:
        return vertical(FullLines());
    case Move::LineStart:
        return m_doc.LineStart(m_doc.LineOf(from));
    case Move::LineEnd: {
        // A wrapped line ends before the blank it hangs past the edge, so the caret stays on it.
        const qsizetype line = m_doc.LineOf(from);
        qsizetype end = m_doc.LineEnd(line);
        // A line followed by a new paragraph, and the last line, keep their full end. If "hello "
        // wraps with its end at 6, the caret goes to 5.
        if (line + 1 < m_doc.LineCount() && !m_doc.IsParagraphStart(line + 1) &&
            end > m_doc.LineStart(line) && m_doc.At(end - 1).isSpace()) {
            --end;
        }
        return end;
    }
    case Move::DocStart:
        return 0;
    case Move::DocEnd:
        return length;
    }
    return from;
}

// Navigation and copying, the keys a read-only box takes too.
bool CTextBox::MoveKey(QKeyEvent* e) {
    if (e->matches(QKeySequence::SelectAll)) {
        SetSelection(0, m_doc.Length());
        return true;
    }
    if (e->matches(QKeySequence::Copy)) {
        copy();
        return true;
    }
    struct Binding {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        Move target;
    };
    static const Binding kBindings[] = {
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Move::Left},
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Move::Right},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Move::WordLeft},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Move::WordRight},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Move::Up},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Move::Down},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Move::PageUp},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Move::PageDown},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Move::LineStart},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Move::LineEnd},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Move::DocStart},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Move::DocEnd},
    };
    for (const Binding& b : kBindings) {
        // The selecting form is tested first; it makes the same move with the anchor left in
        // place.
        const bool extend = e->matches(b.select);
        if (!extend && !e->matches(b.move)) {
            continue;
        }
        const bool vertical = b.target == Move::Up || b.target == Move::Down ||
                              b.target == Move::PageUp || b.target == Move::PageDown;
        if (vertical && m_options.singleLine) {
            // Not handled, so the key can travel on to the dialog.
            return false;
        }
        if (!extend && HasSelection() && (b.target == Move::Left || b.target == Move::Right)) {
            // A plain step with a selection lands on its edge.
            MoveCaret(b.target == Move::Left ? SelStart() : SelEnd(), false);
            return true;
        }
        // Taken before MoveCaret, which may scroll by itself. The page is counted from the old
        // top: top 40 with 20 full lines scrolls to 60 on a page down.
        const qsizetype top = TopLine();
        MoveCaret(Target(b.target, m_caret), extend, vertical);
        if (b.target == Move::PageUp || b.target == Move::PageDown) {
            const qsizetype lines = b.target == Move::PageUp ? -FullLines() : FullLines();
            ScrollToLine(std::max<qsizetype>(0, top + lines));
            EnsureCaretVisible();
        }
        return true;
    }
    return false;
}

bool CTextBox::EditKey(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter) {
        if (mods & (Qt::ControlModifier | Qt::AltModifier)) {
            return false;
        }
        ReplaceSelection(u"\r", CTextDoc::Edit::Undoable);
        EnsureCaretVisible();
        return true;
    }
    if (e->matches(QKeySequence::Cut)) {
        if (HasSelection() && copy()) {
            RemoveRange(SelStart(), SelEnd(), CTextDoc::Edit::Undoable);
        }
        return true;
    }
    if (e->matches(QKeySequence::Paste)) {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        if (mime && mime->hasText()) {
            InsertFromUser(mime->text());
        }
        return true;
    }
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    if (e->matches(QKeySequence::Redo) || (ctrl && e->key() == Qt::Key_Y) ||
        (ctrl && shift && e->key() == Qt::Key_Z)) {
        DoUndo(true);
        return true;
    }
    if (e->matches(QKeySequence::Undo)) {
        DoUndo(false);
        return true;
    }
    const bool wordBack = e->matches(QKeySequence::DeleteStartOfWord);
    const bool wordForward = e->matches(QKeySequence::DeleteEndOfWord);
    const bool back = e->key() == Qt::Key_Backspace && !wordBack;
    const bool forward = e->matches(QKeySequence::Delete) && !wordForward;
    if (back || forward || wordBack || wordForward) {
        if (HasSelection()) {
            RemoveRange(SelStart(), SelEnd(), CTextDoc::Edit::Undoable);
        } else if (back || wordBack) {
            RemoveRange(Target(back ? Move::Left : Move::WordLeft, m_caret), m_caret,
                        CTextDoc::Edit::Undoable);
        } else {
            RemoveRange(m_caret, Target(forward ? Move::Right : Move::WordRight, m_caret),
                        CTextDoc::Edit::Undoable);
        }
        return true;
    }
    if (e->key() == Qt::Key_Tab && !m_options.singleLine && !(mods & ~Qt::KeypadModifier)) {
        ReplaceSelection(u"\t", CTextDoc::Edit::Typing);
        EnsureCaretVisible();
        return true;
    }
    if (IsTyping(e)) {
        // Typed text takes the box's format, as inserted text does.
        ReplaceSelection(SingleLineCut(e->text()), CTextDoc::Edit::Typing);
        EnsureCaretVisible();
        return true;
    }
    return false;
}

void CTextBox::keyPressEvent(QKeyEvent* e) {
    DrainQueue();
    CTextBoxOpScope scope(*this);
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && m_options.singleLine) {
        e->ignore(); // the dialog gets it
        return;
    }
    if (e->key() == Qt::Key_F && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier &&
        !m_options.singleLine && m_options.find) {
        OpenFind();
        e->accept();
        return;
    }
    if (MoveKey(e) || (!m_options.readOnly && EditKey(e))) {
        e->accept();
        return;
    }
    e->ignore();
}
