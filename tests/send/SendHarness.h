/*
 * Declares a string-backed text box and a dialog host for the send tests, plus a polling wait. The
 * host owns its boxes and the cancel event but merely refers to the port and AppState, so both
 * must outlive it. Locking has two levels: a box guards its own string, and the host guards its
 * title list.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "send/WindowTitle.h"
#include "serial/CSerialPort.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// A text box over a plain string: paragraphs end with CR, every paragraph is one line.
class CMemoryTextBox : public ITextBox {
public:
    void SetSel(int start, int end) override;
    TextRange GetSel() override;
    void ReplaceSel(const QString& text, bool undoable) override;
    int GetTextLength() override;
    QString GetText() override;
    QString GetTextRange(int start, int end) override;
    void SetText(const QString& text) override;
    void AppendText(const QString& text, bool scrollToBottom) override;
    int GetLineCount() override;
    int LineIndex(int line) override;
    int LineLength(int charIndex) override;
    QString GetLine(int line) override;
    int LineFromChar(int charIndex) override;
    // Formatting, scrolling and pasting have no effect on the plain string, so these do nothing.
    void SetCharFormat(const CharFormat&, FormatScope) override {}
    void SetBackground(std::optional<COLORREF> colour) override;
    void Scroll(ScrollAction) override {}
    void Paste() override {}
    void Clear() override;

    std::optional<COLORREF> Background();

private:
    // Takes no lock itself; the public methods call it with m_mutex held.
    QStringList LinesLocked() const;
    std::mutex m_mutex;
    QString m_text;
    TextRange m_sel;
    std::optional<COLORREF> m_background;
};

// The main dialog as the workers see it, with a real port and OnOpenClose/StopWorkers.
class CTestHost : public IDialogHost {
public:
    CTestHost(CSerialPort& port, AppState& state, QString portPath);
    ITextBox& Box(int controlId) override;
    void RefreshDialog() override;
    void UpdateTitle() override;
    void OnOpenClose() override;
    CManualResetEvent& CancelSendEvent() override { return m_cancel; }

    void StopWorkers();
    CMemoryTextBox& MemoryBox(int controlId);
    QStringList Titles();
    QString LastProgress();
    int Opens() const { return m_opens; }
    int Closes() const { return m_closes; }
    // When true, OnOpenClose() leaves a closed port closed and counts no open.
    bool m_openFails = false;

private:
    CSerialPort& m_port;
    AppState& m_state;
    QString m_portPath;
    CManualResetEvent m_cancel;
    std::map<int, std::unique_ptr<CMemoryTextBox>> m_boxes;
    std::mutex m_mutex;
    // Grows by one entry per UpdateTitle(), so tests can count or slice the updates.
    QStringList m_titles;
    // Atomic, so the counts can be read while another thread runs OnOpenClose().
    std::atomic<int> m_opens{0};
    std::atomic<int> m_closes{0};
};

// Waits (pumping nothing) until pred holds or the time-out passes.
template <typename Pred> bool WaitFor(Pred pred, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The predicate runs before the clock is checked, so it is tried at least once, even with a
    // time-out of zero.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
