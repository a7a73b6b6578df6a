// Receive path figures: the real main dialog (offscreen, or on $DISPLAY when set) on a socat
// pty pair, fed from the far end as fast as the program drains it.
//
//   recv_bench [--text-mb=50] [--hex-mb=4] [--raw-mb=64] [--phase-limit-s=180]
//
// Prints the sustained receive rates in text mode (80-character lines) and number mode
// (random bytes), each beside the raw drain rate of the same pty pair in the same run, the CPU
// seconds per MB, the resident size after 10 MB and 50 MB of text, the idle CPU with the port
// open, and the UI thread's answer time to posted events while data floods.
#include "app/CMainDlg.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "display/CDisplayController.h"
#include "display/CReceiveLog.h"
#include "display/ReceiveFormatter.h"
#include "platform/model/ITextBox.h"
#include "platform/ui/IPrompts.h"
#include "serial/CSerialController.h"
#include "serial/CSerialPort.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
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
#include <mutex>
#include <poll.h>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr double kMB = 1024.0 * 1024.0;
constexpr char kChildMark[] = "NIVRA_RECV_BENCH_CHILD";
constexpr char kSocatPid[] = "NIVRA_RECV_BENCH_SOCAT";
constexpr char kFarPath[] = "NIVRA_RECV_BENCH_FAR";
constexpr char kPortName[] = "ttyBench0";

struct Options {
    double textMb = 50;
    double hexMb = 4;
    double rawMb = 64;
    int phaseLimitS = 180;
};

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* key) -> const char* {
            const std::string k = std::string("--") + key + "=";
            return a.rfind(k, 0) == 0 ? argv[i] + k.size() : nullptr;
        };
        if (const char* v = value("text-mb")) {
            o.textMb = std::atof(v);
        } else if (const char* v = value("hex-mb")) {
            o.hexMb = std::atof(v);
        } else if (const char* v = value("raw-mb")) {
            o.rawMb = std::atof(v);
        } else if (const char* v = value("phase-limit-s")) {
            o.phaseLimitS = std::atoi(v);
        }
    }
    return o;
}

double CpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double RssMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return -1;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

bool MakeRaw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        return false;
    }
    cfmakeraw(&t);
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

int OpenRaw(const QString& path, bool nonBlocking) {
    const int fd = open(QFile::encodeName(path).constData(),
                        O_RDWR | O_NOCTTY | O_CLOEXEC | (nonBlocking ? O_NONBLOCK : 0));
    if (fd >= 0) {
        MakeRaw(fd);
    }
    return fd;
}

// Writes everything, blocking; false when the line went away or stop was asked for.
bool WriteAll(int fd, const char* data, size_t size, const std::atomic<bool>& stop) {
    while (size > 0 && !stop.load()) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                poll(&p, 1, 50);
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return size == 0;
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
    pid_t socat = -1;
    if (posix_spawnp(&socat, "socat", nullptr, nullptr, socatArgv, environ) != 0) {
        std::fprintf(stderr, "socat cannot be started\n");
        return 1;
    }
    for (int i = 0;
         i < 500 && (access(portLink.c_str(), F_OK) != 0 || access(farLink.c_str(), F_OK) != 0);
         ++i) {
        std::this_thread::sleep_for(10ms);
    }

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
    kill(socat, SIGTERM);
    waitpid(socat, nullptr, 0);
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
};

// Posts an event to the UI thread every 10 ms from its own thread and records how long each
// took to be handled.
class CLatencyProbe : public QObject {
public:
    void Start() {
        m_stop = false;
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                m_posted.store(Clock::now().time_since_epoch().count());
                QCoreApplication::postEvent(this, new QEvent(QEvent::User));
                std::this_thread::sleep_for(10ms);
            }
        });
    }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        QCoreApplication::removePostedEvents(this);
    }
    void Reset() {
        std::lock_guard lock(m_mutex);
        m_samples.clear();
    }
    // max and average in ms
    std::pair<double, double> Figures() {
        std::lock_guard lock(m_mutex);
        double max = 0;
        double sum = 0;
        for (double s : m_samples) {
            max = std::max(max, s);
            sum += s;
        }
        return {max, m_samples.empty() ? 0.0 : sum / static_cast<double>(m_samples.size())};
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) {
            return QObject::event(e);
        }
        const auto posted = Clock::time_point(Clock::duration(m_posted.load()));
        std::lock_guard lock(m_mutex);
        m_samples.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - posted).count());
        return true;
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{true};
    std::atomic<Clock::rep> m_posted{0};
    std::mutex m_mutex;
    std::vector<double> m_samples;
};

