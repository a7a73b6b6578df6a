#pragma once

#include "platform/sys/TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>

class CSerialPort;
class IDialogHost;
class ITextBox;
struct AppState;

// Which box a selection send reads, taken when the command runs.
struct SelectionSendContext {
    int controlId = 0;       // 1005, 1006 or 1010
    bool fromHexBox = false; // the selection is read as hexadecimal
};

// The send workers. Each runs on its own detached thread, started by its command with the
// kind's busy flag already set and its ready flag cleared (so a second press can never start
// a second worker), and ends by itself once the busy flag is cleared. At its end it clears
// busy, closes the port if the send opened it, refreshes the dialog and, as its very last
// access to anything, sets ready: the host, port and state must stay alive until then.
void TextSendThreadProc(IDialogHost& host, CSerialPort& port, AppState& state) noexcept;
void HexSendThreadProc(IDialogHost& host, CSerialPort& port, AppState& state) noexcept;
void SelectionSendThreadProc(IDialogHost& host, CSerialPort& port, AppState& state,
                             SelectionSendContext context) noexcept;

// The lines of a hex box as the box counts them (wrapped lines separately; an empty box has
// one empty line), stopping early once busy is cleared. Any thread.
QStringList CaptureHexLines(ITextBox& box, const std::atomic<bool>& busy);

// Converts a piece of text to the encoding in the port's send buffer and writes it; the bytes
// written. With a sender's busy flag, a cancel cuts a stalled write short.
int WriteTextChunk(CSerialPort& port, QStringView chunk, const std::atomic<bool>* busy = nullptr,
                   TextEncoding encoding = TextEncoding::Gbk);
// Writes the bytes one per write while busy is set; the number of writes made.
qsizetype WriteBytesSingly(CSerialPort& port, const QByteArray& bytes,
                           const std::atomic<bool>& busy);
