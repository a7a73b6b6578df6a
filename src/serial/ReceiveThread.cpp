#include "serial/ReceiveThread.h"

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "display/AppendToBox.h"
#include "display/CReceiveLog.h"
#include "display/ControlPictures.h"
#include "display/ReceivePipeline.h"
#include "serial/CSerialPort.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int kReadSize = 1024;
constexpr int kWaitMs = 50;
// A slow line (fewer bytes waiting at a wake-up than this, and bytes came within the last
// frame) is given this long to gather before its queue is read: a USB adapter hands over
// 64 bytes at a time, and each hand-over woke the thread and the box. Never more than a frame.
constexpr auto kGatherTime = std::chrono::milliseconds(12);
constexpr int kGatherBelow = 4096;
// After this long without a byte the next one is read at once (a keystroke's echo).
constexpr std::int64_t kQuietMs = 16;
// A pass that took this much found a tty's buffer (4 KB) nearly full: the line outruns the
// gathering time, and for a while no pass waits (a flood never waits for its own bytes).
constexpr int kFullPass = 3072;
constexpr std::int64_t kFloodHoldMs = 1000;
// One pass reads the queue in reads of kReadSize bytes, at most this much, into one piece.
constexpr int kPassLimit = 64 * 1024;
// Pause between passes while the port is not open (nothing to wait on).
constexpr std::chrono::milliseconds kClosedPause{20};

ReceiveOptions OptionsNow(const ExtendedOptions& x) {
    ReceiveOptions options;
    options.encoding = x.Encoding.load();
    options.ansi = x.Ansi.load();
    options.timestamps = x.Timestamps.load();
    options.stampFormat = x.TimestampFormat.load();
    options.hexLayout = x.HexLayout.load();
    options.cr = x.RecvCr.load();
    options.keepControls = x.ShowControls.load();
    return options;
}

void Show(ITextBox& box, const ReceiveChunk& chunk) {
    if (chunk.clearBox) {
        box.SetSel(0, -1);
        box.ReplaceSel(QString(), true);
    }
    if (chunk.runs.empty()) {
        AppendToBox(box, chunk.text, boxflags::kAppend);
        return;
    }
    std::vector<TextRun> runs;
    runs.reserve(chunk.runs.size());
    for (const StyleRun& run : chunk.runs) {
        TextRun out;
        out.start = run.start;
        out.length = run.length;
        out.format.textColour = run.style.foreground;
        out.format.backColour = run.style.background;
        if (run.style.bold) {
            out.format.bold = true;
        }
        runs.push_back(out);
    }
    box.AppendStyledText(chunk.text, runs, true);
}

// Appends next to piece; a chunk that clears the box drops what came before it, as showing both
// in turn would.
void Merge(ReceiveChunk& piece, ReceiveChunk&& next) {
    if (next.clearBox || (piece.text.isEmpty() && piece.runs.empty() && !piece.clearBox)) {
        next.clearBox = next.clearBox || piece.clearBox;
        piece = std::move(next);
        return;
    }
    const qsizetype offset = piece.text.size();
    for (StyleRun run : next.runs) {
        run.start += offset;
        piece.runs.push_back(run);
    }
    piece.text += next.text;
}

// Timestamps and the hex lines layout tell arrival times: their reads are taken as they come.
bool MayGather(const ReceiveOptions& options, bool hexView) {
    return !options.timestamps && !(hexView && options.hexLayout == HexLayout::Lines16);
}

// What the thread keeps back while a text load into the box runs, in order.
struct HeldChunks {
    std::vector<ReceiveChunk> chunks;
    qsizetype chars = 0;
};

// Beyond this much kept text (a flood during a long load) what arrives goes into the box at
// once, between two pieces of the load, instead of growing memory further.
constexpr qsizetype kHoldLimit = 16 * 1024 * 1024;

void ShowHeld(ITextBox& box, HeldChunks& held) {
    for (const ReceiveChunk& chunk : held.chunks) {
        Show(box, chunk);
    }
    held = {};
}

