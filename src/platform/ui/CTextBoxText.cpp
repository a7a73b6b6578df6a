// Display-line queries.
#include "platform/ui/CTextBox.h"

void CTextBox::FinishLines() {
    // Line queries answer for the current width, never for a mix of old and new.
    if (m_doc.ReflowPending()) {
        m_doc.FinishReflow();
        m_reflowTimer.stop();
        // A view that is not held goes to the last line; a held one keeps its first character.
        SyncScrollBar(!ViewHeld());
        viewport()->update();
    }
}

int CTextBox::GetLineCount() {
    return OnUi([&] {
        FinishLines();
        return Saturated(m_doc.LineCount());
    });
}

int CTextBox::LineIndex(int line) {
    return OnUi([&] {
        FinishLines();
        // -1 asks for the caret's line; any other negative number, or a line past the last,
        // answers -1.
        const qsizetype l = line == -1 ? m_doc.LineOf(m_caret) : line;
        if (l < 0 || l >= m_doc.LineCount()) {
            return -1;
        }
        return Saturated(m_doc.LineStart(l));
    });
}

int CTextBox::LineLength(int charIndex) {
    return OnUi([&] {
        FinishLines();
        const qsizetype pos =
            charIndex < 0 ? m_caret : std::min<qsizetype>(charIndex, m_doc.Length());
        const qsizetype line = m_doc.LineOf(pos);
        return Saturated(m_doc.LineEnd(line) - m_doc.LineStart(line));
    });
}

QString CTextBox::GetLine(int line) {
    return OnUi([&] {
        FinishLines();
        const qsizetype l = line == -1 ? m_doc.LineOf(m_caret) : line;
        if (l < 0 || l >= m_doc.LineCount()) {
            return QString();
        }
        return m_doc.ReadString(m_doc.LineStart(l), m_doc.LineEnd(l)).value_or(QString());
    });
}

int CTextBox::LineFromChar(int charIndex) {
    return OnUi([&] {
        FinishLines();
        // A negative index means the start of the selection here, not the caret: with 3 to 9
        // selected, the answer is for 3.
        const qsizetype pos =
            charIndex < 0 ? SelStart() : std::min<qsizetype>(charIndex, m_doc.Length());
        return Saturated(m_doc.LineOf(pos));
    });
}
