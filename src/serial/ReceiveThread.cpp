#include "serial/ReceiveThread.h"

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "display/AppendToBox.h"
#include "display/ReceiveFormatter.h"
#include "serial/CSerialPort.h"

#include <array>
#include <chrono>
#include <system_error>
#include <thread>

namespace {

constexpr int kReadSize = 1024;
constexpr int kWaitMs = 50;
// Pause between passes while the port is not open (nothing to wait on).
constexpr std::chrono::milliseconds kClosedPause{20};

} // namespace

void ReceiveThreadProc(IDialogHost& host, CSerialPort& port, AppState& state) noexcept {
    state.RecvEnded = false;
    CReceiveFormatter formatter;
    std::array<char, kReadSize> buffer{};
    ITextBox& box = host.Box(ids::IDC_RECV);
    bool hungUp = false;

    while (state.RecvRunning.load()) {
        const int waiting = port.WaitForInput(kWaitMs);
        if (waiting < 0) {
            if (port.IsHungUp()) {
                hungUp = true;
                break;
            }
            std::this_thread::sleep_for(kClosedPause);
            continue;
        }
        if (waiting == 0) {
            continue;
        }
        const int n = port.Read(buffer.data(), kReadSize);
        if (n <= 0) {
            continue;
        }
        const ReceiveOutput out =
            formatter.Format(QByteArrayView(buffer.data(), n), state.RecvHexView.load());
        if (out.clearBox) {
            box.SetSel(0, -1);
            box.ReplaceSel(QString(), true);
        }
        AppendToBox(box, out.text, boxflags::kAppend);
    }

    if (hungUp && state.RecvRunning.load()) {
        host.OnPortHangUp();
    }
    state.RecvEnded = true;
}

bool LaunchReceiveThread(IDialogHost& host, CSerialPort& port, AppState& state) {
    if (!state.RecvEnded.load()) {
        return false;
    }
    state.RecvEnded = false;
    state.RecvRunning = true;
    // std::thread reports a failed creation only by throwing; it is the one exception caught
    // here, so the flags can be put back.
    try {
        std::thread(ReceiveThreadProc, std::ref(host), std::ref(port), std::ref(state)).detach();
    } catch (const std::system_error&) {
        state.RecvRunning = false;
        state.RecvEnded = true;
        return false;
    }
    return true;
}
