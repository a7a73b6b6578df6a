// Throughput of the text and hex senders through a socat pty pair, as a ratio to raw writes
// on the same pty in the same run. Delay mode 2100 (one pass, no pauses).
#include <QStringList>

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "send/SendCommands.h"
#include "send/WindowTitle.h"
#include "serial/CSerialPort.h"

#include <QCoreApplication>
#include <QDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Times raw writes on a CSerialPort and then the program's text and hex send commands, all through
// one open near end of a socat pair. The commands run against a small dialog host whose boxes are
// plain strings with a line index, so no window is needed. Every measurement creates its own
// reader thread on the far end and lasts until 1 MiB has come out there or 60 s have passed. The
// measurements must not overlap, since two readers on the same end would share the bytes between
// them.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A box whose lines are its CR-separated paragraphs, indexed once per SetText.
class CLineBox : public ITextBox {
public:
    // Rebuilds the index from scratch. It begins with 0, so even an empty text has one line;
    // "ab\rcd" gives the starts 0 and 3.
    void SetText(const QString& text) override {
        std::lock_guard lock(m_mutex);
        m_text = text;
        m_starts.assign(1, 0);
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\r') {
                m_starts.push_back(static_cast<int>(i + 1));
            }
        }
    }
    QString GetText() override {
        std::lock_guard lock(m_mutex);
        return m_text;
    }
    int GetTextLength() override {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_text.size());
    }
    int GetLineCount() override {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_starts.size());
    }
    int LineIndex(int line) override {
        std::lock_guard lock(m_mutex);
        return line >= 0 && line < static_cast<int>(m_starts.size()) ? m_starts[line] : -1;
    }
    int LineLength(int charIndex) override {
        std::lock_guard lock(m_mutex);
        const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), charIndex);
        const int line = static_cast<int>(it - m_starts.begin()) - 1;
        return EndOf(line) - m_starts[line];
    }
    // Needs a line number within range, unlike LineIndex, which answers -1 for others.
    QString GetLine(int line) override {
        std::lock_guard lock(m_mutex);
        return m_text.mid(m_starts[line], EndOf(line) - m_starts[line]);
    }
    // Selection, editing and formatting have no effect in this box; its text changes through
    // SetText alone.
    void SetSel(int, int) override {}
    TextRange GetSel() override { return {}; }
    void ReplaceSel(const QString&, bool) override {}
    QString GetTextRange(int start, int end) override { return m_text.mid(start, end - start); }
    void AppendText(const QString&, bool) override {}
    int LineFromChar(int) override { return 0; }
    void SetCharFormat(const CharFormat&, FormatScope) override {}
    void SetBackground(std::optional<COLORREF>) override {}
    void Scroll(ScrollAction) override {}
    void Paste() override {}
    void Clear() override {}

private:
    // The end leaves out the CR: the next line's start less one, or the text's end for the last
    // line. Callers already hold m_mutex, which must not be locked a second time here.
    int EndOf(int line) const {
        return line + 1 < static_cast<int>(m_starts.size()) ? m_starts[line + 1] - 1
                                                            : static_cast<int>(m_text.size());
    }
    std::mutex m_mutex;
    QString m_text;
    std::vector<int> m_starts{0};
};

class CBenchHost : public IDialogHost {
public:
    // The host refers to the caller's state, which must outlive it. Just these four boxes exist,
    // and Box throws for any other id.
    CBenchHost(AppState& state) : m_state(state) {
        for (int id : {ids::IDC_TEXT_INPUT, ids::IDC_HEX_INPUT, ids::IDC_DELAY, ids::IDC_RECV}) {
            m_boxes[id] = std::make_unique<CLineBox>();
        }
    }
    ITextBox& Box(int id) override { return *m_boxes.at(id); }
    void RefreshDialog() override {}
    // What the dialog does per progress step, minus showing it.
    void UpdateTitle() override { m_title = ApplyTitleState(m_state, Box(ids::IDC_DELAY), false); }
    void OnOpenClose() override {}
    CManualResetEvent& CancelSendEvent() override { return m_cancel; }
    QString m_title;

private:
    AppState& m_state;
    CManualResetEvent m_cancel;
    std::map<int, std::unique_ptr<CLineBox>> m_boxes;
};

