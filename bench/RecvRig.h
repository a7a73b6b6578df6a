#pragma once

// The far end of the receive bench's pty pair: raw descriptors, a feeding thread, floods and
// a paced line into the receive box, with the UI thread running its own event loop meanwhile.
#include "BenchProbe.h"
#include "display/ReceiveFormatter.h"
#include "platform/model/ITextBox.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace recvbench {

using namespace std::chrono_literals;
using bench::Clock;
using bench::kMB;
using bench::Seconds;

constexpr double kLineRate = 92 * 1024; // 921600 baud, 8N1

inline bool MakeRaw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        return false;
    }
    cfmakeraw(&t);
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

inline int OpenRaw(const QString& path, bool nonBlocking) {
    const int fd = open(QFile::encodeName(path).constData(),
                        O_RDWR | O_NOCTTY | O_CLOEXEC | (nonBlocking ? O_NONBLOCK : 0));
    if (fd >= 0) {
        MakeRaw(fd);
    }
    return fd;
}

// Writes everything, blocking; false when the line went away or stop was asked for.
inline bool WriteAll(int fd, const char* data, size_t size, const std::atomic<bool>& stop) {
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

// Runs the UI thread's own event loop (blocking in it like the program does) until the
// condition, checked every 20 ms, holds or the limit passes.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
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

inline void PumpFor(std::chrono::milliseconds span) {
    PumpUntil([] { return false; }, span);
}

// Raw drain rate of the pair: a plain poll-and-read loop (1024 bytes per read, as the
// receive thread reads) against a writer that keeps the line full.
// farFd: the far end already open (a pty master), used instead of farPath and left open.
inline double RawDrainRate(const QString& portPath, const QString& farPath, double mb,
                           int farFd = -1) {
    const int port = OpenRaw(portPath, true);
    const int far = farFd >= 0 ? farFd : OpenRaw(farPath, false);
    if (port < 0 || far < 0) {
        if (port >= 0) {
            close(port);
        }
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
    if (far != farFd) {
        close(far);
    }
    return static_cast<double>(got) / seconds;
}

// The formatter alone on 1024-byte reads: what the receive path costs without the box. The
// input is made by fill once (1 MB of it, taken in turn), so only the formatter is timed.
inline double FormatterRate(bool numberMode, const std::function<void(std::vector<char>&)>& fill) {
    constexpr size_t kRead = 1024;
    std::vector<char> input(1024 * kRead);
    fill(input);
    CReceiveFormatter formatter;
    qsizetype chars = 0;
    const auto start = Clock::now();
    size_t bytes = 0;
    while (Clock::now() - start < 1s) {
        const char* read = input.data() + bytes % input.size();
        chars += formatter.Format(QByteArrayView(read, kRead), numberMode).text.size();
        bytes += kRead;
    }
    const double seconds = Seconds(Clock::now() - start);
    return chars > 0 ? static_cast<double>(bytes) / seconds : 0;
}

using Fill = std::function<void(std::vector<char>&)>;

// Writes `bytes` from fill to the far end on a thread of its own, as fast as the line takes
// them or paced at bytesPerSecond in writes of writeSize bytes; its own CPU time is kept
// apart from the program's.
class CFeeder {
public:
    CFeeder(int fd, size_t bytes, const Fill& fill, double bytesPerSecond = 0,
            size_t writeSize = 1024) {
        m_thread = std::thread([=, this] {
            const double cpu0 = bench::ThreadCpuS();
            // Paced: writeSize bytes per write (64 is what a USB adapter hands over at a time,
            // 1024 about one 10 ms tick of the line); big writes when flooding.
            std::vector<char> chunk(bytesPerSecond > 0 ? std::max<size_t>(writeSize, 1) : 4000);
            const auto start = Clock::now();
            size_t sent = 0;
            while (sent < bytes && !m_stop.load()) {
                chunk.resize(std::min(chunk.size(), bytes - sent));
                fill(chunk);
                if (!WriteAll(fd, chunk.data(), chunk.size(), m_stop)) {
                    break;
                }
                sent += chunk.size();
                m_sent = sent;
                if (bytesPerSecond > 0) {
                    std::this_thread::sleep_until(
                        start + std::chrono::microseconds(static_cast<long long>(
                                    static_cast<double>(sent) * 1e6 / bytesPerSecond)));
                }
            }
            m_cpu = bench::ThreadCpuS() - cpu0;
            m_done = true;
        });
    }
    ~CFeeder() { Stop(); }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    bool Done() const { return m_done.load(); }
    size_t Sent() const { return m_sent.load(); }
    // Valid once Done.
    double CpuS() const { return m_cpu.load(); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::atomic<size_t> m_sent{0};
    std::atomic<double> m_cpu{0};
    std::thread m_thread;
};

// Answer times of events posted to the UI thread, gathered over the floods of one view.
struct Latency {
    bench::CPostedLatency* probe = nullptr;
    std::vector<double> samples;
    void Add(std::vector<double> more) { samples.insert(samples.end(), more.begin(), more.end()); }
    double Max() const {
        return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
    }
    double P99() const { return bench::Percentile(samples, 99); }
    double Median() const { return bench::Median(samples); }
};

struct FloodResult {
    bool complete = false;
    bool stopped = false; // the watch ended it
    double bytes = 0;
    double seconds = 0;
    double cpu = 0; // the program's CPU seconds (the feeding thread excluded)
    qsizetype shown = 0;
    qsizetype expected = 0;
    double rate() const { return seconds > 0 ? bytes / seconds : 0; }
};

// Feeds `bytes` and waits until the box holds charsPerByte times as many characters more
// than at the start. The box is asked for its length only once the far end wrote
// everything, so the UI thread runs undisturbed while the data floods. `watch`, checked
// every 20 ms, may end the flood early by returning true. The UI thread's answer to posted
// events is sampled while the data arrives.
inline FloodResult Flood(int far, ITextBox& box, size_t bytes, double charsPerByte,
                         const Fill& fill, std::chrono::seconds limit, Latency& latency,
                         const std::function<bool()>& watch = {}) {
    FloodResult r;
    const std::int64_t startLength = box.GetTextLength64();
    const auto expected = static_cast<qsizetype>(static_cast<double>(bytes) * charsPerByte);
    const double cpu0 = bench::ProcessCpuS();
    const auto start = Clock::now();
    const auto deadline = start + limit;
    auto left = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    };
    latency.probe->Start();
    CFeeder feeder(far, bytes, fill);
    auto stop = [&] { return watch && watch() && (r.stopped = true); };
    PumpUntil([&] { return stop() || feeder.Done(); }, left());
    if (!r.stopped) {
        r.complete = PumpUntil(
            [&] { return stop() || box.GetTextLength64() - startLength >= expected; }, left());
        r.complete = r.complete && !r.stopped;
    }
    r.seconds = Seconds(Clock::now() - start);
    feeder.Stop();
    latency.probe->Stop();
    latency.Add(latency.probe->Take());
    r.cpu = bench::ProcessCpuS() - cpu0 - feeder.CpuS();
    if (r.stopped) {
        PumpFor(1s); // what was read already shows
    }
    r.shown = box.GetTextLength64() - startLength;
    r.expected = expected;
    if (!r.complete && !r.stopped) {
        std::printf("(the box shows %lld of %lld characters at the phase limit)\n",
                    static_cast<long long>(r.shown), static_cast<long long>(expected));
    }
    r.bytes = static_cast<double>(r.shown) / charsPerByte;
    return r;
}

struct PacedResult {
    double cpuShare = 0; // of one core
    double seconds = 0;
    double sentMb = 0;
    double behindS = 0; // until the box showed everything after the far end stopped
    bool caughtUp = false;
};

// The line at its real rate for `seconds`, in writes of writeSize bytes; CPU and wall time run
// until the box shows everything sent.
inline PacedResult Paced(int far, ITextBox& box, int seconds, double charsPerByte, const Fill& fill,
                         size_t writeSize = 1024) {
    PacedResult r;
    const std::int64_t startLength = box.GetTextLength64();
    const double cpu0 = bench::ProcessCpuS();
    const auto start = Clock::now();
    CFeeder feeder(far, static_cast<size_t>(kLineRate * seconds), fill, kLineRate, writeSize);
    PumpUntil([&] { return feeder.Done(); }, std::chrono::seconds(seconds + 30));
    feeder.Stop();
    const auto stopped = Clock::now();
    const auto expected = static_cast<qsizetype>(static_cast<double>(feeder.Sent()) * charsPerByte);
    r.caughtUp = PumpUntil([&] { return box.GetTextLength64() - startLength >= expected; }, 60s);
    r.behindS = Seconds(Clock::now() - stopped);
    r.seconds = Seconds(Clock::now() - start);
    r.cpuShare = (bench::ProcessCpuS() - cpu0 - feeder.CpuS()) / r.seconds;
    r.sentMb = static_cast<double>(feeder.Sent()) / kMB;
    return r;
}

} // namespace recvbench
