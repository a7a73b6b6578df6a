// Receive path figures: the real main dialog (offscreen, or on $DISPLAY when set) on a socat
// pty pair, fed from the far end.
//
//   recv_bench [--reps=3] [--text-mb=10] [--hex-mb=4] [--raw-mb=64] [--paced-s=10] [--mb=20]
//              [--latency-s=5] [--gb] [--gb-mb=1024] [--rss-limit-mb=3072]
//              [--phase-limit-s=180] [--paced-only] [--capture-only] [--watch-words]
//              [--pty-master] [--plot-only]
//
// One run prints, each on a line of its own and again in a closing summary:
//  - receive + display in text view (80-character lines, --text-mb per flood) and in number
//    view (random bytes, --hex-mb per flood), medians of --reps floods into an emptied box,
//    as ratios to the raw drain of the same pty pair (medians of as many drains);
//  - the program's CPU (process CPU time over wall time) at a paced 92 KB/s (921600 baud
//    8N1), --paced-s seconds in each view, written in 64-byte pieces (as USB adapters hand
//    them over) and in 1024-byte ones; and how long a lone byte after silence takes to reach
//    the box (the echo of a keystroke);
//  - with --paced-only, only these; with --capture-only, only the long capture below;
//  - resident growth per MB received while --mb MB arrive in each view, and the resident
//    size after F5 empties the box, against the size before;
//  - with --gb: a --gb-mb MB text capture (--gb-mb=8192 for a day at 921600 baud), its peak
//    resident size, the unlinked files the process holds (a scratch file) and how long F5
//    takes to return; it stops early once the resident size passes --rss-limit-mb;
//  - the UI thread's answer to an event posted every 50 ms during every flood and during a
//    flood of --latency-s seconds in each view, whatever the box's pace (max, p99);
//  - the idle CPU with the port open, the formatter alone, and the floods again with every
//    extended option on;
//  - with --watch-words, all of it with 8 watch words set in the receive box (扩展功能 →
//    关注词…), to set beside a run without;
//  - with --plot-only, only the plot's figures: floods of 8-series lines ("ax:-12.34 ay:...")
//    with the plot off and then on (its window shown), and the same lines paced at 92 KB/s
//    both ways, the rates and CPU side by side.
// With --pty-master there is no socat: the far end is the master of a pty whose slave is the
// port, so the ratios compare the program with a plain read loop on that slave.
#include "BenchProbe.h"
#include "RecvRig.h"
#include "app/CMainDlg.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "display/CDisplayController.h"
#include "display/CReceiveLog.h"
#include "display/ReceiveFormatter.h"
#include "platform/model/ITextBox.h"
#include "platform/ui/CTextBox.h"
#include "platform/ui/IPrompts.h"
#include "plot/CPlotPane.h"
#include "serial/CSerialController.h"
#include "serial/CSerialPort.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <malloc.h>
#include <poll.h>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Works as two processes: the first builds the socat pair and its directories, then starts the
// same executable again, marked through the environment, to do the measuring. The measuring
// process drives a real CMainDlg through its own commands while bytes are written into the far end
// of the pair. One far-end descriptor, one latency probe and two fill functions are shared by the
// phases, so the phases run strictly one after another on the UI thread. Each flood starts from a
// chosen view and an emptied box, because the characters to wait for are worked out from the bytes
// sent and the view's characters per byte.
extern char** environ;

using namespace std::chrono_literals;
using bench::Clock;
using bench::kMB;
using bench::Seconds;
using namespace recvbench;

namespace {

constexpr char kChildMark[] = "NIVRA_RECV_BENCH_CHILD";
constexpr char kSocatPid[] = "NIVRA_RECV_BENCH_SOCAT";
constexpr char kFarPath[] = "NIVRA_RECV_BENCH_FAR";
constexpr char kMasterMode[] = "NIVRA_RECV_BENCH_MASTER";
// Both links carry this name but lie in different directories, so the directory handed over as
// NIVRA_PORT_DIR holds just the near end. RunBench rebuilds the same path from that directory and
// looks it up in the port list.
constexpr char kPortName[] = "ttyBench0";

struct Options {
    int reps = 3;
    double textMb = 10;
    double hexMb = 4;
    double rawMb = 64;
    int pacedS = 10;
    int latencyS = 5;
    double mb = 20;
    bool gb = false;
    double gbMb = 1024;
    double rssLimitMb = 3072;
    int phaseLimitS = 180;
    bool pacedOnly = false;
    bool captureOnly = false;
    bool watchWords = false;
    bool plotOnly = false;
};

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* key) -> const char* {
            const std::string k = std::string("--") + key + "=";
            return a.rfind(k, 0) == 0 ? argv[i] + k.size() : nullptr;
        };
        if (a == "--gb") {
            o.gb = true;
        } else if (a == "--watch-words") {
            o.watchWords = true;
        } else if (a == "--paced-only") {
            o.pacedOnly = true;
        } else if (a == "--plot-only") {
            o.plotOnly = true;
        } else if (a == "--pty-master") {
            // read by LaunchChild
        } else if (a == "--capture-only") {
            o.captureOnly = o.gb = true;
        } else if (const char* v = value("reps")) {
            o.reps = std::max(1, std::atoi(v));
        } else if (const char* v = value("text-mb")) {
            o.textMb = std::atof(v);
        } else if (const char* v = value("hex-mb")) {
            o.hexMb = std::atof(v);
        } else if (const char* v = value("raw-mb")) {
            o.rawMb = std::atof(v);
        } else if (const char* v = value("paced-s")) {
            o.pacedS = std::max(1, std::atoi(v));
        } else if (const char* v = value("latency-s")) {
            o.latencyS = std::max(1, std::atoi(v));
        } else if (const char* v = value("mb")) {
            o.mb = std::atof(v);
        } else if (const char* v = value("gb-mb")) {
            o.gb = true;
            o.gbMb = std::atof(v);
        } else if (const char* v = value("rss-limit-mb")) {
            o.rssLimitMb = std::atof(v);
        } else if (const char* v = value("phase-limit-s")) {
            o.phaseLimitS = std::atoi(v);
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
        }
    }
    return o;
}

