// The port, the receive thread and the senders at once, without the dialog (so a thread
// checker sees every hand-over): receive during sends, reopen storms, stops during pauses,
// close while workers run.
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "send/DelayModes.h"
#include "send/SendWorkers.h"
#include "serial/CSerialPort.h"
#include "serial/ReceiveThread.h"
#include "support/CRecordingTextBox.h"
#include "support/ProcessProbe.h"
#include "support/PtyPair.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A host that answers the workers on their own threads: boxes are thread-safe recorders.
class CThreadHost : public IDialogHost {
public:
    ITextBox& Box(int controlId) override {
        switch (controlId) {
        case ids::IDC_RECV:
            return m_recv;
        case ids::IDC_TEXT_INPUT:
            return m_text;
        case ids::IDC_HEX_INPUT:
            return m_hex;
        case ids::IDC_DELAY:
            return m_delay;
        default:
            return m_other;
        }
    }
    void RefreshDialog() override { ++refreshes; }
    void UpdateTitle() override { ++titles; }
    void OnOpenClose() override {}
    CManualResetEvent& CancelSendEvent() override { return m_cancel; }
    void OnPortHangUp() override { ++hangUps; }

    std::atomic<int> refreshes{0};
    std::atomic<int> titles{0};
    std::atomic<int> hangUps{0};

private:
    CRecordingTextBox m_recv;
    CRecordingTextBox m_text;
    CRecordingTextBox m_hex;
    CRecordingTextBox m_delay;
    CRecordingTextBox m_other;
    CManualResetEvent m_cancel;
};

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return condition();
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class PortThreads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pair.IsRunning());
        state.Selected_DelayType =
            kDelayLoopLines; // a pause after every line, again until cancelled
        host.Box(ids::IDC_DELAY).SetText(QStringLiteral("1"));
    }
    void TearDown() override {
        StopAll();
        port.Close();
    }
    void StopAll() {
        host.CancelSendEvent().Set();
        state.RecvRunning = false;
        state.TextSendBusy = false;
        state.HexSendBusy = false;
        port.CancelWaits();
        EXPECT_TRUE(WaitFor([&] { return state.RecvEnded && state.AllSendersReady(); },
                            std::chrono::milliseconds(probe::Scaled(10000))));
    }
    void StartSenders() {
        host.Box(ids::IDC_TEXT_INPUT).SetText(QStringLiteral("line one\rline two\r"));
        host.Box(ids::IDC_HEX_INPUT).SetText(QStringLiteral("41 42 43 0A"));
        state.TextSendBusy = true;
        state.TextSendReady = false;
        std::thread([this] { TextSendThreadProc(host, port, state); }).detach();
        state.HexSendBusy = true;
        state.HexSendReady = false;
        std::thread([this] { HexSendThreadProc(host, port, state); }).detach();
    }
    bool Open() { return port.Open(pair.PortPath(), 115200, 8, 0, 0, 0); }

    VirtualPortDir ports;
    PtyPair pair{ports.Path()};
    CSerialPort port;
    AppState state;
    CThreadHost host;
};

TEST_F(PortThreads, ReceiveDuringSendsAndAReopenStorm) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(LaunchReceiveThread(host, port, state));
    StartSenders();
    std::atomic<bool> stopFar{false};
    std::thread far([&] {
        while (!stopFar) {
            pair.WriteFar("from the far end\n", 200);
            pair.ReadFar(1, 5);
        }
    });
    // Reopen storm: the controlling thread closes and reopens under running workers, as
    // a setting change does; the receive thread is restarted each time.
    for (int i = 0; i < 40; ++i) {
        state.RecvRunning = false;
        port.CancelWaits();
        ASSERT_TRUE(WaitFor([&] { return state.RecvEnded.load(); }, 5s));
        port.Close();
        ASSERT_TRUE(Open());
        ASSERT_TRUE(LaunchReceiveThread(host, port, state));
        std::this_thread::sleep_for(5ms);
    }
    stopFar = true;
    far.join();
    StopAll();
    EXPECT_EQ(host.hangUps.load(), 0);
    EXPECT_FALSE(host.Box(ids::IDC_RECV).GetText().isEmpty());
}

TEST_F(PortThreads, StopDuringPausesAndCloseWhileWorkersRun) {
    ASSERT_TRUE(Open());
    // The workers spend most of their time in the pause.
    host.Box(ids::IDC_DELAY).SetText(QStringLiteral("400"));
    ASSERT_TRUE(LaunchReceiveThread(host, port, state));
    StartSenders();
    std::this_thread::sleep_for(100ms);
    // Close under the workers: their writes fail quietly, nothing crashes or hangs.
    port.Close();
    std::this_thread::sleep_for(50ms);
    const auto stopAt = std::chrono::steady_clock::now();
    StopAll();
    EXPECT_LT(std::chrono::steady_clock::now() - stopAt,
              std::chrono::milliseconds(probe::Scaled(1000)))
        << "a pause did not end at the stop";
}

TEST_F(PortThreads, HangUpUnderRunningSendersEndsEverything) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(LaunchReceiveThread(host, port, state));
    StartSenders();
    std::this_thread::sleep_for(100ms);
    pair.Kill(SIGTERM);
    ASSERT_TRUE(WaitFor([&] { return state.RecvEnded.load(); },
                        std::chrono::milliseconds(probe::Scaled(1000))));
    EXPECT_EQ(host.hangUps.load(), 1);
    EXPECT_TRUE(port.IsHungUp());
    StopAll();
}

} // namespace