// Runs the UI thread's own event loop (blocking in it like the program does) until the
// condition, checked every 20 ms, holds or the limit passes.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QEventLoop loop;
    bool met = done();
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            met = true;
            loop.quit();
        }
    });
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    if (!met) {
        check.start(20);
        loop.exec();
    }
    return met;
}

void PumpFor(std::chrono::milliseconds span) {
    PumpUntil([] { return false; }, span);
}

// Raw drain rate of the pair: a plain poll-and-read loop (1024 bytes per read, as the
// receive thread reads) against a writer that keeps the line full.
double RawDrainRate(const QString& portPath, const QString& farPath, double mb) {
    const int port = OpenRaw(portPath, true);
    const int far = OpenRaw(farPath, false);
    if (port < 0 || far < 0) {
        return 0;
    }
    const size_t total = static_cast<size_t>(mb * kMB);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        std::vector<char> chunk(4096, 'r');
        for (size_t sent = 0; sent < total && !stop.load(); sent += chunk.size()) {
            if (!WriteAll(far, chunk.data(), std::min(chunk.size(), total - sent), stop)) {
                break;
            }
        }
    });
    char buffer[1024];
    size_t got = 0;
    const auto start = Clock::now();
    while (got < total && Clock::now() - start < 60s) {
        pollfd p{port, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) {
            continue;
        }
        const ssize_t n = read(port, buffer, sizeof buffer);
        if (n > 0) {
            got += static_cast<size_t>(n);
        }
    }
    const double seconds = Seconds(Clock::now() - start);
    stop = true;
    writer.join();
    close(port);
    close(far);
    return static_cast<double>(got) / seconds;
}

// The formatter alone on 1024-byte reads: what the receive path costs without the box.
double FormatterRate(bool numberMode, const std::function<void(std::vector<char>&)>& fill) {
    std::vector<char> read(1024);
    CReceiveFormatter formatter;
    qsizetype chars = 0;
    const auto start = Clock::now();
    size_t bytes = 0;
    while (Clock::now() - start < 1s) {
        fill(read);
        chars += formatter.Format(QByteArrayView(read.data(), read.size()), numberMode).text.size();
        bytes += read.size();
    }
    const double seconds = Seconds(Clock::now() - start);
    return chars > 0 ? static_cast<double>(bytes) / seconds : 0;
}

struct FloodResult {
    bool complete = false;
    double bytes = 0;
    double seconds = 0;
    double cpu = 0; // the program's CPU seconds (the feeding thread excluded)
    double latencyMax = 0;
    double latencyAvg = 0;
    double rate() const { return seconds > 0 ? bytes / seconds : 0; }
};

// Feeds the far end with bytes from the generator until `bytes` went out and waits until the
// receive box holds `expectedChars` more characters than at the start.
FloodResult Flood(int far, ITextBox& box, size_t bytes, qsizetype expectedChars,
                  const std::function<void(std::vector<char>&)>& fill, CLatencyProbe& probe,
                  std::chrono::seconds limit) {
    FloodResult r;
    const int startLength = box.GetTextLength();
    std::atomic<bool> stop{false};
    std::atomic<double> writerCpu{0};
    probe.Reset();
    probe.Start();
    const double cpu0 = CpuSeconds(RUSAGE_SELF);
    const auto start = Clock::now();
    std::thread writer([&] {
        const double own0 = CpuSeconds(RUSAGE_THREAD);
        std::vector<char> chunk(4000);
        for (size_t sent = 0; sent < bytes && !stop.load(); sent += chunk.size()) {
            fill(chunk);
            if (!WriteAll(far, chunk.data(), std::min(chunk.size(), bytes - sent), stop)) {
                break;
            }
        }
        writerCpu = CpuSeconds(RUSAGE_THREAD) - own0;
    });
    r.complete =
        PumpUntil([&] { return box.GetTextLength() - startLength >= expectedChars; }, limit);
    r.seconds = Seconds(Clock::now() - start);
    stop = true;
    writer.join();
    probe.Stop();
    r.cpu = CpuSeconds(RUSAGE_SELF) - cpu0 - writerCpu.load();
    r.bytes = static_cast<double>(box.GetTextLength() - startLength) *
              (static_cast<double>(bytes) / static_cast<double>(expectedChars));
    std::tie(r.latencyMax, r.latencyAvg) = probe.Figures();
    return r;
}