// Parent: make the temporary directories, start socat, then run the measuring process with the
// environment set before any static object of the program is built.
int LaunchChild(char** argv) {
    char portTemplate[] = "/tmp/nivra-bench-ports-XXXXXX";
    char farTemplate[] = "/tmp/nivra-bench-far-XXXXXX";
    char configTemplate[] = "/tmp/nivra-bench-config-XXXXXX";
    if (!mkdtemp(portTemplate) || !mkdtemp(farTemplate) || !mkdtemp(configTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string portLink = std::string(portTemplate) + "/" + kPortName;
    const std::string farLink = std::string(farTemplate) + "/" + kPortName;
    const std::string portArg = "pty,raw,echo=0,link=" + portLink;
    const std::string farArg = "pty,raw,echo=0,link=" + farLink;
    char* socatArgv[] = {const_cast<char*>("socat"), const_cast<char*>(portArg.c_str()),
                         const_cast<char*>(farArg.c_str()), nullptr};
    bool master = false;
    for (char** a = argv + 1; *a != nullptr; ++a) {
        master = master || std::strcmp(*a, "--pty-master") == 0;
    }
    pid_t socat = -1;
    if (!master) {
        if (posix_spawnp(&socat, "socat", nullptr, nullptr, socatArgv, environ) != 0) {
            std::fprintf(stderr, "socat cannot be started\n");
            return 1;
        }
        for (int i = 0;
             i < 500 && (access(portLink.c_str(), F_OK) != 0 || access(farLink.c_str(), F_OK) != 0);
             ++i) {
            std::this_thread::sleep_for(10ms);
        }
    }
    setenv(kMasterMode, master ? "1" : "0", 1);

    setenv("NIVRA_PORT_DIR", portTemplate, 1);
    setenv("NIVRA_SYSTEM_PORTS", "0", 1);
    setenv("XDG_CONFIG_HOME", configTemplate, 1);
    setenv(kSocatPid, std::to_string(socat).c_str(), 1);
    setenv(kFarPath, farLink.c_str(), 1);
    setenv(kChildMark, "1", 1);
    if (!getenv("DISPLAY") || !*getenv("DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }

    pid_t child = -1;
    int status = 1;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, environ) == 0) {
        waitpid(child, &status, 0);
    }
    if (socat > 0) {
        kill(socat, SIGTERM);
        waitpid(socat, nullptr, 0);
    }
    for (const char* dir : {portTemplate, farTemplate, configTemplate}) {
        QDir(QString::fromLocal8Bit(dir)).removeRecursively();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// Answers every prompt with "no", so nothing ever waits for a user.
class CBenchPrompts final : public IPrompts {
public:
    PromptResult MessageBox(const QString&, const QString&, PromptIcon,
                            PromptButtons buttons) override {
        return buttons == PromptButtons::Ok      ? PromptResult::Ok
               : buttons == PromptButtons::YesNo ? PromptResult::No
                                                 : PromptResult::Cancel;
    }
    std::optional<QString> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<COLORREF> ChooseColour(COLORREF, CustomColours&) override { return std::nullopt; }
    // 扩展功能 → 关注词…: 8 words, case sensitive.
    std::optional<WordListAnswer> EditWordList(const WordListRequest&) override {
        return WordListAnswer{
            {"FATAL", "ERROR", "panic", "timeout", "reset", "0xDEAD", "fail", "oops"},
            {true, false, false}};
    }
};

// The UI thread's answers while the line floods for `seconds` and the box catches up.
void LatencyFlood(int far, ITextBox& box, int seconds, double charsPerByte, const Fill& fill,
                  Latency& latency) {
    const std::int64_t startLength = box.GetTextLength64();
    latency.probe->Start();
    CFeeder feeder(far, std::numeric_limits<size_t>::max() / 4, fill);
    PumpFor(std::chrono::seconds(seconds));
    feeder.Stop();
    const auto expected = static_cast<qsizetype>(static_cast<double>(feeder.Sent()) * charsPerByte);
    PumpUntil([&] { return box.GetTextLength64() - startLength >= expected; }, 120s);
    latency.probe->Stop();
    latency.Add(latency.probe->Take());
}

// F5: the dialog's own command empties the receive box; then the box settles.
void PressF5(CMainDlg& dialog, ITextBox& box) {
    // The command's effect is awaited by pumping events rather than assumed. A box that does not
    // get empty within 30 s is reported with its length and its first 40 characters, and the run
    // continues.
    dialog.Display().ClearRecvCommand();
    if (!PumpUntil([&] { return box.GetTextLength() == 0; }, 30s)) {
        std::printf("(F5: the box still holds %d characters after 30 s: \"%s\")\n",
                    box.GetTextLength(), qPrintable(box.GetTextRange(0, 40)));
    }
    PumpFor(1s);
}

// The dialog's command only flips the view, so it is issued just when the current view differs.
// Calling this twice with the same value therefore leaves the view alone.
void SetView(CMainDlg& dialog, bool hex) {
    if (g_state.RecvHexView.load() != hex) {
        dialog.Display().ToggleRecvView();
    }
    PumpFor(100ms);
}

// All sizes are in MB. perMb divides by what really arrived, not by what was asked for, so a phase
// cut short still gives a usable figure: 100 MB before and 130 MB after 20 MB received is 1.5.
// With nothing received it is 0.
struct RssResult {
    double mb = 0; // received
    double start = 0;
    double full = 0;
    double afterF5 = 0;
    bool complete = false;
    double perMb() const { return mb > 0 ? (full - start) / mb : 0; }
};

// Resident growth while mb MB arrive into an emptied box, and what F5 gives back.
RssResult RssGrowth(CMainDlg& dialog, int far, ITextBox& box, double mb, double charsPerByte,
                    const Fill& fill, std::chrono::seconds limit, Latency& latency) {
    RssResult r;
    // Emptying comes before the first reading, so text left by an earlier phase is not part of the
    // start value.
    PressF5(dialog, box);
    r.start = bench::RssMb();
    const FloodResult f =
        Flood(far, box, static_cast<size_t>(mb * kMB), charsPerByte, fill, limit, latency);
    // Events are pumped a little longer before the reading, so work still queued behind the last
    // shown character is included.
    PumpFor(500ms);
    r.full = bench::RssMb();
    r.mb = f.bytes / kMB;
    r.complete = f.complete;
    PressF5(dialog, box);
    r.afterF5 = bench::RssMb();
    return r;
}

const char* Limited(bool complete) {
    return complete ? "" : "  (phase limit reached)";
}

struct Capture {
    bool run = false;
    FloodResult flood;
    double start = 0;
    double peak = 0;
    double end = 0;
    double afterF5 = 0;
    bench::UnlinkedFiles files;
    bench::UnlinkedFiles filesAfterF5;
    double f5ReturnMs = 0;
};

// A long capture in text view, stopped before the resident size takes the machine.
Capture LongCapture(CMainDlg& dialog, ITextBox& box, int far, const Options& options,
                    const Fill& lines, Latency& latency) {
    Capture c;
    c.run = true;
    SetView(dialog, false);
    PressF5(dialog, box);
    c.start = bench::RssMb();
    auto lastScan = Clock::now();
    auto watch = [&] {
        const double rss = bench::RssMb();
        c.peak = std::max(c.peak, rss);
        if (Clock::now() - lastScan > 500ms) {
            lastScan = Clock::now();
            const bench::UnlinkedFiles f = bench::HeldUnlinkedFiles();
            if (f.size >= c.files.size) {
                c.files = f;
            }
        }
        return rss > options.rssLimitMb;
    };
    c.flood = Flood(far, box, static_cast<size_t>(options.gbMb * kMB), 1.0, lines,
                    std::chrono::seconds(std::max(options.phaseLimitS, 1800)), latency, watch);
    c.end = bench::RssMb();
    c.peak = std::max(c.peak, c.end);
    const bench::UnlinkedFiles atEnd = bench::HeldUnlinkedFiles();
    if (atEnd.size >= c.files.size) {
        c.files = atEnd;
    }
    std::printf("%-34s %.0f MB of %.0f MB received in %.0f s (%.2f MB/s)%s\n",
                "long capture, text view", c.flood.bytes / kMB, options.gbMb, c.flood.seconds,
                c.flood.rate() / kMB,
                c.flood.stopped ? "  (STOPPED: RSS passed the limit)" : Limited(c.flood.complete));
    std::printf("%-34s %8.1f MB peak RSS (start %.1f MB, end %.1f MB, limit %.0f MB)\n", "", c.peak,
                c.start, c.end, options.rssLimitMb);
    std::printf("%-34s %d unlinked files held, %.1f MB (%.1f MB on disk) at most\n", "",
                c.files.count, c.files.size / kMB, c.files.onDisk / kMB);
    // What holds the resident size: the box's own count of its model, and the heap.
    if (const auto* textBox = dynamic_cast<const CTextBox*>(&box)) {
        const struct mallinfo2 heap = mallinfo2();
        std::printf("%-34s model %.1f MB (%zu chunks in memory), heap in use %.1f MB of %.1f MB "
                    "+ %.1f MB mapped\n",
                    "", static_cast<double>(textBox->ResidentBytes()) / kMB,
                    textBox->ResidentChunks(), static_cast<double>(heap.uordblks) / kMB,
                    static_cast<double>(heap.arena) / kMB, static_cast<double>(heap.hblkhd) / kMB);
    }
    std::printf("%-34s UI answer max %.1f ms, p99 %.1f ms (%zu posts)\n", "", latency.Max(),
                latency.P99(), latency.samples.size());
    const auto f5Start = Clock::now();
    dialog.Display().ClearRecvCommand();
    c.f5ReturnMs = Seconds(Clock::now() - f5Start) * 1000;
    PressF5(dialog, box);
    c.afterF5 = bench::RssMb();
    c.filesAfterF5 = bench::HeldUnlinkedFiles();
    std::printf("%-34s %8.1f ms for F5 to return\n", "F5, long capture", c.f5ReturnMs);
    std::printf("%-34s %+8.1f MB RSS against before the capture; %d unlinked files, %.1f MB "
                "on disk\n",
                "after F5, long capture", c.afterF5 - c.start, c.filesAfterF5.count,
                c.filesAfterF5.onDisk / kMB);
    return c;
}

// Every extended option on (UTF-8, escape sequences applied, timestamps, lines of 16 in the
// hex view, the continuous log), a flood in each view again: each 80-byte line shows with
// a 15-character timestamp; each 16 bytes as a 76-character line and its timestamp.
void ExtendedFloods(CMainDlg& dialog, ITextBox& box, int far, const Options& options,
                    const Fill& lines, const Fill& randomBytes, double raw, double textRate,
                    double hexRate, Latency& latency) {
    const auto limit = std::chrono::seconds(options.phaseLimitS);
    // NIVRA_BENCH_OPTIONS picks some of them (utf8,ansi,stamps,lines,log) to find
    // what costs; unset means all.
    const QString pick =
        qEnvironmentVariable("NIVRA_BENCH_OPTIONS", QStringLiteral("utf8,ansi,stamps,lines,log"));
    ExtendedOptions& x = g_state.Extended;
    x.Encoding = pick.contains(QLatin1String("utf8")) ? TextEncoding::Utf8 : TextEncoding::Gbk;
    x.Ansi = pick.contains(QLatin1String("ansi")) ? AnsiMode::Apply : AnsiMode::Show;
    x.Timestamps = pick.contains(QLatin1String("stamps"));
    x.HexLayout = pick.contains(QLatin1String("lines")) ? HexLayout::Lines16 : HexLayout::Stream;
    const bool logOn = pick.contains(QLatin1String("log"));
    const QString logDir = qEnvironmentVariable("XDG_CONFIG_HOME");
    CReceiveLog& log = dialog.Serial().ReceiveLog();
    if (logOn) {
        log.Start(logDir + QStringLiteral("/bench.log"), LogKind::Text);
    }
    const int stampChars = x.Timestamps ? 15 : 0;
    SetView(dialog, false);
    // The numbers before left the receiver inside a line: end it, so every line of the
    // flood starts with its own timestamp.
    const std::atomic<bool> never{false};
    PressF5(dialog, box);
    WriteAll(far, "\n", 1, never);
    PumpUntil([&] { return box.GetTextLength() > 0; }, 5s);
    PressF5(dialog, box);
    const FloodResult textOn = Flood(far, box, static_cast<size_t>(options.textMb * kMB),
                                     (80.0 + stampChars) / 80.0, lines, limit, latency);
    std::printf("%-34s %8.2f MB/s = %.3f of raw, %.3f of the text rate without them%s\n",
                "text, all options on", textOn.rate() / kMB, textOn.rate() / raw,
                textOn.rate() / std::max(textRate, 1.0), Limited(textOn.complete));
    log.Stop();
    if (logOn) {
        log.Start(logDir + QStringLiteral("/bench.bin"), LogKind::Raw);
    }
    SetView(dialog, true);
    PressF5(dialog, box);
    const FloodResult hexOn =
        Flood(far, box, static_cast<size_t>(options.hexMb * kMB),
              x.HexLayout == HexLayout::Lines16 ? (76.0 + stampChars) / 16.0 : 3.0, randomBytes,
              limit, latency);
    std::printf("%-34s %8.2f MB/s = %.3f of raw, %.3f of the numbers rate without them%s\n",
                "numbers, all options on", hexOn.rate() / kMB, hexOn.rate() / raw,
                hexOn.rate() / std::max(hexRate, 1.0), Limited(hexOn.complete));
    log.Stop();
    std::printf("%-34s max %.1f ms, p99 %.1f ms (%zu posts)\n", "UI answer, all options on",
                latency.Max(), latency.P99(), latency.samples.size());
}

// The plot beside the text: the same 8-series lines flooded and paced with the plot off and on.
void PlotSection(CMainDlg& dialog, ITextBox& box, int far, const Options& options,
                 Latency& latency) {
    std::mt19937 random(9);
    std::string line;
    size_t at = 0;
    const Fill plotLines = [&](std::vector<char>& chunk) {
        static const char* const names[] = {"ax", "ay", "az", "gx", "gy", "gz", "temp", "v"};
        for (char& c : chunk) {
            if (at == line.size()) {
                line.clear();
                for (const char* name : names) {
                    char value[32];
                    std::snprintf(
                        value, sizeof value, "%s:%.2f ", name,
                        static_cast<double>(static_cast<int>(random() % 200001) - 100000) / 100);
                    line += value;
                }
                line.back() = '\n';
                at = 0;
            }
            c = line[at++];
        }
    };
    SetView(dialog, false);
    const auto limit = std::chrono::seconds(options.phaseLimitS);
    double rate[2] = {};
    PacedResult paced[2];
    for (const bool on : {false, true}) {
        if (g_state.Extended.ShowPlot.load() != on) {
            dialog.SendCommand(0, ids::kExtPlot);
            PumpFor(300ms);
        }
        PressF5(dialog, box);
        const FloodResult flood = Flood(far, box, static_cast<size_t>(options.textMb * kMB), 1.0,
                                        plotLines, limit, latency);
        rate[on] = flood.rate();
        PressF5(dialog, box);
        paced[on] = Paced(far, box, options.pacedS, 1.0, plotLines);
        std::printf("%-34s %8.2f MB/s; at 92 KB/s %.2f %% of a core%s\n",
                    on ? "8-series lines, plot on" : "8-series lines, plot off", flood.rate() / kMB,
                    100 * paced[on].cpuShare, Limited(flood.complete));
    }
    std::printf(
        "%-34s %8.3f of the rate with it off; %+.2f %% of a core at 92 KB/s "
        "(%zu rows held)\n",
        "plot on", rate[1] / std::max(rate[0], 1.0), 100 * (paced[1].cpuShare - paced[0].cpuShare),
        dialog.PlotPane() ? static_cast<size_t>(dialog.PlotPane()->Store().RowCount()) : size_t{0});
    dialog.SendCommand(0, ids::kExtPlot);
}

// The paced line in both views, in 64-byte and in 1024-byte writes.
void PacedSection(CMainDlg& dialog, ITextBox& box, int far, const Options& options,
                  const Fill& lines, const Fill& randomBytes, PacedResult (&paced)[2][2]) {
    for (const size_t writeSize : {size_t{64}, size_t{1024}}) {
        for (const bool hex : {false, true}) {
            SetView(dialog, hex);
            PressF5(dialog, box);
            PacedResult& p = paced[writeSize == 64 ? 0 : 1][hex ? 1 : 0];
            p = Paced(far, box, options.pacedS, hex ? 3.0 : 1.0, hex ? randomBytes : lines,
                      writeSize);
            std::printf("cpu at 92 KB/s, %zu-byte writes, %s: %.2f %%  (%.1f MB in %.1f s; box %s "
                        "%.2f s after the line stopped)\n",
                        writeSize, hex ? "hex" : "text", 100.0 * p.cpuShare, p.sentMb, p.seconds,
                        p.caughtUp ? "complete" : "STILL BEHIND", p.behindS);
        }
    }
}

struct EchoResult {
    double median = 0; // write to the box's first paint after it
    double max = 0;
    double handover = 0; // write to the receive thread's hand-over to the box, median
    int samples = 0;
};

// Counts the paint events of the receive box's viewport.
class CPaintCounter final : public QObject {
public:
    std::atomic<int> paints{0};
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

// A lone byte after silence, as a keystroke's echo comes back (text view): the time from its
// write until the receive thread hands it over, and until the box paints after that. The UI
// thread spins on its own events meanwhile, without asking the box anything.
EchoResult LoneByteEcho(CMainDlg& dialog, int far, ITextBox& box) {
    SetView(dialog, false);
    PressF5(dialog, box);
    auto* area = dynamic_cast<QAbstractScrollArea*>(&box);
    CPaintCounter counter;
    if (area != nullptr) {
        area->viewport()->installEventFilter(&counter);
    }
    std::vector<double> toPaint;
    std::vector<double> toHandover;
    const std::atomic<bool> never{false};
    for (int i = 0; i < 30; ++i) {
        PumpFor(60ms);
        const std::uint64_t seq = g_state.RecvShowSeq.load();
        const int paints = counter.paints.load();
        const auto start = Clock::now();
        WriteAll(far, "k", 1, never);
        double handover = -1;
        while (Clock::now() - start < 2s) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (handover < 0 && g_state.RecvShowSeq.load() >= seq + 2) {
                handover = Seconds(Clock::now() - start) * 1000;
            }
            if (handover >= 0 && counter.paints.load() > paints) {
                toPaint.push_back(Seconds(Clock::now() - start) * 1000);
                toHandover.push_back(handover);
                break;
            }
        }
    }
    if (area != nullptr) {
        area->viewport()->removeEventFilter(&counter);
    }
    EchoResult r;
    r.samples = static_cast<int>(toPaint.size());
    r.median = bench::Median(toPaint);
    r.max = toPaint.empty() ? 0 : *std::max_element(toPaint.begin(), toPaint.end());
    r.handover = bench::Median(toHandover);
    std::printf("%-34s median %.2f ms, max %.2f ms to the box's paint; %.2f ms to the "
                "hand-over (%d bytes)\n",
                "lone byte after silence", r.median, r.max, r.handover, r.samples);
    return r;
}

// The formatter alone on 1024-byte reads of prepared input.
void PrintFormatter() {
    std::mt19937 formatRandom(2);
    int formatColumn = 0;
    auto formatLines = [&](std::vector<char>& chunk) {
        for (char& c : chunk) {
            c = ++formatColumn % 80 == 0 ? '\n' : 'x';
        }
    };
    auto formatBytes = [&](std::vector<char>& chunk) {
        for (char& c : chunk) {
            c = static_cast<char>(formatRandom());
        }
    };
    std::printf("%-34s %8.2f MB/s text, %.2f MB/s numbers\n", "formatter alone",
                FormatterRate(false, formatLines) / kMB, FormatterRate(true, formatBytes) / kMB);
}

int RunBench(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    const QString portPath =
        QDir(qEnvironmentVariable("NIVRA_PORT_DIR")).filePath(QString::fromLatin1(kPortName));
    const QString farPath = qEnvironmentVariable(kFarPath);

    // Without socat: the slave of a pty of our own is the port, its master the far end.
    int masterFd = -1;
    if (qEnvironmentVariableIntValue(kMasterMode) == 1) {
        masterFd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (masterFd < 0 || grantpt(masterFd) != 0 || unlockpt(masterFd) != 0 ||
            ptsname(masterFd) == nullptr ||
            symlink(ptsname(masterFd), QFile::encodeName(portPath).constData()) != 0) {
            std::fprintf(stderr, "no pty of our own\n");
            return 1;
        }
    }
    std::printf("receive bench (%s platform), %d floods per view, far end: %s\n",
                qPrintable(QApplication::platformName()), options.reps,
                masterFd >= 0 ? "a pty master" : "socat");
    // Raw drains before the dialog and one beside each pair of floods, with the port closed.
    std::vector<double> raws{RawDrainRate(portPath, farPath, options.rawMb, masterFd)};
    CBenchPrompts prompts;
    CMainDlg dialog(prompts);
    if (!dialog.Create()) {
        std::fprintf(stderr, "the dialog cannot be created\n");
        return 1;
    }
    dialog.show();
    PumpFor(300ms);
    const double rssShown = bench::RssMb();
    std::printf("%-34s %8.1f MB RSS\n", "dialog shown", rssShown);

    g_serialPort.Enumerate();
    const int index = g_serialPort.FindPort(portPath);
    if (index < 0) {
        std::fprintf(stderr, "the virtual port is not listed\n");
        return 1;
    }
    dialog.Serial().OnSelectPort(3000 + index);
    dialog.OnOpenClose();
    PumpFor(200ms);
    if (!g_state.PortOpen.load()) {
        std::fprintf(stderr, "the port does not open\n");
        return 1;
    }
    ITextBox& box = dialog.Box(ids::IDC_RECV);
    box.SetText(QString());
    if (options.watchWords) {
        dialog.SendCommand(0, ids::kExtWatchWords);
        std::printf("%-34s %s\n", "watch words", g_state.Extended.WatchWords ? "8" : "NOT SET");
    }

    bench::CPostedLatency probe(50);
    // Idle: port open, nothing arriving.
    {
        const double cpu0 = bench::ProcessCpuS();
        const auto start = Clock::now();
        PumpFor(3s);
        std::printf("%-34s %8.2f %% of one core\n", "idle, port open",
                    100.0 * (bench::ProcessCpuS() - cpu0) / Seconds(Clock::now() - start));
        Latency idle{&probe};
        probe.Start();
        PumpFor(1s);
        probe.Stop();
        idle.Add(probe.Take());
        std::printf("%-34s max %.2f ms, median %.2f ms (%zu posts)\n", "UI answer, idle",
                    idle.Max(), idle.Median(), idle.samples.size());
    }

    const int far = masterFd >= 0 ? masterFd : OpenRaw(farPath, false);
    if (far < 0) {
        std::fprintf(stderr, "the far end does not open\n");
        return 1;
    }
    const auto limit = std::chrono::seconds(options.phaseLimitS);
    // Answers during the floods of each view; the long capture and the floods with every
    // option on are kept apart.
    Latency textLatency{&probe};
    Latency hexLatency{&probe};
    Latency captureLatency{&probe};
    Latency optionsLatency{&probe};

    // Text: 79 characters and a line feed per line; each line shows as 80 characters.
    int column = 0;
    char letter = 'a';
    const Fill lines = [&](std::vector<char>& chunk) {
        for (char& c : chunk) {
            if (column == 79) {
                c = '\n';
                column = 0;
                letter = static_cast<char>(letter == 'z' ? 'a' : letter + 1);
            } else {
                c = column % 10 == 9 ? ' ' : letter;
                ++column;
            }
        }
    };
    // Numbers: random bytes, three characters each. Made once and taken in turn, so the far
    // end's writer costs what the raw drain's does, not a generator's call per byte.
    std::mt19937 random(1);
    std::vector<char> randomTable(4 * 1024 * 1024 + 7);
    for (char& c : randomTable) {
        c = static_cast<char>(random());
    }
    std::size_t randomAt = 0;
    const Fill randomBytes = [&](std::vector<char>& chunk) {
        for (std::size_t done = 0; done < chunk.size();) {
            const std::size_t n = std::min(chunk.size() - done, randomTable.size() - randomAt);
            std::memcpy(chunk.data() + done, randomTable.data() + randomAt, n);
            done += n;
            randomAt = (randomAt + n) % randomTable.size();
        }
    };
    // Every section ends the same way: the far end gone, the workers stopped, the port closed.
    const auto Finish = [&] {
        close(far);
        dialog.Serial().StopWorkers();
        dialog.WaitForWorkers(5000);
        dialog.OnOpenClose();
        dialog.WaitForWorkers(5000);
        return 0;
    };
    if (options.captureOnly) {
        Latency latency{&probe};
        LongCapture(dialog, box, far, options, lines, latency);
        return Finish();
    }
    if (options.plotOnly) {
        Latency latency{&probe};
        PlotSection(dialog, box, far, options, latency);
        return Finish();
    }
    if (options.pacedOnly) {
        PacedResult paced[2][2];
        PacedSection(dialog, box, far, options, lines, randomBytes, paced);
        LoneByteEcho(dialog, far, box);
        PrintFormatter();
        return Finish();
    }
    // Memory: what arriving data keeps resident, and what F5 gives back.
    SetView(dialog, false);
    RssResult textRss;
    textRss = RssGrowth(dialog, far, box, options.mb, 1.0, lines, limit, textLatency);
    std::printf("%-34s %8.2f MB RSS per MB received (%.1f MB: %.1f -> %.1f MB)%s\n",
                "RSS growth, text view", textRss.perMb(), textRss.mb, textRss.start, textRss.full,
                Limited(textRss.complete));
    std::printf("%-34s %+8.1f MB RSS against before the text (%.1f MB)\n", "after F5, text view",
                textRss.afterF5 - textRss.start, textRss.afterF5);
    SetView(dialog, true);
    RssResult hexRss;
    hexRss = RssGrowth(dialog, far, box, options.mb, 3.0, randomBytes, limit, hexLatency);
    std::printf("%-34s %8.2f MB RSS per MB received (%.1f MB: %.1f -> %.1f MB)%s\n",
                "RSS growth, hex view", hexRss.perMb(), hexRss.mb, hexRss.start, hexRss.full,
                Limited(hexRss.complete));
    std::printf("%-34s %+8.1f MB RSS against before the numbers (%.1f MB)\n", "after F5, hex view",
                hexRss.afterF5 - hexRss.start, hexRss.afterF5);

    // Rates: each flood into an emptied box.
    std::vector<double> textRates;
    std::vector<double> hexRates;
    std::vector<double> textCpu;
    std::vector<double> hexCpu;
    for (int rep = 0; rep < options.reps; ++rep) {
        if (rep > 0) {
            dialog.OnOpenClose();
            dialog.WaitForWorkers(5000);
            PumpFor(200ms);
            raws.push_back(g_state.PortOpen.load()
                               ? 0.0
                               : RawDrainRate(portPath, farPath, options.rawMb, masterFd));
            dialog.OnOpenClose();
            PumpFor(200ms);
            if (!g_state.PortOpen.load()) {
                std::fprintf(stderr, "the port does not open again\n");
                return 1;
            }
        }
        SetView(dialog, false);
        PressF5(dialog, box);
        const FloodResult t = Flood(far, box, static_cast<size_t>(options.textMb * kMB), 1.0, lines,
                                    limit, textLatency);
        std::printf("%-34s %8.2f MB/s = %.3f of the drain beside it, %.3f CPU s per MB%s\n",
                    ("text view, flood " + std::to_string(rep + 1)).c_str(), t.rate() / kMB,
                    t.rate() / raws.back(), t.cpu / std::max(t.bytes / kMB, 1e-9),
                    Limited(t.complete));
        textRates.push_back(t.rate());
        textCpu.push_back(t.cpu / std::max(t.bytes / kMB, 1e-9));

        SetView(dialog, true);
        PressF5(dialog, box);
        const FloodResult h = Flood(far, box, static_cast<size_t>(options.hexMb * kMB), 3.0,
                                    randomBytes, limit, hexLatency);
        std::printf("%-34s %8.2f MB/s = %.3f of the drain beside it, %.3f CPU s per MB%s\n",
                    ("hex view, flood " + std::to_string(rep + 1)).c_str(), h.rate() / kMB,
                    h.rate() / raws.back(), h.cpu / std::max(h.bytes / kMB, 1e-9),
                    Limited(h.complete));
        hexRates.push_back(h.rate());
        hexCpu.push_back(h.cpu / std::max(h.bytes / kMB, 1e-9));
    }
    for (const bool hex : {false, true}) {
        SetView(dialog, hex);
        PressF5(dialog, box);
        LatencyFlood(far, box, options.latencyS, hex ? 3.0 : 1.0, hex ? randomBytes : lines,
                     hex ? hexLatency : textLatency);
    }
    PressF5(dialog, box);
    const double raw = bench::Median(raws);
    std::printf("%-34s %8.2f MB/s (median of %zu drains of %.0f MB, %.2f to %.2f)\n",
                "raw pty drain", raw / kMB, raws.size(), options.rawMb,
                *std::min_element(raws.begin(), raws.end()) / kMB,
                *std::max_element(raws.begin(), raws.end()) / kMB);
    const double textRatio = bench::Median(textRates) / raw;
    const double hexRatio = bench::Median(hexRates) / raw;
    std::printf("%-34s %8.3f of raw (median %.2f MB/s, %.0f MB floods), %.3f CPU s per MB\n",
                "receive + display, text view", textRatio, bench::Median(textRates) / kMB,
                options.textMb, bench::Median(textCpu));
    std::printf("%-34s %8.3f of raw (median %.2f MB/s, %.0f MB floods), %.3f CPU s per MB\n",
                "receive + display, hex view", hexRatio, bench::Median(hexRates) / kMB,
                options.hexMb, bench::Median(hexCpu));
    std::printf("%-34s max %.1f ms, p99 %.1f ms, median %.1f ms (%zu posts, every 50 ms; "
                "the floods above and one of %d s)\n",
                "UI answer during floods, text", textLatency.Max(), textLatency.P99(),
                textLatency.Median(), textLatency.samples.size(), options.latencyS);
    std::printf("%-34s max %.1f ms, p99 %.1f ms, median %.1f ms (%zu posts, every 50 ms; "
                "the floods above and one of %d s)\n",
                "UI answer during floods, hex", hexLatency.Max(), hexLatency.P99(),
                hexLatency.Median(), hexLatency.samples.size(), options.latencyS);

    // A real line: 92 KB/s.
    PacedResult paced[2][2]; // [64-byte writes, 1024-byte writes][text, hex]
    PacedSection(dialog, box, far, options, lines, randomBytes, paced);
    const EchoResult echo = LoneByteEcho(dialog, far, box);

    Capture capture;
    if (options.gb) {
        capture = LongCapture(dialog, box, far, options, lines, captureLatency);
    }

    PrintFormatter();

    ExtendedFloods(dialog, box, far, options, lines, randomBytes, raw, bench::Median(textRates),
                   bench::Median(hexRates), optionsLatency);

    std::printf("\nsummary                                   text view    hex view     target\n");
    std::printf("receive + display / raw drain           %9.3f   %9.3f     >= 0.5\n", textRatio,
                hexRatio);
    std::printf("CPU at 92 KB/s, 64-byte writes, %%      %9.2f   %9.2f     <= 1.5\n",
                100.0 * paced[0][0].cpuShare, 100.0 * paced[0][1].cpuShare);
    std::printf("CPU at 92 KB/s, 1024-byte writes, %%    %9.2f   %9.2f     <= 0.8\n",
                100.0 * paced[1][0].cpuShare, 100.0 * paced[1][1].cpuShare);
    std::printf(
        "lone byte to the box's paint, ms        %9.2f  (max %.2f, hand-over %.2f; %d bytes)\n",
        echo.median, echo.max, echo.handover, echo.samples);
    std::printf("RSS growth, MB per MB received          %9.2f   %9.2f     <= 1.5 text, <= 3.5 hex"
                "  (%.0f MB)\n",
                textRss.perMb(), hexRss.perMb(), options.mb);
    std::printf("RSS after F5 - before, MB               %+9.1f   %+9.1f     within 20\n",
                textRss.afterF5 - textRss.start, hexRss.afterF5 - hexRss.start);
    std::printf("UI answer during floods, max ms         %9.1f   %9.1f     <= 20\n",
                textLatency.Max(), hexLatency.Max());
    std::printf("UI answer during floods, p99 ms         %9.1f   %9.1f\n", textLatency.P99(),
                hexLatency.P99());
    if (capture.run) {
        std::printf("long capture: %.0f of %.0f MB, peak RSS %.1f MB%s (target < 300 MB for "
                    "1 GB), unlinked files %.1f MB on disk, after F5 %+.1f MB RSS, F5 returned "
                    "in %.1f ms\n",
                    capture.flood.bytes / kMB, options.gbMb, capture.peak,
                    capture.flood.stopped ? " STOPPED at the RSS limit" : "",
                    capture.files.onDisk / kMB, capture.afterF5 - capture.start,
                    capture.f5ReturnMs);
    } else {
        std::printf("long capture: not run (--gb)\n");
    }
    std::fflush(stdout);

    return Finish();
}

} // namespace

// The child inherits the mark, so it goes straight to the measurements and does not launch another
// process.
int main(int argc, char** argv) {
    if (!getenv(kChildMark)) {
        return LaunchChild(argv);
    }
    return RunBench(argc, argv);
}
