#include "send/SendWorkers.h"

#include <QStringList>

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "platform/sys/CCodePage.h"
#include "platform/sys/TextEncoding.h"
#include "send/DelayModes.h"
#include "send/HexText.h"
#include "send/LineEnding.h"
#include "send/StreamedSend.h"
#include "send/TextSegments.h"
#include "serial/CSerialPort.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

// The end of every worker. The port is closed before the kind turns idle, so a new send
// started at once cannot have its port closed under it. Ready is the very last store: once
// every sender is ready the dialog may be destroyed, so nothing may touch it afterwards (the
// refresh shows the same either way, since the controls follow the busy flags).
void FinishSend(IDialogHost& host, AppState& state, std::atomic<bool>& busy,
                std::atomic<bool>& ready) {
    busy = false;
    // The exchange clears the flag as it reads it, so one open is matched by at most one close.
    // PortOpen is checked because OnOpenClose serves for both directions: on a port closed during
    // the send it would open it again.
    if (state.PortOpenedForSend.exchange(false) && state.PortOpen) {
        host.OnOpenClose();
    }
    host.RefreshDialog();
    ready = true;
}

// After a pass: the pass wait, then whether another pass follows.
bool NextPass(IDialogHost& host, AppState& state, const std::atomic<bool>& busy,
              bool passWroteBytes) {
    if (busy) {
        WaitAfterPass(host, state);
    }
    if (!busy || !RepeatPass(state)) {
        return false;
    }
    // Without bytes to pace it, a looping send of an empty box would spin; the wait is on the
    // cancel event, so a cancel ends it early.
    if (!passWroteBytes) {
        host.CancelSendEvent().Wait(kIdlePassPause);
    }
    // Read again because a cancel may have arrived during the wait.
    return busy;
}

// Sends one line of text while busy: in chunks, or with a per-character delay one character
// (a surrogate pair kept whole) at a time, each followed by the delay. Calls onWrite with the
// units of the line sent so far after each write.
template <typename OnWrite>
bool SendTextLine(IDialogHost& host, CSerialPort& port, const AppState& state, QStringView line,
                  TextEncoding encoding, const std::atomic<bool>& busy, OnWrite&& onWrite) {
    bool wrote = false;
    qsizetype done = 0;
    while (done < line.size() && busy) {
        const QStringView rest = line.sliced(done);
        const bool paced = state.Extended.CharDelayMs > 0;
        const qsizetype length =
            !paced ? NextChunkLength(rest)
                   : (rest.size() > 1 && rest[0].isHighSurrogate() && rest[1].isLowSurrogate() ? 2
                                                                                               : 1);
        wrote = WriteTextChunk(port, rest.first(length), &busy, encoding) > 0 || wrote;
        done += length;
        onWrite(done);
        if (paced && busy) {
            WaitAfterChar(host, state);
        }
    }
    return wrote;
}

} // namespace

int WriteTextChunk(CSerialPort& port, QStringView chunk, const std::atomic<bool>* busy,
                   TextEncoding encoding) {
    const QByteArray bytes = EncodeText(chunk, encoding);
    if (bytes.isEmpty()) {
        return 0;
    }
    // The buffer comes from the port and is sent by the WriteSendBuffer call below, so the bytes
    // must be copied in between the two. An empty chunk or a missing buffer counts as 0 written.
    auto* buffer = port.AllocSendBuffer(static_cast<std::size_t>(bytes.size()));
    if (buffer == nullptr) {
        return 0;
    }
    std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return port.WriteSendBuffer(busy);
}

qsizetype WriteBytesSingly(CSerialPort& port, const QByteArray& bytes,
                           const std::atomic<bool>& busy) {
    qsizetype writes = 0;
    for (const char byte : bytes) {
        if (!busy) {
            break;
        }
        // One byte per write lets a cancel take effect between bytes, and passing the flag lets it
        // reach a write in progress. The returned number counts the calls made.
        port.WriteByte(static_cast<std::uint8_t>(byte), &busy);
        ++writes;
    }
    return writes;
}

QStringList CaptureHexLines(ITextBox& box, const std::atomic<bool>& busy) {
    QStringList lines;
    const int count = box.GetLineCount();
    for (int line = 0; line < count && busy; ++line) {
        const int start = box.LineIndex(line);
        // A line the box no longer has gives an empty entry rather than being skipped, so the
        // entries keep their line numbers.
        const int length = start < 0 ? 0 : box.LineLength(start);
        lines << box.GetLine(line).left(length);
    }
    return lines;
}

