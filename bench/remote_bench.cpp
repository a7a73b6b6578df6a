// Network ports against a local pty, side by side in one run: receive + display in the real
// dialog (offscreen) over a socat pty pair, over tcp:// (socat's TCP listener in front of a
// pty) and over rfc2217:// (ser2net serving a pty), in text and in hex view; and the CPU the
// sending thread spends on a file-send-like stream (one byte per write, as the file send
// writes) over the pty and over RFC 2217. Prints figures and ratios; asserts nothing.
//
//   remote_bench [--text-mb=8] [--hex-mb=2] [--send-mb=10]
#include "RecvRig.h"
#include "app/CMainDlg.h"
#include "app/CommandLine.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "platform/ui/IPrompts.h"
#include "serial/CSerialController.h"
#include "serial/CSerialPort.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using namespace recvbench;

// Answers every prompt as a user closing it would.
class CBenchPromptsForRemote final : public IPrompts {
public:
    // Picks the refusing answer that the button set offers: Ok when it is the only button, No for
    // YesNo, Cancel for the rest. It returns at once, so no prompt can block the run.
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

// Stream sizes in megabytes; each is multiplied by kMB and cut to a whole byte count where it is
// used.
struct Options {
    double textMb = 8;
    double hexMb = 2;
    double sendMb = 10;
};

// Later arguments override earlier ones and unknown ones are ignored. The numbers go through atof,
// so text that is not a number becomes 0.
Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Returns the text after the equals sign, or null when the argument is another option. For
        // "--text-mb=4" the prefix is 10 characters long and the result points at "4" inside argv,
        // so nothing is copied.
        auto value = [&](const char* name) -> const char* {
            const std::string prefix = std::string("--") + name + "=";
            return arg.rfind(prefix, 0) == 0 ? argv[i] + prefix.size() : nullptr;
        };
        if (const char* v = value("text-mb")) {
            o.textMb = std::atof(v);
        } else if (const char* v = value("hex-mb")) {
            o.hexMb = std::atof(v);
        } else if (const char* v = value("send-mb")) {
            o.sendMb = std::atof(v);
        }
    }
    return o;
}