// Shows the chunk, or keeps it while a load holds the box; without a chunk, shows what was
// kept once the hold is over. The thread never waits for the load.
void Deliver(ITextBox& box, AppState& state, HeldChunks& held, const ReceiveChunk* chunk) {
    state.RecvShowSeq.fetch_add(1);
    if (state.RecvHoldForLoad.load() && (chunk == nullptr || held.chars < kHoldLimit)) {
        if (chunk != nullptr) {
            held.chunks.push_back(*chunk);
            held.chars += chunk->text.size();
        }
    } else {
        ShowHeld(box, held);
        if (chunk != nullptr) {
            Show(box, *chunk);
        }
    }
    state.RecvShowSeq.fetch_add(1);
}

void LogText(CReceiveLog* log, const QString& text) {
    if (log != nullptr && log->IsOn() && log->Kind() == LogKind::Text && !text.isEmpty()) {
        log->Append(CUtf8Decoder::FromUnicode(text));
    }
}

// The text log keeps the characters that arrived; their pictures are only for the box.
void LogAndPicture(CReceiveLog* log, ReceiveChunk& chunk, bool pictures) {
    LogText(log, chunk.text);
    if (pictures) {
        ShowControlPictures(chunk.text, chunk.runs);
    }
}

// Shows what went out since the last look, among what arrived before it. It is no received
// data: neither logged nor plotted.
void ShowEcho(ITextBox& box, AppState& state, HeldChunks& held, CReceivePipeline& pipeline) {
    const QByteArray sent = state.Echo.Take();
    if (sent.isEmpty()) {
        return;
    }
    const ReceiveOptions options = OptionsNow(state.Extended);
    ReceiveChunk chunk =
        pipeline.Echo(sent, state.RecvHexView.load(), options, ReceiveClock::Now());
    LogAndPicture(nullptr, chunk, options.keepControls);
    Deliver(box, state, held, &chunk);
}

// A clear of the box since the last look ends the line the pipeline was in.
void FollowClears(AppState& state, CReceivePipeline& pipeline, std::uint64_t& seen) {
    const std::uint64_t clears = state.RecvClearSeq.load();
    if (clears != seen) {
        seen = clears;
        pipeline.BoxCleared();
    }
}

} // namespace