void TextSendThreadProc(IDialogHost& host, CSerialPort& port, AppState& state) noexcept {
    std::atomic<bool>& busy = state.TextSendBusy;
    host.RefreshDialog();
    host.CancelSendEvent().Reset();

    ITextBox& box = host.Box(ids::IDC_TEXT_INPUT);
    const qsizetype total = box.GetTextLength();
    const QString text = NormaliseLineBreaks(box.GetText());
    const auto encoding = state.Extended.Encoding.load();
    const auto ending = state.Extended.SendLineEnding.load();

    bool again = busy;
    while (again) {
        bool wrote = false;
        for (qsizetype pos = 0; pos < text.size() && busy;) {
            const qsizetype end = FindLineEnd(text, pos);
            const QString line = ApplyLineEnding(QStringView(text).sliced(pos, end - pos), ending,
                                                 end == text.size());
            // Chunks show the line's end; a paced send shows each character as it goes.
            const bool paced = state.Extended.CharDelayMs > 0;
            wrote = SendTextLine(host, port, state, line, encoding, busy,
                                 [&](qsizetype done) {
                                     const qsizetype at = paced ? std::min(pos + done, end) : end;
                                     state.SendProgressText.Set(TextProgressText(at, total));
                                     host.UpdateTitle();
                                 }) ||
                    wrote;
            pos = end;
            if (busy) {
                WaitAfterLine(host, state);
            }
        }
        again = NextPass(host, state, busy, wrote);
    }
    FinishSend(host, state, busy, state.TextSendReady);
}

void HexSendThreadProc(IDialogHost& host, CSerialPort& port, AppState& state) noexcept {
    std::atomic<bool>& busy = state.HexSendBusy;
    host.RefreshDialog();
    host.CancelSendEvent().Reset();

    // The bytes of each line, parsed once: every pass sends the same content.
    std::vector<QByteArray> lineBytes;
    for (const QString& line : CaptureHexLines(host.Box(ids::IDC_HEX_INPUT), busy)) {
        lineBytes.push_back(HexTextToBytes(line));
    }
    const qsizetype lineCount = static_cast<qsizetype>(lineBytes.size());

    bool again = busy;
    while (again) {
        qsizetype byteCount = 0;
        bool wrote = false;
        for (qsizetype i = 0; i < lineCount && busy; ++i) {
            const QByteArray& bytes = lineBytes[static_cast<std::size_t>(i)];
            byteCount += bytes.size();
            wrote = WriteBytesSingly(port, bytes, busy) > 0 || wrote;
            state.SendProgressText.Set(HexProgressText(i + 1, lineCount, byteCount));
            host.UpdateTitle();
            if (busy) {
                WaitAfterLine(host, state);
            }
        }
        again = NextPass(host, state, busy, wrote);
    }
    FinishSend(host, state, busy, state.HexSendReady);
}

void SelectionSendThreadProc(IDialogHost& host, CSerialPort& port, AppState& state,
                             SelectionSendContext context) noexcept {
    std::atomic<bool>& busy = state.SelSendBusy;
    host.RefreshDialog();

    // The selection is read piece by piece (64-bit, any size) and sent as it is read; lines
    // go out in the same chunks as a whole-text send would write.
    ITextBox& box = host.Box(context.controlId);
    const TextRange64 selection = box.GetSel64();
    const std::unique_ptr<ITextSource> source = box.ReadText(selection.start, selection.end);
    if (context.fromHexBox) {
        CStreamedHex hex;
        for (QStringView piece = source->Next(); !piece.isEmpty() && busy; piece = source->Next()) {
            WriteBytesSingly(port, hex.Take(piece), busy);
        }
        WriteBytesSingly(port, hex.Finish(), busy);
    } else {
        const auto encoding = state.Extended.Encoding.load();
        const auto ending = state.Extended.SendLineEnding.load();
        CStreamedLines lines(ending);
        const auto send = [&](QStringView chunk) { WriteTextChunk(port, chunk, &busy, encoding); };
        for (QStringView piece = source->Next(); !piece.isEmpty() && busy; piece = source->Next()) {
            lines.Take(piece, send, busy);
        }
        lines.Finish(send, busy);
    }
    FinishSend(host, state, busy, state.SelSendReady);
}