struct Socat {
    std::string dir, near, far;
    pid_t pid = -1;
    bool Start() {
        char pattern[] = "/tmp/nivra-bench-XXXXXX";
        if (!mkdtemp(pattern)) {
            return false;
        }
        dir = pattern;
        near = dir + "/near";
        far = dir + "/far";
        const std::string a = "pty,raw,echo=0,link=" + near, b = "pty,raw,echo=0,link=" + far;
        const char* argv[] = {"socat", a.c_str(), b.c_str(), nullptr};
        if (posix_spawnp(&pid, "socat", nullptr, nullptr, const_cast<char**>(argv), environ)) {
            return false;
        }
        // Waits up to about 10 s for both links, as socat makes them some time after the spawn
        // call has returned.
        for (int i = 0; i < 1000; ++i) {
            if (access(near.c_str(), F_OK) == 0 && access(far.c_str(), F_OK) == 0) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    ~Socat() {
        // The pid stays -1 when Start gave up before spawning. The test matters, because kill with
        // -1 would signal every process the user may reach.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        QDir(QString::fromStdString(dir)).removeRecursively();
    }
};

// Reads the far end until `count` bytes arrived; returns when they did (or 60 s passed).
class CFarReader {
public:
    CFarReader(const std::string& path, long long count) : m_count(count) {
        // Opened without blocking, so a read cannot hold the thread beyond its deadline. The
        // descriptor is set before the thread starts, because Run uses it at once.
        m_fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        m_thread = std::thread([this] { Run(); });
    }
    ~CFarReader() {
        // The thread must have ended before the descriptor it reads is closed. The join can last
        // until the reader's own 60 s are over.
        m_thread.join();
        close(m_fd);
    }
    long long Got() const { return m_got; }

private:
    void Run() {
        char buffer[65536];
        const auto end = Clock::now() + std::chrono::seconds(60);
        while (m_got < m_count && Clock::now() < end) {
            // The 100 ms timeout brings the loop back to its deadline test even when nothing
            // arrives.
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 100) > 0) {
                const ssize_t n = read(m_fd, buffer, sizeof buffer);
                if (n > 0) {
                    m_got += n;
                }
            }
        }
    }
    int m_fd;
    long long m_count;
    // Written by the reader thread while the main thread polls it, hence atomic.
    std::atomic<long long> m_got{0};
    std::thread m_thread;
};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr long long kBytes = 1 << 20;
    Socat socat;
    if (!socat.Start()) {
        std::fprintf(stderr, "socat pty pair failed\n");
        return 1;
    }
    CSerialPort port;
    if (!port.Open(QString::fromStdString(socat.near), 115200, 8, 0, 0, 0)) {
        std::fprintf(stderr, "open failed\n");
        return 1;
    }
    AppState state;
    state.PortOpen = true;
    CBenchHost host(state);

    auto raw = [&](int block) {
        const std::vector<char> data(static_cast<std::size_t>(block), 'r');
        CFarReader reader(socat.far, kBytes);
        const auto start = Clock::now();
        // Whole blocks are written until the size is reached: 256 writes for 4096 bytes, 20972 for
        // 50.
        for (long long sent = 0; sent < kBytes; sent += block) {
            port.Write(data.data(), block);
        }
        // The clock runs until the far end has the data, not just until the writes return, so
        // bytes still in the pipe are not counted as done.
        while (reader.Got() < kBytes && Clock::now() - start < std::chrono::seconds(60)) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return kBytes / Seconds(Clock::now() - start);
    };
    auto sender = [&](auto command, std::atomic<bool>& ready) {
        CFarReader reader(socat.far, kBytes);
        const auto start = Clock::now();
        command(host, port, state);
        // Both conditions are needed: the far end has all the bytes and the sender has raised its
        // ready flag, so the next command does not start while this one is still at work. The rate
        // uses the bytes that really arrived, which also covers a run ended by the 60 s limit.
        while ((!ready || reader.Got() < kBytes) &&
               Clock::now() - start < std::chrono::seconds(60)) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return reader.Got() / Seconds(Clock::now() - start);
    };

    // Text: 1 MiB of ASCII in lines of 79 characters and a break (each line ends in one LF).
    QString text;
    text.reserve(kBytes);
    while (text.size() < kBytes) {
        // Each pass adds 80 characters, so the size divided by 80 is the line number and picks the
        // letter, starting over after z.
        text += QString(79, QChar(static_cast<char16_t>(u'a' + text.size() / 80 % 26))) + u'\r';
    }
    // 1,048,576 is no multiple of 80: 13107 full lines make 1,048,560 characters, and the last
    // line is cut to 16.
    text.truncate(kBytes);
    host.Box(ids::IDC_TEXT_INPUT).SetText(text);
    // Hex: 1 MiB of bytes, 16 per line, as "00 01 ...".
    QString hex;
    hex.reserve(kBytes * 3);
    for (long long i = 0; i < kBytes; ++i) {
        hex += QString::asprintf("%02X", static_cast<int>(i & 0xFF));
        hex += (i % 16 == 15) ? u'\r' : u' ';
    }
    // Drops the final CR, which would otherwise add an empty last line to the box.
    hex.chop(1);
    host.Box(ids::IDC_HEX_INPUT).SetText(hex);

    // The raw rates come first and serve as divisors for the senders: 4096 bytes for both, 50
    // bytes for text and single bytes for hex.
    const double raw4k = raw(4096);
    const double raw50 = raw(50);
    const double raw1 = raw(1);
    const double textRate = sender(SendTextCommand, state.TextSendReady);
    const double hexRate = sender(SendHexCommand, state.HexSendReady);
    port.Close();

    std::printf("send_bench: 1 MiB through a socat pty pair, delay mode 2100\n");
    std::printf("  raw writes of 4096 B : %10.0f B/s\n", raw4k);
    std::printf("  raw writes of 50 B   : %10.0f B/s\n", raw50);
    std::printf("  raw writes of 1 B    : %10.0f B/s\n", raw1);
    std::printf("  text send            : %10.0f B/s  = %.3f x raw 4096 B, %.3f x raw 50 B\n",
                textRate, textRate / raw4k, textRate / raw50);
    std::printf("  hex send             : %10.0f B/s  = %.3f x raw 4096 B, %.3f x raw 1 B\n",
                hexRate, hexRate / raw4k, hexRate / raw1);
    std::printf("  last title: %s\n", host.m_title.toStdString().c_str());
    return 0;
}