// A child process, ended with SIGTERM and reaped.
class CProcess {
public:
    // The program is looked up in PATH and its output is discarded. A failed start is not reported
    // here; it only leaves m_pid at -1. The list must hold at least the program name.
    explicit CProcess(const std::vector<std::string>& argv) {
        std::vector<char*> raw;
        // The pointers borrow from argv's strings, which only have to live until posix_spawnp
        // returns.
        for (const std::string& a : argv) {
            raw.push_back(const_cast<char*>(a.c_str()));
        }
        raw.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, raw[0], &actions, nullptr, raw.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CProcess() {
        // The guard matters: kill with a pid of -1 would signal every process this user may
        // signal.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;

private:
    // Stays -1 when no child was started.
    pid_t m_pid = -1;
};

// Tests the condition before the first sleep, so a condition that already holds costs nothing. It
// sleeps between tests and runs no Qt events, so it suits conditions that other processes or
// threads fulfil.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Binds to port 0 on the loopback address, which makes the kernel pick a free port, and reads the
// choice back with getsockname. The socket is closed before returning so that the child process
// can bind the same number.
std::uint16_t FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    close(s);
    return ntohs(a.sin_port);
}

// A socat pty pair under dir: <dir>/<name> (the port) and <dir>/<name>.far (the board).
std::unique_ptr<CProcess> PtyPair(const QString& dir, const char* name) {
    const std::string port = (dir + "/" + name).toStdString();
    auto pair = std::make_unique<CProcess>(std::vector<std::string>{
        "socat", "pty,raw,echo=0,link=" + port, "pty,raw,echo=0,link=" + port + ".far"});
    // The links are made by socat after it starts. access follows a link, so this waits until both
    // ptys behind the links exist. The process is returned even if the wait times out.
    WaitFor([&] {
        return access(port.c_str(), F_OK) == 0 && access((port + ".far").c_str(), F_OK) == 0;
    });
    return pair;
}

struct Route {
    const char* name;
    QString port; // what the dialog opens
    QString far;  // where the board writes
};

// Opens the route's port in the dialog as the command line would and waits for the line.
bool OpenRoute(CMainDlg& dialog, const Route& route) {
    // OnOpenClose is a toggle, so a port still open from the previous route has to be closed
    // first, or the call below would close it instead of opening the new one.
    if (g_state.PortOpen) {
        dialog.OnOpenClose();
    }
    CommandLineRequest request;
    request.port = route.port;
    dialog.Serial().ApplyCommandLine(request);
    dialog.OnOpenClose();
    // A local port is ready as soon as it is open. A remote one can be open while its link is
    // still being made, hence the further wait for Connected.
    return g_state.PortOpen &&
           PumpUntil(
               [] {
                   return !g_serialPort.IsRemote() ||
                          g_serialPort.Net().State() == CNetPort::Link::Connected;
               },
               10s);
}

void SetView(CMainDlg& dialog, bool hex) {
    // The command flips the view, so it is sent only when the current view differs from the wanted
    // one.
    if (g_state.RecvHexView.load() != hex) {
        dialog.SendCommand(0, ids::IDC_VIEW_MODE);
        PumpFor(100ms);
    }
}

// The CPU of a thread writing bytes one call each, as the file send writes, until the board
// has them all.
double OneByteSendCpu(const Route& route, double mb, double& seconds) {
    // Uses its own port object rather than the dialog's, so display work is not part of the
    // figure. Returns -1 if the port does not open or the link does not come up; seconds is then
    // left untouched.
    CSerialPort port;
    if (!port.Open(route.port, 115200, 8, 0, 0, 0)) {
        return -1;
    }
    if (port.IsRemote() && !WaitFor([&] {
            port.WaitForInput(10);
            return port.Net().State() == CNetPort::Link::Connected;
        })) {
        return -1;
    }
    const int far = OpenRaw(route.far, true);
    const auto total = static_cast<size_t>(mb * kMB);
    std::atomic<size_t> got{0};
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        std::vector<char> buffer(65536);
        while (!stop.load() && got.load() < total) {
            // The 20 ms timeout lets the loop notice stop even when no more bytes arrive.
            pollfd p{far, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) {
                const ssize_t n = read(far, buffer.data(), buffer.size());
                if (n > 0) {
                    got += static_cast<size_t>(n);
                }
            }
        }
    });
    // The receive side runs as in the program: it takes the server's answers.
    std::thread receiver([&] {
        char buffer[1024];
        while (!stop.load()) {
            if (port.WaitForInput(50) > 0) {
                port.Read(buffer, sizeof buffer);
            }
        }
    });
    double cpu = 0;
    const auto start = Clock::now();
    std::thread sender([&] {
        // The clock is per thread, so both readings have to be taken inside the sender. The result
        // is read only after join, which makes the plain double safe to share.
        const double cpu0 = bench::ThreadCpuS();
        // The fixed seed gives every route the same bytes. They include 0xFF, about one in 256,
        // which telnet has to send doubled, so the RFC 2217 route carries its escaping cost here.
        std::mt19937 gen(7);
        for (size_t i = 0; i < total; ++i) {
            const char byte = static_cast<char>(gen() & 0xFF);
            port.Write(&byte, 1);
        }
        cpu = bench::ThreadCpuS() - cpu0;
    });
    sender.join();
    // The elapsed time runs until the board has the last byte, not just until the last write
    // returns, and is capped by this 120 s limit.
    WaitFor([&] { return got.load() >= total; }, 120s);
    seconds = Seconds(Clock::now() - start);
    // Both helper threads use far or port, so they are stopped and joined before either is closed.
    stop = true;
    reader.join();
    receiver.join();
    close(far);
    port.Close();
    return cpu;
}