void PrintFlood(const char* name, const FloodResult& r, double raw) {
    std::printf("%-24s %8.2f MB/s  = %.3f of raw  %s\n", name, r.rate() / kMB,
                raw > 0 ? r.rate() / raw : 0.0, r.complete ? "" : "(phase limit reached)");
    std::printf("%-24s %8.3f CPU s per MB\n", "", r.bytes > 0 ? r.cpu / (r.bytes / kMB) : 0.0);
    std::printf("%-24s UI answer while flooding: max %.1f ms, avg %.2f ms\n", "", r.latencyMax,
                r.latencyAvg);
}

int RunBench(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    const QString portPath =
        QDir(qEnvironmentVariable("NIVRA_PORT_DIR")).filePath(QString::fromLatin1(kPortName));
    const QString farPath = qEnvironmentVariable(kFarPath);

    std::printf("receive bench (%s platform)\n", qPrintable(QApplication::platformName()));
    const double raw = RawDrainRate(portPath, farPath, options.rawMb);
    std::printf("%-24s %8.2f MB/s\n", "raw pty drain", raw / kMB);

    CBenchPrompts prompts;
    CMainDlg dialog(prompts);
    if (!dialog.Create()) {
        std::fprintf(stderr, "the dialog cannot be created\n");
        return 1;
    }
    dialog.show();
    PumpFor(300ms);
    std::printf("%-24s %8.1f MB RSS\n", "dialog shown", RssMb());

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

    // Idle: port open, nothing arriving.
    {
        const double cpu0 = CpuSeconds(RUSAGE_SELF);
        const auto start = Clock::now();
        PumpFor(3s);
        const double seconds = Seconds(Clock::now() - start);
        std::printf("%-24s %8.2f %% of one core\n", "idle, port open",
                    100.0 * (CpuSeconds(RUSAGE_SELF) - cpu0) / seconds);
    }

    const int far = OpenRaw(farPath, false);
    if (far < 0) {
        std::fprintf(stderr, "the far end does not open\n");
        return 1;
    }
    CLatencyProbe probe;
    const auto limit = std::chrono::seconds(options.phaseLimitS);

    // Text: 79 characters and a line feed per line; each line shows as 80 characters.
    int column = 0;
    char letter = 'a';
    auto lines = [&](std::vector<char>& chunk) {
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
    const double firstMb = std::min(10.0, options.textMb);
    const auto firstBytes = static_cast<size_t>(firstMb * kMB);
    const FloodResult text1 =
        Flood(far, box, firstBytes, static_cast<qsizetype>(firstBytes), lines, probe, limit);
    char label[64];
    std::snprintf(label, sizeof label, "text, first %.1f MB", firstMb);
    PrintFlood(label, text1, raw);
    std::printf("%-24s %8.1f MB RSS after %.1f MB of text\n", "", RssMb(), firstMb);
    if (options.textMb > firstMb) {
        const auto restBytes = static_cast<size_t>((options.textMb - firstMb) * kMB);
        const FloodResult text2 =
            Flood(far, box, restBytes, static_cast<qsizetype>(restBytes), lines, probe, limit);
        PrintFlood("text, the rest", text2, raw);
        std::printf("%-24s %8.1f MB RSS after %.1f MB of text\n", "", RssMb(), options.textMb);
    }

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
    std::printf("%-24s %8.2f MB/s text, %.2f MB/s numbers\n", "formatter alone",
                FormatterRate(false, formatLines) / kMB, FormatterRate(true, formatBytes) / kMB);

    // Numbers: random bytes, three characters each.
    dialog.Display().ToggleRecvView();
    box.SetText(QString());
    PumpFor(300ms);
    std::mt19937 random(1);
    auto randomBytes = [&](std::vector<char>& chunk) {
        for (char& c : chunk) {
            c = static_cast<char>(random());
        }
    };
    const auto hexBytes = static_cast<size_t>(options.hexMb * kMB);
    const FloodResult hex =
        Flood(far, box, hexBytes, static_cast<qsizetype>(hexBytes) * 3, randomBytes, probe, limit);
    PrintFlood("numbers, random bytes", hex, raw);
    std::printf("%-24s %8.1f MB RSS with %.1f MB shown as numbers\n", "", RssMb(), options.hexMb);

    // Every extended option on (UTF-8, escape sequences applied, timestamps, lines of 16 in the
    // hex view, the continuous log), the same floods again: each 80-byte line shows with a
    // 15-character timestamp; each 16 bytes as a 76-character line and its timestamp (the
    // stream of numbers gets a timestamp only after a gap, so at least 3 characters a byte).
    {
        // NIVRA_BENCH_OPTIONS picks some of them (utf8,ansi,stamps,lines,log) to find
        // what costs; unset means all.
        const QString pick = qEnvironmentVariable("NIVRA_BENCH_OPTIONS",
                                                  QStringLiteral("utf8,ansi,stamps,lines,log"));
        ExtendedOptions& x = g_state.Extended;
        x.Encoding = pick.contains(QLatin1String("utf8")) ? 1 : 0;
        x.Ansi = pick.contains(QLatin1String("ansi")) ? 2 : 0;
        x.Timestamps = pick.contains(QLatin1String("stamps"));
        x.HexLayout = pick.contains(QLatin1String("lines")) ? 1 : 0;
        const bool logOn = pick.contains(QLatin1String("log"));
        const QString logDir = qEnvironmentVariable("XDG_CONFIG_HOME");
        CReceiveLog& log = dialog.Serial().ReceiveLog();
        if (logOn) {
            log.Start(logDir + QStringLiteral("/bench.log"), LogKind::Text);
        }
        const int stampChars = x.Timestamps ? 15 : 0;
        dialog.Display().ToggleRecvView();
        box.SetText(QString());
        PumpFor(300ms);
        const FloodResult textOn =
            Flood(far, box, firstBytes, static_cast<qsizetype>(firstBytes / 80 * (80 + stampChars)),
                  lines, probe, limit);
        PrintFlood("text, all options on", textOn, raw);
        std::printf("%-24s %8.3f of the text rate without them\n", "",
                    text1.rate() > 0 ? textOn.rate() / text1.rate() : 0.0);
        log.Stop();
        if (logOn) {
            log.Start(logDir + QStringLiteral("/bench.bin"), LogKind::Raw);
        }
        dialog.Display().ToggleRecvView();
        box.SetText(QString());
        PumpFor(300ms);
        const FloodResult hexOn =
            Flood(far, box, hexBytes,
                  x.HexLayout ? static_cast<qsizetype>(hexBytes / 16 * (76 + stampChars))
                              : static_cast<qsizetype>(hexBytes) * 3,
                  randomBytes, probe, limit);
        PrintFlood("numbers, all options on", hexOn, raw);
        std::printf("%-24s %8.3f of the numbers rate without them\n", "",
                    hex.rate() > 0 ? hexOn.rate() / hex.rate() : 0.0);
        log.Stop();
    }

    close(far);
    dialog.Serial().StopWorkers();
    dialog.WaitForWorkers(5000);
    dialog.OnOpenClose();
    dialog.WaitForWorkers(5000);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (!getenv(kChildMark)) {
        return LaunchChild(argv);
    }
    return RunBench(argc, argv);
}
