// A text set aside whole while another is shown in its place (the help in the receive box).
#include "platform/ui/CTextBox.h"

#include "platform/ui/CTextBoxOpScope.h"

void CTextBox::SetTextAside(const QString& shown) {
    OnUiLater([=, this] {
        CTextBoxOpScope scope(*this);
        const QString told = AccessibleText(0, m_doc.Length());
        m_doc.SetAside(SingleLineCut(shown), m_defaultIndex);
        TextChanged();
        AccessibleEdit(0, told, AccessibleText(0, m_doc.Length()));
        m_anchor = m_caret = 0;
        m_hOffset = 0;
        m_goalX = -1;
        NoteHeldArrival(false);
        SyncScrollBar();
        ScrollToLine(0);
        EnsureCaretVisible();
        CaretMoved();
    });
}

bool CTextBox::BringBackAside() {
    return OnUi([&] {
        CTextBoxOpScope scope(*this);
        const QString told = AccessibleText(0, m_doc.Length());
        if (!m_doc.BringBack(m_residentBudget)) {
            return false;
        }
        // Find and watch words count the whole text again.
        TextChanged();
        AccessibleEdit(0, told, AccessibleText(0, m_doc.Length()));
        if (m_doc.ReflowPending()) {
            ScheduleReflow(); // the width or font changed while it was aside
        }
        if (m_doc.RestylePending()) {
            m_restyleTimer.start();
        }
        // At the end, following the stream, as after the last append.
        m_anchor = m_caret = m_doc.Length();
        m_goalX = -1;
        NoteHeldArrival(false);
        SyncScrollBar(true);
        EnsureCaretVisible();
        CaretMoved();
        return true;
    });
}