int Run(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    // The directories are declared before the child processes, so on return the children are ended
    // first and their files removed after.
    QTemporaryDir ports;
    QTemporaryDir config;
    // The environment is set before QApplication is constructed, because Qt picks its platform
    // there. Only QT_QPA_PLATFORM keeps a value the caller has already set.
    setenv("NIVRA_PORT_DIR", ports.path().toLocal8Bit().constData(), 1);
    setenv("NIVRA_SYSTEM_PORTS", "0", 1);
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    // Three boards: a local pty, a pty behind socat's TCP listener, a pty behind ser2net.
    QTemporaryDir boards;
    auto local = PtyPair(ports.path(), "local");
    auto served = PtyPair(boards.path(), "served");
    const std::uint16_t tcpPort = FreePort();
    const std::uint16_t rfcPort = FreePort();
    const QString tcpFar = boards.filePath("tcp.far");
    // With fork, socat opens a pty for each accepted connection, so tcp.far appears only once the
    // dialog has connected.
    CProcess tcp({"socat",
                  "TCP-LISTEN:" + std::to_string(tcpPort) + ",bind=127.0.0.1,reuseaddr,fork",
                  "pty,raw,echo=0,link=" + tcpFar.toStdString()});
    const QString yaml = config.filePath("ser2net.yaml");
    {
        // The inner scope closes the file, and so flushes it, before ser2net is started to read
        // it.
        QFile f(yaml);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("connection: &board\n  accepter: telnet(rfc2217),tcp,127.0.0.1,%1\n"
                               "  connector: serialdev,%2,115200n81,local\n")
                    .arg(rfcPort)
                    .arg(QFileInfo(boards.filePath("served")).symLinkTarget())
                    .toUtf8());
    }
    // With -n ser2net stays in the foreground, so the spawned pid is the server itself and the
    // SIGTERM at the end reaches it.
    CProcess ser2net({"ser2net", "-n", "-c", yaml.toStdString(), "-P",
                      config.filePath("ser2net.pid").toStdString()});
    std::this_thread::sleep_for(500ms);

    const Route routes[] = {
        {"local pty", ports.filePath("local"), ports.filePath("local.far")},
        {"tcp:// (socat)", QStringLiteral("tcp://127.0.0.1:%1").arg(tcpPort), tcpFar},
        {"rfc2217:// (ser2net)", QStringLiteral("rfc2217://127.0.0.1:%1").arg(rfcPort),
         boards.filePath("served.far")},
    };

    std::printf("network-port bench (%s platform)\n", qPrintable(QApplication::platformName()));
    CBenchPromptsForRemote prompts;
    CMainDlg dialog(prompts);
    if (!dialog.Create()) {
        std::fprintf(stderr, "the dialog cannot be created\n");
        return 1;
    }
    dialog.show();
    PumpFor(300ms);
    ITextBox& box = dialog.Box(ids::IDC_RECV);
    bench::CPostedLatency probe(50);
    Latency latency{&probe};

    int column = 0;
    // Makes 80-byte lines: 79 letters running a to z repeatedly, then a newline. The column lives
    // outside the lambda so that a line can continue across chunks.
    const Fill lines = [&](std::vector<char>& chunk) {
        for (char& c : chunk) {
            c = column == 79 ? '\n' : static_cast<char>('a' + column % 26);
            column = column == 79 ? 0 : column + 1;
        }
    };
    std::mt19937 gen(3);
    const Fill randomBytes = [&](std::vector<char>& chunk) {
        for (char& c : chunk) {
            c = static_cast<char>(gen() & 0xFF);
        }
    };

    // The local pty runs first and again last in each view; its better figure is the base.
    double rates[2][4] = {};
    for (int v = 0; v < 2; ++v) {
        const bool hex = v == 1;
        for (int step = 0; step < 4; ++step) {
            const int r = step % 3;
            const Route& route = routes[r];
            if (!OpenRoute(dialog, route)) {
                std::printf("%-22s %-4s does not open\n", route.name, hex ? "hex" : "text");
                continue;
            }
            SetView(dialog, hex);
            // Needed for the tcp route, whose far end is created only after the connection is
            // accepted.
            WaitFor([&] { return QFileInfo::exists(route.far); });
            box.SetText(QString());
            PumpFor(200ms);
            const int far = OpenRaw(route.far, false);
            const double mb = hex ? options.hexMb : options.textMb;
            // Each flood starts at the beginning of a line, whatever the previous one left behind.
            column = 0;
            const FloodResult f = Flood(far, box, static_cast<size_t>(mb * kMB), hex ? 3.0 : 1.0,
                                        hex ? randomBytes : lines, 120s, latency);
            close(far);
            rates[v][step] = f.rate();
            std::printf("%-22s %-4s %8.2f MB/s shown%s\n", route.name, hex ? "hex" : "text",
                        f.rate() / kMB, f.complete ? "" : " (phase limit)");
        }
        // With local runs of 8 and 10 MB/s the base is 10, so a remote route at 9 MB/s prints
        // 0.90. If neither local run gave a rate, 0 is printed instead of dividing by zero.
        const double base = std::max(rates[v][0], rates[v][3]);
        for (int r = 1; r < 3; ++r) {
            std::printf("%-22s %-4s %8.2f of the local pty (target >= 0.9)\n", routes[r].name,
                        hex ? "hex" : "text", base > 0 ? rates[v][r] / base : 0);
        }
    }
    // The dialog lets go of its port before the send test opens the routes itself.
    if (g_state.PortOpen) {
        dialog.OnOpenClose();
    }

    double cpu[3] = {};
    // Only the local pty and RFC 2217 are compared, so cpu[1] stays 0 and is not read.
    for (int r : {0, 2}) {
        double seconds = 0;
        cpu[r] = OneByteSendCpu(routes[r], options.sendMb, seconds);
        std::printf("%-22s send %.0f MB one byte per write: %.2f s CPU of the sender, %.2f s\n",
                    routes[r].name, options.sendMb, cpu[r], seconds);
    }
    // Skips the comparison when the local run failed (-1) or measured nothing. For example, 1.1 s
    // against 1.0 s prints +10.0 %.
    if (cpu[0] > 0) {
        std::printf("%-22s send CPU %+.1f %% against the local pty (target <= +10 %%)\n",
                    routes[2].name, 100.0 * (cpu[2] / cpu[0] - 1));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return Run(argc, argv);
}
