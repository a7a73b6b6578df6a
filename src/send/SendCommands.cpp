/*
 * Turns UI commands into port output by two routes. Button and selection sends start a detached
 * worker from SendWorkers, steered by two flags per kind: busy lets the worker go on and is
 * cleared to cancel it, while ready stays false until the worker has touched the shared objects
 * for the last time. Terminal keys and lines start no thread and queue their bytes on the port.
 * The option and delay commands change AppState and store the new value.
 */
#include "send/SendCommands.h"

#include <QStringList>

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "platform/sys/CCodePage.h"
#include "platform/sys/TextEncoding.h"
#include "send/DelayModes.h"
#include "send/SendWorkers.h"
#include "serial/CSerialPort.h"

#include <cstring>
#include <system_error>
#include <thread>

namespace {

// With the port closed, opens it for the send; false when it stays closed.
bool OpenPortForSend(IDialogHost& host, AppState& state) {
    if (state.PortOpen) {
        return true;
    }
    host.OnOpenClose();
    // FinishSend takes this flag to close the port again; a port that was already open returned
    // above without setting it, so it stays open after the send.
    state.PortOpenedForSend = true;
    if (!state.PortOpen) {
        state.PortOpenedForSend = false;
        return false;
    }
    return true;
}

// Marks the kind running, then starts its worker; a worker that cannot be started leaves the
// kind idle again.
template <typename Entry>
void StartWorker(std::atomic<bool>& busy, std::atomic<bool>& ready, Entry&& entry) {
    // Both flags must be in place before the thread exists: a worker that found busy false would
    // end without a pass, and clearing ready after a quick worker had set it would leave the kind
    // looking unfinished.
    busy = true;
    ready = false;
    try {
        std::thread(std::forward<Entry>(entry)).detach();
    } catch (const std::system_error&) {
        busy = false;
        ready = true;
    }
}

template <typename Entry>
void StartOrCancel(IDialogHost& host, CSerialPort& port, AppState& state, std::atomic<bool>& busy,
                   std::atomic<bool>& ready, Entry&& entry) {
    if (!OpenPortForSend(host, state)) {
        return;
    }
    // Idle is ready true and busy false, running is busy true; both false is the finishing phase,
    // which matches neither branch.
    if (ready && !busy) {
        StartWorker(busy, ready, std::forward<Entry>(entry));
    } else if (busy) {
        // Cleared before the event is set, because a worker woken from the pause between passes
        // rereads busy and would start another pass if it were still true.
        busy = false;
        host.CancelSendEvent().Set();
        port.WakeWrites(); // a write stalled on the line ends too
    }
}

} // namespace

void SendTextCommand(IDialogHost& host, CSerialPort& port, AppState& state) {
    StartOrCancel(host, port, state, state.TextSendBusy, state.TextSendReady,
                  [&host, &port, &state] { TextSendThreadProc(host, port, state); });
}

void SendHexCommand(IDialogHost& host, CSerialPort& port, AppState& state) {
    StartOrCancel(host, port, state, state.HexSendBusy, state.HexSendReady,
                  [&host, &port, &state] { HexSendThreadProc(host, port, state); });
}

void SendSelectionCommand(IDialogHost& host, CSerialPort& port, AppState& state) {
    const int box = state.ContextCtrlId;
    if (state.ContextSelEmpty ||
        (box != ids::IDC_RECV && box != ids::IDC_TEXT_INPUT && box != ids::IDC_HEX_INPUT)) {
        return;
    }
    const SelectionSendContext context{box, box == ids::IDC_HEX_INPUT};
    if (state.SelSendBusy) {
        CancelSelectionCommand(host, port, state);
        return;
    }
    // The ready test stands first so that a refused send does not open the port.
    if (!state.AllSendersReady() || !OpenPortForSend(host, state)) {
        return;
    }
    StartWorker(state.SelSendBusy, state.SelSendReady, [&host, &port, &state, context] {
        SelectionSendThreadProc(host, port, state, context);
    });
}

