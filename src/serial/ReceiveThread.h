#pragma once

class IDialogHost;
class CReceiveLog;
class CSerialPort;
struct AppState;

// The receive thread: waits for input (at most 50 ms per wait, woken at once by
// CSerialPort::CancelWaits), then takes what is queued in one pass of reads of at most 1024
// bytes, each formatted in the mode RecvHexView had when the pass began, with the receive
// view's extended options of that moment, and appends the pass's text to the receive box as
// one piece (a form feed in text mode first clears the box). A slow line is given a few
// milliseconds to gather before its pass, so a stream of small deliveries wakes the thread and
// the box far less often; the first byte after a quiet moment is read at once. A hex
// line held for its frame is written once the frame's idle gap has passed, or when the thread
// leaves. Each read also goes to the continuous log when one runs (the bytes or the shown
// text, as the log's kind says); the log never makes the thread wait. It runs while
// RecvRunning stays set and sets RecvEnded as its very last action, after which it touches
// neither the host nor the port. When the port hangs up it leaves the loop and, unless a stop
// was already asked for, calls host.OnPortHangUp().
//
// Expects RecvRunning set and RecvEnded cleared by its starter (LaunchReceiveThread does), so a
// stop issued right after the start is never lost. Any thread; noexcept.
void ReceiveThreadProc(IDialogHost& host, CSerialPort& port, AppState& state,
                       CReceiveLog* log = nullptr) noexcept;

// Starts ReceiveThreadProc on a detached thread. False, and nothing started, while the previous
// receive thread has not ended (RecvEnded clear) or when no thread can be created. To stop it:
// clear RecvRunning, then call port.CancelWaits() so it leaves without waiting out its poll.
// The log, when given, must outlive the thread. UI thread.
bool LaunchReceiveThread(IDialogHost& host, CSerialPort& port, AppState& state,
                         CReceiveLog* log = nullptr);
