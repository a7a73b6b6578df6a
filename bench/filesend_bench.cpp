// File-send throughput through a pseudo-terminal, against the raw write rate of the same
// pty measured in the same run. Prints figures; asserts nothing.
//
//   filesend_bench [seconds per case, default 2]
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "send/FileSend.h"
#include "serial/CSerialPort.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

namespace {

// Measures how fast FileSendThreadProc pushes a file through a socat pty pair and sets that
// against plain writes to the same port. CDrain empties the far end on a thread of its own, so the
// pty does not stay full, and its byte count is what a file send is rated by. The worker meets
// CBenchHost as its dialog, with CNullBox objects for the text boxes. The main thread acts as the
// UI thread: it must keep processing events while the worker runs, because a title update blocks
// the worker until it is carried out.
class CNullBox : public ITextBox {
public:
    explicit CNullBox(QString text = {}) : m_text(std::move(text)) {}
    void SetSel(int, int) override {}
    TextRange GetSel() override { return {}; }
    void ReplaceSel(const QString&, bool) override {}
    int GetTextLength() override { return static_cast<int>(m_text.size()); }
    QString GetText() override { return m_text; }
    QString GetTextRange(int, int) override { return {}; }
    void SetText(const QString& text) override { m_text = text; }
    void AppendText(const QString&, bool) override {}
    int GetLineCount() override { return 1; }
    int LineIndex(int) override { return 0; }
    int LineLength(int) override { return 0; }
    QString GetLine(int) override { return {}; }
    int LineFromChar(int) override { return 0; }
    void SetCharFormat(const CharFormat&, FormatScope) override {}
    void SetBackground(std::optional<COLORREF>) override {}
    void Scroll(ScrollAction) override {}
    void Paste() override {}
    void Clear() override {}

private:
    // Changes only through SetText; ReplaceSel and AppendText drop their text, so the box itself
    // does not grow during a send.
    QString m_text;
};

// The dialog as the worker meets it. With a window, every title update is a blocking call
// carried out on the UI thread, as the real dialog does it.
class CBenchHost : public IDialogHost {
public:
    CBenchHost(AppState& state, QWidget* window) : m_state(state), m_window(window) {}
    // The delay box reads "0"; every other id shares the one empty box.
    ITextBox& Box(int id) override { return id == ids::IDC_DELAY ? m_delay : m_recv; }
    void RefreshDialog() override {}
    void UpdateTitle() override {
        if (m_window == nullptr) {
            return;
        }
        // Taken on the calling thread and copied into the lambda, so the UI thread does not touch
        // m_state for it.
        const QString title = m_state.SendProgressText.Get();
        QWidget* window = m_window;
        // A blocking queued call to the caller's own thread would deadlock, hence the direct call
        // there. From the worker it returns only after the event loop in SendRate has run the
        // lambda.
        QMetaObject::invokeMethod(
            window, [window, title] { window->setWindowTitle(title); },
            QThread::currentThread() == window->thread() ? Qt::DirectConnection
                                                         : Qt::BlockingQueuedConnection);
    }
    void OnOpenClose() override {}
    CManualResetEvent& CancelSendEvent() override { return m_event; }

private:
    AppState& m_state;
    QWidget* m_window;
    CNullBox m_recv;
    CNullBox m_delay{QStringLiteral("0")};
    CManualResetEvent m_event;
};

// Goes through the file by the first word of each line and returns the number after VmRSS:, or -1
// when there is no such line.
long RssKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

// Reads the far end as fast as it comes, counting.
class CDrain {
public:
    explicit CDrain(const QString& path) {
        // Non-blocking, so a read that finds nothing returns at once and the loop gets back to
        // checking m_run.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
        m_thread = std::thread([this] {
            char buf[65536];
            while (m_run) {
                pollfd p{m_fd, POLLIN, 0};
                // The 20 ms limit bounds how long the destructor waits when no data comes. poll
                // ignores a negative descriptor, so after a failed open the thread merely idles.
                if (::poll(&p, 1, 20) > 0) {
                    const ssize_t n = ::read(m_fd, buf, sizeof buf);
                    if (n > 0) {
                        m_count += n;
                    }
                }
            }
        });
    }
    ~CDrain() {
        // Stop, join, then close: the thread uses the descriptor until it has ended.
        m_run = false;
        m_thread.join();
        ::close(m_fd);
    }
    long long Count() const { return m_count; }
    bool Ok() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    std::atomic<bool> m_run{true};
    std::atomic<long long> m_count{0};
    std::thread m_thread;
};

// Bytes per second of writes of blockSize bytes for the given time.
double RawRate(CSerialPort& port, int blockSize, double seconds) {
    std::vector<char> block(static_cast<std::size_t>(blockSize), 'r');
    const auto t0 = Clock::now();
    long long written = 0;
    while (std::chrono::duration<double>(Clock::now() - t0).count() < seconds) {
        written += port.Write(block.data(), blockSize);
    }
    const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
    // Lets the drain take what is still in the pty, so these bytes do not count towards the next
    // case. The time was taken before the pause and leaves it out.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return static_cast<double>(written) / dt;
}

struct SendFigures {
    double rate = 0;
    long rssGrowthKiB = 0;
};

// Sends the file for the given time, then cancels; the rate counts the bytes the far end got.
SendFigures SendRate(CSerialPort& port, CDrain& drain, const QString& path, QWidget* window,
                     double seconds) {
    AppState state;
    state.PortOpen = true;
    CBenchHost host(state, window);
    LoadedFile file{path, QFileInfo(path).fileName(), true};
    const long long start = drain.Count();
    // Both flags are set before the worker starts; set afterwards, they could overwrite what it
    // has already reported.
    state.FileSendBusy = true;
    state.FileSendReady = false;
    std::thread worker([&] { FileSendThreadProc(host, port, state, file); });
    const auto t0 = Clock::now();
    long rssStart = 0;
    bool sampled = false;
    while (!state.FileSendReady) {
        // Carries out the title calls the worker is waiting in. This has to go on after the cancel
        // too, until FileSendReady is set, or a worker blocked in such a call could not finish.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
        // The first sample waits for a quarter of the time, 0.5 s of the default 2 s, so that
        // memory taken at the start of the send is not counted as growth.
        if (!sampled && elapsed > seconds / 4) {
            rssStart = RssKiB();
            sampled = true;
        }
        if (elapsed > seconds) {
            state.FileSendBusy = false;
        }
    }
    // Includes the time from the cancel to FileSendReady, during which bytes may still go out.
    const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
    const long rssEnd = RssKiB();
    worker.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return {static_cast<double>(drain.Count() - start) / dt, rssEnd - rssStart};
}

} // namespace

