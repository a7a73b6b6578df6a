#pragma once

class IDialogHost;
class CSerialPort;
struct AppState;

// The receive thread: waits for input (at most 50 ms per wait, woken at once by
// CSerialPort::CancelWaits), reads at most 1024 queued bytes, formats them in the mode
// RecvHexView has at that moment and appends them to the receive box (a form feed in text mode
// first clears the box). It runs while RecvRunning stays set and sets RecvEnded as its very last
// action, after which it touches neither the host nor the port. When the port hangs up it
// leaves the loop and, unless a stop was already asked for, calls host.OnPortHangUp().
//
// Expects RecvRunning set and RecvEnded cleared by its starter (LaunchReceiveThread does), so a
// stop issued right after the start is never lost. Any thread; noexcept.
void ReceiveThreadProc(IDialogHost& host, CSerialPort& port, AppState& state) noexcept;

// Starts ReceiveThreadProc on a detached thread. False, and nothing started, while the previous
// receive thread has not ended (RecvEnded clear) or when no thread can be created. To stop it:
// clear RecvRunning, then call port.CancelWaits() so it leaves without waiting out its poll.
// UI thread.
bool LaunchReceiveThread(IDialogHost& host, CSerialPort& port, AppState& state);