void ReceiveThreadProc(IDialogHost& host, CSerialPort& port, AppState& state, CReceiveLog* log,
                       QByteArray pending) noexcept {
    // Named, so a thread listing (top -H, a debugger) tells it from the senders.
    pthread_setname_np(pthread_self(), "nivra-recv");
    state.RecvEnded = false;
    CReceivePipeline pipeline;
    std::array<char, kReadSize> buffer{};
    ITextBox& box = host.Box(ids::IDC_RECV);
    bool hungUp = false;
    HeldChunks held;
    std::int64_t lastByteMs = -kQuietMs;
    std::int64_t fullPassMs = -kFloodHoldMs;
    std::uint64_t clearsSeen = state.RecvClearSeq.load();

    if (!pending.isEmpty()) {
        if (log != nullptr && log->IsOn() && log->Kind() == LogKind::Raw) {
            log->Append(pending);
        }
        const ReceiveOptions options = OptionsNow(state.Extended);
        ReceiveChunk chunk =
            pipeline.Format(pending, state.RecvHexView.load(), options, ReceiveClock::Now());
        LogAndPicture(log, chunk, options.keepControls);
        Deliver(box, state, held, &chunk);
    }
    while (state.RecvRunning.load()) {
        if (!held.chunks.empty() && !state.RecvHoldForLoad.load()) {
            Deliver(box, state, held, nullptr);
        }
        FollowClears(state, pipeline, clearsSeen);
        ShowEcho(box, state, held, pipeline);
        // A held hex line is due when its frame's gap has passed: wait no longer than that.
        int waitMs = kWaitMs;
        const std::int64_t due = pipeline.IdleDueInMs(ReceiveClock::Now());
        if (due >= 0) {
            waitMs = static_cast<int>(std::min<std::int64_t>(kWaitMs, due + 1));
        }
        const int waiting = port.WaitForInput(waitMs);
        if (waiting < 0) {
            if (port.IsHungUp()) {
                hungUp = true;
                break;
            }
            std::this_thread::sleep_for(kClosedPause);
            continue;
        }
        if (waiting == 0) {
            const ReceiveChunk idle = pipeline.Idle(ReceiveClock::Now());
            if (!idle.text.isEmpty()) {
                LogText(log, idle.text);
                Deliver(box, state, held, &idle);
            }
            continue;
        }
        const bool hex = state.RecvHexView.load();
        const ReceiveOptions options = OptionsNow(state.Extended);
        const std::int64_t nowMs = ReceiveClock::Now().steadyMs;
        if (waiting < kGatherBelow && MayGather(options, hex) && nowMs - lastByteMs < kQuietMs &&
            nowMs - fullPassMs >= kFloodHoldMs) {
            std::this_thread::sleep_for(kGatherTime);
        }
        FollowClears(state, pipeline, clearsSeen);
        // The whole queue in one pass, each read formatted as it comes, shown as one piece.
        ReceiveChunk piece;
        int taken = 0;
        while (taken < kPassLimit) {
            const int n = port.Read(buffer.data(), kReadSize);
            if (n <= 0) {
                break;
            }
            taken += n;
            const QByteArrayView bytes(buffer.data(), n);
            if (log != nullptr && log->IsOn() && log->Kind() == LogKind::Raw) {
                log->Append(bytes);
            }
            ReceiveChunk chunk = pipeline.Format(bytes, hex, options, ReceiveClock::Now());
            LogAndPicture(log, chunk, options.keepControls);
            Merge(piece, std::move(chunk));
            if (n < kReadSize) {
                break; // fewer than asked for: the queue is empty
            }
        }
        if (taken > 0) {
            lastByteMs = ReceiveClock::Now().steadyMs;
            if (taken >= kFullPass) {
                fullPassMs = lastByteMs;
            }
            if (!hex && state.Extended.ShowPlot.load(std::memory_order_relaxed)) {
                host.OnPlotText(piece.text, lastByteMs);
            }
            Deliver(box, state, held, &piece);
        }
    }

    ShowEcho(box, state, held, pipeline);
    if (ReceiveChunk sent = pipeline.FinishEcho(); !sent.text.isEmpty()) {
        LogAndPicture(nullptr, sent, state.Extended.ShowControls.load());
        Deliver(box, state, held, &sent);
    }
    // What is still held came before the stop: it is shown, not dropped (also what a load
    // still running kept back: the thread is leaving).
    ReceiveChunk rest = pipeline.Finish(state.RecvHexView.load());
    state.RecvShowSeq.fetch_add(1);
    ShowHeld(box, held);
    if (!rest.text.isEmpty()) {
        LogAndPicture(log, rest, state.Extended.ShowControls.load());
        Show(box, rest);
    }
    state.RecvShowSeq.fetch_add(1);
    if (hungUp && state.RecvRunning.load()) {
        host.OnPortHangUp();
    }
    state.RecvEnded = true;
}

bool LaunchReceiveThread(IDialogHost& host, CSerialPort& port, AppState& state, CReceiveLog* log,
                         QByteArray pending) {
    if (!state.RecvEnded.load()) {
        return false;
    }
    state.RecvEnded = false;
    state.RecvRunning = true;
    // std::thread reports a failed creation only by throwing; it is the one exception caught
    // here, so the flags can be put back.
    try {
        std::thread(ReceiveThreadProc, std::ref(host), std::ref(port), std::ref(state), log,
                    std::move(pending))
            .detach();
    } catch (const std::system_error&) {
        state.RecvRunning = false;
        state.RecvEnded = true;
        return false;
    }
    return true;
}
