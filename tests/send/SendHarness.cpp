/*
 * Lets the send workers run without a real dialog: text boxes become mutex-guarded strings, while
 * the serial port stays real. A worker reads boxes through Box() and reports through
 * UpdateTitle(), which appends to a list that tests read back with Titles(). OnOpenClose() toggles
 * the port and then calls StopWorkers(), which signals the workers but does not wait for them, so
 * a caller that needs them gone must poll the ready flags in AppState.
 */
#include "SendHarness.h"

#include <algorithm>

// ---- memory text box ----

QStringList CMemoryTextBox::LinesLocked() const {
    // The caller must hold m_mutex, which is not recursive. A text with n CRs gives n + 1 lines,
    // so an empty text still counts as one empty line.
    return m_text.split(u'\r');
}

void CMemoryTextBox::SetSel(int start, int end) {
    std::lock_guard lock(m_mutex);
    const int size = static_cast<int>(m_text.size());
    // (0, -1) selects everything and any other negative start puts the caret at the end. Otherwise
    // both ends are clamped, and a negative end means the end of the text.
    if (start == 0 && end == -1) {
        m_sel = {0, size};
    } else if (start < 0) {
        m_sel = {size, size};
    } else {
        m_sel = {std::clamp(start, 0, size), std::clamp(end < 0 ? size : end, 0, size)};
    }
}

TextRange CMemoryTextBox::GetSel() {
    std::lock_guard lock(m_mutex);
    return m_sel;
}

void CMemoryTextBox::ReplaceSel(const QString& text, bool) {
    std::lock_guard lock(m_mutex);
    m_text.replace(m_sel.start, m_sel.end - m_sel.start, text);
    m_sel.start = m_sel.end = m_sel.start + static_cast<int>(text.size());
}

int CMemoryTextBox::GetTextLength() {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_text.size());
}

QString CMemoryTextBox::GetText() {
    std::lock_guard lock(m_mutex);
    return m_text;
}

QString CMemoryTextBox::GetTextRange(int start, int end) {
    std::lock_guard lock(m_mutex);
    return m_text.mid(start, end - start);
}

void CMemoryTextBox::SetText(const QString& text) {
    std::lock_guard lock(m_mutex);
    m_text = text;
    m_sel = {};
}

void CMemoryTextBox::AppendText(const QString& text, bool) {
    std::lock_guard lock(m_mutex);
    m_text += text;
}

int CMemoryTextBox::GetLineCount() {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(LinesLocked().size());
}

int CMemoryTextBox::LineIndex(int line) {
    std::lock_guard lock(m_mutex);
    const QStringList lines = LinesLocked();
    if (line < 0 || line >= lines.size()) {
        return -1;
    }
    int index = 0;
    for (int i = 0; i < line; ++i) {
        index += static_cast<int>(lines[i].size()) + 1;
    }
    return index;
}

int CMemoryTextBox::LineLength(int charIndex) {
    std::lock_guard lock(m_mutex);
    int start = 0;
    for (const QString& line : LinesLocked()) {
        const int end = start + static_cast<int>(line.size());
        // An index on the CR still belongs to the line it ends: in "AB\rCD", 2 gives the first
        // line and 3 the second.
        if (charIndex <= end) {
            return static_cast<int>(line.size());
        }
        start = end + 1;
    }
    return 0;
}

QString CMemoryTextBox::GetLine(int line) {
    std::lock_guard lock(m_mutex);
    const QStringList lines = LinesLocked();
    return line >= 0 && line < lines.size() ? lines[line] : QString();
}

int CMemoryTextBox::LineFromChar(int charIndex) {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_text.left(charIndex).count(u'\r'));
}

void CMemoryTextBox::SetBackground(std::optional<COLORREF> colour) {
    std::lock_guard lock(m_mutex);
    m_background = colour;
}

void CMemoryTextBox::Clear() {
    // Removes the selection, not the whole text. No lock is taken here because ReplaceSel() locks
    // the same mutex and would deadlock.
    ReplaceSel(QString(), false);
}

std::optional<COLORREF> CMemoryTextBox::Background() {
    std::lock_guard lock(m_mutex);
    return m_background;
}

// ---- host ----

CTestHost::CTestHost(CSerialPort& port, AppState& state, QString portPath)
    : m_port(port), m_state(state), m_portPath(std::move(portPath)) {
    // The map is filled here and not changed afterwards, so workers may look boxes up without a
    // lock; an unknown id throws from at().
    for (int id : {ids::IDC_RECV, ids::IDC_TEXT_INPUT, ids::IDC_HEX_INPUT, ids::IDC_DELAY,
                   ids::IDC_STATUS}) {
        m_boxes[id] = std::make_unique<CMemoryTextBox>();
    }
}

ITextBox& CTestHost::Box(int controlId) {
    return *m_boxes.at(controlId);
}

CMemoryTextBox& CTestHost::MemoryBox(int controlId) {
    return *m_boxes.at(controlId);
}

void CTestHost::RefreshDialog() {}

// Serialised, as the dialog runs it on its one UI thread.
void CTestHost::UpdateTitle() {
    std::lock_guard lock(m_mutex);
    m_titles << ApplyTitleState(m_state, Box(ids::IDC_DELAY), false);
}

QStringList CTestHost::Titles() {
    std::lock_guard lock(m_mutex);
    return m_titles;
}

QString CTestHost::LastProgress() {
    return m_state.SendProgressText.Get();
}

void CTestHost::StopWorkers() {
    m_cancel.Set();
    m_state.RecvRunning = false;
    m_state.HexSendBusy = false;
    m_state.TextSendBusy = false;
    m_state.SelSendBusy = false;
    m_state.FileSendBusy = false;
}

void CTestHost::OnOpenClose() {
    if (m_state.PortOpen) {
        // PortOpen stays true when Close() fails, though the close is still counted.
        m_state.PortOpen = !m_port.Close();
        ++m_closes;
        StopWorkers();
    } else if (!m_openFails) {
        m_state.PortOpen = m_port.Open(m_portPath, 115200, 8, 0, 0, 0);
        ++m_opens;
        // Opening clears the busy flags too, so a sender must set its own flag after this call,
        // not before.
        StopWorkers();
    }
}