int main(int argc, char** argv) {
    // Has to be set before QApplication is constructed, which picks the platform plugin. A
    // platform chosen by the caller is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;

    QTemporaryDir dir;
    const QString near = dir.filePath("ttyBench");
    const QString far = dir.filePath("ttyBench.far");
    QProcess socat;
    socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + near,
                                          QStringLiteral("pty,raw,echo=0,link=") + far});
    // socat creates the two links some time after it starts; this waits for both, at most 200
    // times 10 ms, or 2 s.
    for (int i = 0; i < 200 && !(QFileInfo::exists(near) && QFileInfo::exists(far)); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    CSerialPort port;
    if (!port.Open(near, 115200, 8, 0, 0, 0)) {
        std::fprintf(stderr, "cannot open the pty (is socat installed?)\n");
        return 1;
    }
    // Has to be reading before the first RawRate call, since nothing else empties the far end.
    CDrain drain(far);
    if (!drain.Ok()) {
        std::fprintf(stderr, "cannot open the far end\n");
        return 1;
    }

    const QString file = dir.filePath("payload.bin");
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.resize(1LL << 30); // sparse 1 GiB: the send never runs out within the time
    }
    QWidget window;
    window.show();

    const double rawBulk = RawRate(port, 4096, seconds);
    const double rawByte = RawRate(port, 1, seconds);
    // Without a window UpdateTitle returns at once, so the gap between this figure and the next is
    // the price of the blocking title calls.
    const SendFigures bare = SendRate(port, drain, file, nullptr, seconds);
    const SendFigures titled = SendRate(port, drain, file, &window, seconds);

    std::printf("raw pty write, 4096-byte writes : %12.0f B/s\n", rawBulk);
    std::printf("raw pty write, 1-byte writes    : %12.0f B/s\n", rawByte);
    std::printf("file send, title update no-op   : %12.0f B/s  = %.3f of 1-byte raw, %.4f of bulk"
                "  (RSS %+ld KiB while sending)\n",
                bare.rate, bare.rate / rawByte, bare.rate / rawBulk, bare.rssGrowthKiB);
    std::printf("file send, title via UI thread  : %12.0f B/s  = %.3f of 1-byte raw, %.4f of bulk"
                "  (RSS %+ld KiB while sending)\n",
                titled.rate, titled.rate / rawByte, titled.rate / rawBulk, titled.rssGrowthKiB);
    // Ten bits on the line per byte, with start and stop bit: 115200 / 10 = 11520 B/s.
    std::printf("line rate at 115200 baud        : %12.0f B/s\n", 115200.0 / 10);
    port.Close();
    socat.terminate();
    socat.waitForFinished(2000);
    return 0;
}
