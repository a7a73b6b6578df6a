#pragma once

#include <QString>

#include "persist/SettingsTable.h"

#include <atomic>
#include <optional>

class CSerialPort;
class IDialogHost;
struct AppState;

// The send buttons (1004, 1012, Alt+A, Alt+S): with the port closed, open it for the send
// (and close it at the send's end); then start the kind's worker when it is idle, or cancel
// it when it runs. In the finishing phase nothing happens. UI thread.
void SendTextCommand(IDialogHost& host, CSerialPort& port, AppState& state);
void SendHexCommand(IDialogHost& host, CSerialPort& port, AppState& state);

// "发送选定" (4010): nothing when the context menu saw no selection; cancels a running
// selection send; otherwise, when no send runs, sends the selection of the box under the
// context menu (ContextCtrlId), as hexadecimal when that is the hex box. UI thread.
void SendSelectionCommand(IDialogHost& host, CSerialPort& port, AppState& state);
// "取消发送" (4011): clears SelSendBusy, cuts its stalled write short and refreshes. UI thread.
void CancelSelectionCommand(IDialogHost& host, CSerialPort& port, AppState& state);

// The option behind a command 6001 to 6006; std::nullopt for other ids.
std::optional<OptionFlag> SendOption(int commandId);
// Toggles option 6001 to 6006, stores it and updates the title (not for 6006, which the title
// does not show). False for other ids. UI thread.
bool ToggleSendOption(int commandId, IDialogHost& host, AppState& state,
                      SettingsKeys keys = GlobalSettingsKeys());

// Delay menu 2100 to 2103: sets the mode, stores it, updates the title. UI thread.
void SetDelayModeCommand(int commandId, IDialogHost& host, AppState& state,
                         SettingsKeys keys = GlobalSettingsKeys());
// Update notification (code 0x400) of the delay box: DelayTime becomes the box's value and is
// stored. Other codes are ignored. UI thread.
inline constexpr int kDelayBoxUpdateCode = 0x400;
void DelayTimeChanged(int notifyCode, IDialogHost& host, AppState& state,
                      SettingsKeys keys = GlobalSettingsKeys());

// The terminal in the receive box. A key typed with DirectSendKeyEnable on goes out at once as
// its bytes in the code page (GBK: 中 is D6 D0), opening a closed port when AutoOpenPort1stSend
// is on, unless a send runs. UI thread.
void SendTerminalChar(char16_t c, IDialogHost& host, CSerialPort& port, AppState& state);
// Enter: the caret paragraph (AT/at lines get a CR when ATCmdAddCR is on) in the code page
// unless keys go out at once or a send runs, then the CR and LF option bytes. The option bytes
// go out even while a send runs; the port keeps them apart from the worker's writes. Every
// terminal write is queued on the port (CSerialPort::WriteQueued): the call never waits for
// the line. UI thread.
void SendTerminalLine(const QString& line, IDialogHost& host, CSerialPort& port, AppState& state);