void CancelSelectionCommand(IDialogHost& host, CSerialPort& port, AppState& state) {
    // No cancel event is set here: the selection worker makes one pass without line delays, and
    // its loops watch busy.
    state.SelSendBusy = false;
    port.WakeWrites();
    host.RefreshDialog();
}

std::optional<OptionFlag> SendOption(int commandId) {
    switch (commandId) {
    case ids::kOptAtCmdAddCr:
        return OptionFlag::ATCmdAddCR;
    case ids::kOptDirectSendKeyShow:
        return OptionFlag::DirectSendKeyShow;
    case ids::kOptDirectSendKeyEnable:
        return OptionFlag::DirectSendKeyEnable;
    case ids::kOptSendReturnKeyCr:
        return OptionFlag::SendReturnKeyCR;
    case ids::kOptSendReturnKeyLf:
        return OptionFlag::SendReturnKeyLF;
    case ids::kOptAutoOpenPort1stSend:
        return OptionFlag::AutoOpenPort1stSend;
    default:
        return std::nullopt;
    }
}

bool ToggleSendOption(int commandId, IDialogHost& host, AppState& state, SettingsKeys keys) {
    const std::optional<OptionFlag> option = SendOption(commandId);
    if (!option) {
        return false;
    }
    ToggleOption(state, *option, keys);
    if (*option != OptionFlag::AutoOpenPort1stSend) {
        host.UpdateTitle();
    }
    return true;
}

void SetDelayModeCommand(int commandId, IDialogHost& host, AppState& state, SettingsKeys keys) {
    // The command id itself is the stored mode and is not checked here, so callers must pass a
    // delay command.
    state.Selected_DelayType = commandId;
    SaveSetting(SaveItem::DelayType, state, QString(), QString(), keys);
    host.UpdateTitle();
}

void DelayTimeChanged(int notifyCode, IDialogHost& host, AppState& state, SettingsKeys keys) {
    if (notifyCode != kDelayBoxUpdateCode) {
        return;
    }
    state.DelayTime = ReadDelayTime(host);
    SaveDelayTime(state.DelayTime, keys);
}

void SendTerminalChar(char16_t c, IDialogHost& host, CSerialPort& port, AppState& state) {
    if (!state.DirectSendKeyEnable) {
        return;
    }
    // Opening here does not set PortOpenedForSend, so the port stays open after the key, unlike
    // one opened by a send button.
    if (!state.PortOpen && state.AutoOpenPort1stSend) {
        host.OnOpenClose();
    }
    if (state.PortOpen && state.AllSendersReady()) {
        // The character's bytes in the chosen encoding (GBK by default: 中 is D6 D0), as the
        // text send writes it; a lone surrogate half becomes the encoding's replacement.
        port.WriteQueued(EncodeText(QStringView(&c, 1), state.Extended.Encoding.load()));
    }
}

void SendTerminalLine(const QString& line, IDialogHost& host, CSerialPort& port, AppState& state) {
    QString text = line;
    // Example in GBK: AT with this option and both return-key options on goes out as 41 54 0D 0D
    // 0A; with DirectSendKeyEnable on, the line is skipped along with its added CR, leaving 0D 0A.
    // Mixed case such as At gets no CR here.
    if (state.ATCmdAddCR &&
        (text.startsWith(QLatin1String("AT")) || text.startsWith(QLatin1String("at")))) {
        text += u'\r';
    }
    if (!state.PortOpen) {
        if (state.AutoOpenPort1stSend) {
            host.OnOpenClose();
        }
        if (!state.PortOpen) {
            return;
        }
    }
    // The line and the option bytes go out in this order through the port's queue: the
    // window never waits on a stalled or flow-controlled line.
    if (!state.DirectSendKeyEnable && state.AllSendersReady()) {
        port.WriteQueued(EncodeText(text, state.Extended.Encoding.load()));
    }
    if (state.SendReturnKeyCR) {
        port.WriteQueued(QByteArray(1, '\r'));
    }
    if (state.SendReturnKeyLF) {
        port.WriteQueued(QByteArray(1, '\n'));
    }
}
