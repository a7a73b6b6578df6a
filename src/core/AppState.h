#pragma once

#include "core/ByteCounters.h"
#include "core/EchoQueue.h"
#include "core/ExtendedOptions.h"
#include "core/SendHistory.h"
#include "platform/model/Colour.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>

// A text shared between the UI thread and the workers.
class CSharedText {
public:
    CSharedText() = default;
    explicit CSharedText(QString text) : m_text(std::move(text)) {}
    void Set(const QString& text) {
        std::lock_guard lock(m_mutex);
        m_text = text;
    }
    QString Get() const {
        std::lock_guard lock(m_mutex);
        return m_text;
    }

private:
    mutable std::mutex m_mutex;
    QString m_text;
};

// The one global state record. Flags shared with the workers are atomics; ints are written
// by the UI thread only (Selected_DelayType is read by the workers at each hook).
struct AppState {
    int Selected_BaudRate = 2002;
    int Selected_Parity = 2040;
    int Selected_DataBits = 2020;
    int Selected_StopBits = 2030;
    int Selected_FlowControl = 2050;
    std::atomic<int> Selected_DelayType{2100};
    int DelayTime = 0;
    int UserDefineBaudrate = 0;

    int ContextCtrlId = 0;
    bool ContextSelEmpty = true;
    int ContextSelStart = 0;
    int ContextSelEnd = 0;

    std::atomic<bool> DisableTerminalAll{true};
    std::atomic<bool> CursorAuto2LastLine{false};
    std::atomic<bool> ATCmdAddCR{true};
    std::atomic<bool> DirectSendKeyEnable{false};
    std::atomic<bool> DirectSendKeyShow{false};
    std::atomic<bool> SendReturnKeyCR{false};
    std::atomic<bool> SendReturnKeyLF{false};
    bool RightWheelPaged = false;

    COLORREF recv_txt = Rgb(0, 0, 255);
    COLORREF recv_back = Rgb(255, 255, 255);
    COLORREF hex_txt = Rgb(255, 143, 70);
    COLORREF hex_back = Rgb(255, 255, 255);
    COLORREF ascii_txt = Rgb(0, 128, 0);
    COLORREF ascii_back = Rgb(255, 255, 255);

    std::atomic<char16_t> ActivityChar{u' '};
    QString AppName = QStringLiteral("Nivra");
    CSharedText DelayLabel;
    CSharedText SendProgressText;
    QString SelectedPortFileName = QStringLiteral("COM100");
    QString ArchiveTitlePrefix; // "远帆记忆", set from the texts at start-up
    QString ArchiveTitleName = QStringLiteral("SaveTitle");
    QString ArchiveContentName = QStringLiteral("SaveContent");

    std::atomic<bool> PortOpen{false};
    std::atomic<bool> PortOpenedForSend{false};
    std::atomic<bool> RecvRunning{false};
    std::atomic<bool> HexSendBusy{false};
    std::atomic<bool> TextSendBusy{false};
    std::atomic<bool> TextSendReady{true};
    std::atomic<bool> RecvEnded{true};
    std::atomic<bool> HexSendReady{true};
    std::atomic<bool> SelSendBusy{false};
    std::atomic<bool> SelSendReady{true};
    std::atomic<bool> FileSendBusy{false};
    std::atomic<bool> FileSendReady{true};
    std::atomic<bool> AutoOpenPort1stSend{true};
    std::atomic<bool> FileSendCancelled{false};
    std::atomic<bool> RecvHexView{false};
    // A file transfer runs (busy; cleared to cancel it) / none exists (ready).
    std::atomic<bool> TransferBusy{false};
    std::atomic<bool> TransferReady{true};
    std::atomic<bool> TopMost{true};
    // A text load into the receive box runs: the receive thread keeps what it would show and
    // shows it after the loaded text, which so stays in one piece. RecvShowSeq is odd while
    // the receive thread is inside a write to the box, so the load can tell when every later
    // write sees the hold.
    std::atomic<bool> RecvHoldForLoad{false};
    std::atomic<std::uint64_t> RecvShowSeq{0};
    // Counts the user's clears of the receive box: a line the receive thread had begun went
    // with the box, so the next text starts a line (its timestamp) of its own.
    std::atomic<std::uint64_t> RecvClearSeq{0};

    // The options of the extended-options menu (stored under their own value names).
    ExtendedOptions Extended;
    // Bytes through the port since the last clear of the receive box.
    ByteCounters Counters;
    // What went out while local echo is on, for the receive box.
    CEchoQueue Echo{Extended.LocalEcho};
    // The texts sent from the text box, kept while the history option is on. UI thread.
    CSendHistory SendHistory;

    // Look-ups of the selected port settings; 0 when the id has no table row.
    std::uint32_t GetBaudRate() const;
    std::uint8_t GetDataBits() const;
    std::uint8_t GetStopBits() const;
    std::uint8_t GetParity() const;
    int GetFlowMode() const;

    // No send worker (and no file transfer) exists.
    bool AllSendersReady() const {
        return TextSendReady && HexSendReady && SelSendReady && FileSendReady && TransferReady;
    }
};

extern AppState g_state;
