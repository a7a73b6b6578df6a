#pragma once

// Measuring helpers the benches share: CPU time, resident size, unlinked files this process
// still holds (a box's scratch file), order statistics, and the UI thread's answer time to
// events posted while it works.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <dirent.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;
constexpr double kMB = 1024.0 * 1024.0;

inline double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

inline double CpuOf(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}
// Every thread of the process, in seconds.
inline double ProcessCpuS() {
    return CpuOf(CLOCK_PROCESS_CPUTIME_ID);
}
// The calling thread, in seconds.
inline double ThreadCpuS() {
    return CpuOf(CLOCK_THREAD_CPUTIME_ID);
}

// VmRSS in MB (MiB).
inline double RssMb() {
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

// Regular files this process holds open that have no name any more: their size and the disk
// they take, in bytes. A box that moves text to an unlinked scratch file shows here whatever
// its interface.
struct UnlinkedFiles {
    int count = 0;
    double size = 0;
    double onDisk = 0;
};
inline UnlinkedFiles HeldUnlinkedFiles() {
    UnlinkedFiles u;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) {
        return u;
    }
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') {
            continue;
        }
        const std::string link = std::string("/proc/self/fd/") + e->d_name;
        char target[4096];
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0) {
            continue;
        }
        const std::string t(target, static_cast<size_t>(n));
        struct stat st {};
        const std::string deleted = " (deleted)";
        if (t.size() > deleted.size() &&
            t.compare(t.size() - deleted.size(), deleted.size(), deleted) == 0 &&
            t.rfind("/memfd:", 0) != 0 && stat(link.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            ++u.count;
            u.size += static_cast<double>(st.st_size);
            u.onDisk += static_cast<double>(st.st_blocks) * 512.0;
        }
    }
    closedir(dir);
    return u;
}

inline double Median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Nearest-rank percentile, p in (0, 100].
inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    size_t rank = static_cast<size_t>(p / 100.0 * static_cast<double>(v.size()) + 0.999999);
    rank = std::clamp<size_t>(rank, 1, v.size());
    return v[rank - 1];
}

// Posts an event to the UI thread every intervalMs from a thread of its own; each carries
// its posting time, so the delay to its handling is exact even when several wait at once.
// Posts still waiting when the probe stops are handled then, with their age so far.
class CPostedLatency : public QObject {
public:
    explicit CPostedLatency(int intervalMs = 50) : m_intervalMs(intervalMs) {}
    ~CPostedLatency() override { Stop(); }

    void Start() {
        Stop();
        m_stop = false;
        m_thread = std::thread([this] {
            std::uint64_t seq = 0;
            while (!m_stop.load()) {
                const auto now = Clock::now();
                {
                    std::lock_guard lock(m_mutex);
                    m_waiting[++seq] = now;
                }
                QCoreApplication::postEvent(this, new CStamped(seq));
                std::unique_lock lock(m_mutex);
                m_wake.wait_for(lock, std::chrono::milliseconds(m_intervalMs),
                                [this] { return m_stop.load(); });
            }
        });
    }
    // On the UI thread.
    void Stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) {
            m_thread.join();
        }
        QCoreApplication::sendPostedEvents(this, kType);
    }
    // Answer times in ms since the last Take.
    std::vector<double> Take() {
        std::lock_guard lock(m_mutex);
        std::vector<double> out;
        out.swap(m_samples);
        return out;
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() != kType) {
            return QObject::event(e);
        }
        const auto seq = static_cast<CStamped*>(e)->seq;
        const auto now = Clock::now();
        std::lock_guard lock(m_mutex);
        const auto it = m_waiting.find(seq);
        if (it != m_waiting.end()) {
            m_samples.push_back(Ms(now - it->second));
            m_waiting.erase(it);
        }
        return true;
    }

private:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 17);
    struct CStamped : QEvent {
        explicit CStamped(std::uint64_t s) : QEvent(kType), seq(s) {}
        std::uint64_t seq;
    };
    static double Ms(Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    }

    int m_intervalMs;
    std::thread m_thread;
    std::atomic<bool> m_stop{true};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<std::uint64_t, Clock::time_point> m_waiting;
    std::vector<double> m_samples;
};

} // namespace bench
