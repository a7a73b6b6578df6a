#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What a fault leaves behind in this process: descriptors, threads, CPU time, memory, and
// how long the UI thread takes to answer. Header-only so benches can use it too.
namespace probe {

// Entries of a /proc/self directory (fd or task).
inline int CountEntries(const char* dir) {
    return static_cast<int>(
        QDir(QString::fromLatin1(dir)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// Threads of Qt's global pool ("Thread (pooled)"). Each has an event dispatcher, that is
// an eventfd of its own.
inline int PooledThreads() {
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& entry : tasks.entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        QFile comm(tasks.filePath(entry) + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Thread (pooled)") {
            ++count;
        }
    }
    return count;
}

// Descriptors of this process: all but the eventfds, and the eventfds.
struct Descriptors {
    int other = 0;
    int eventFds = 0;
};
inline Descriptors CountDescriptors() {
    Descriptors d;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& entry : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        const QString target = QFile::symLinkTarget(fds.filePath(entry));
        if (target.endsWith(QLatin1String("anon_inode:[eventfd]"))) {
            ++d.eventFds;
        } else if (!target.isEmpty()) { // the listing's own descriptor has no target
            ++d.other;
        }
    }
    return d;
}

// Threads of this process, not counting Qt's global thread pool ("Thread (pooled)"): Qt's
// raster painting starts those on its own and lets them expire after half a minute.
inline int Threads() {
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& entry : tasks.entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        QFile comm(tasks.filePath(entry) + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "Thread (pooled)") {
            ++count;
        }
    }
    return count;
}

// The ids of this process's threads.
inline std::vector<int> ThreadIds() {
    std::vector<int> ids;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& entry : tasks.entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        ids.push_back(entry.toInt());
    }
    return ids;
}

// The thread's name (its comm); empty when it has gone.
inline std::string ThreadName(int tid) {
    QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
    return comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed().toStdString() : std::string();
}

// How many times the thread has blocked of its own accord (each wait in poll() that it
// sleeps through counts once); -1 when it has gone.
inline long VoluntarySwitches(int tid) {
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(tid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:")) {
            return line.mid(24).trimmed().toLong();
        }
    }
    return -1;
}

// True when one of this process's descriptors refers to path (a /dev/pts node).
inline bool HoldsDescriptorTo(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& entry : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        if (QFile::symLinkTarget(fds.filePath(entry)) == path) {
            return true;
        }
    }
    return false;
}

// "fd -> target" for every descriptor, for failure messages.
inline std::string DescribeDescriptors() {
    std::string out;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& entry : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        out += entry.toStdString() + "->" +
               QFile::symLinkTarget(fds.filePath(entry)).toStdString() + " ";
    }
    return out;
}

// The names of this process's threads, for failure messages.
inline std::string DescribeThreads() {
    std::string out;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& entry : tasks.entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        QFile comm(tasks.filePath(entry) + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly)) {
            out += entry.toStdString() + ":" + comm.readAll().trimmed().toStdString() + " ";
        }
    }
    return out;
}

// CPU time of the whole process (every thread), in milliseconds.
inline double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// "name:ticks" of CPU time per thread (utime + stime, in clock ticks), for failure messages.
inline std::string DescribeThreadCpu() {
    std::string out;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& entry : tasks.entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        QFile stat(tasks.filePath(entry) + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (open < 0 || close < 0 || fields.size() < 13) {
            continue;
        }
        const long long ticks = fields[11].toLongLong() + fields[12].toLongLong();
        out += entry.toStdString() + "(" + line.mid(open + 1, close - open - 1).toStdString() +
               "):" + std::to_string(ticks) + " ";
    }
    return out;
}

// Resident set size in KiB (VmRSS of /proc/self/status).
inline long RssKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

// Sanitizer builds run several times slower; their driver sets NIVRA_TIME_SCALE so the
// anti-hang bounds of the tests stretch with them.
inline int Scaled(int ms) {
    const char* scale = std::getenv("NIVRA_TIME_SCALE");
    const int factor = scale ? std::atoi(scale) : 1;
    return ms * (factor > 1 ? factor : 1);
}

// Least process CPU over one window of windowMs: windows are watched one after another
// until one uses less than limitMs, at most a few (more in slower sanitizer builds). Work
// still finishing when the watch begins (a re-flow, a queue draining, a buffer filling)
// ends within a window or two; a loop that spins never does. `wait` passes the time
// (pumping events or sleeping, as the caller needs).
inline double SettledCpuMs(const std::function<void(int)>& wait, double limitMs,
                           int windowMs = 2000) {
    const int windows = Scaled(4);
    double least = 0;
    for (int i = 0; i < windows; ++i) {
        const double before = CpuMs();
        wait(windowMs);
        const double used = CpuMs() - before;
        least = i == 0 ? used : std::min(least, used);
        if (used < limitMs) {
            break;
        }
    }
    return least;
}

// Posts an event to the UI thread from a thread of its own every intervalMs and records
// how long each took to be answered. The UI thread must be running its event loop (or a
// test pumping events) for answers to come.
class CUiLatencyProbe {
public:
    explicit CUiLatencyProbe(int intervalMs = 50) : m_intervalMs(intervalMs) {
        m_thread = std::thread([this] { Run(); });
    }
    ~CUiLatencyProbe() { Stop(); }
    CUiLatencyProbe(const CUiLatencyProbe&) = delete;
    CUiLatencyProbe& operator=(const CUiLatencyProbe&) = delete;

    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    // Answer times in ms; an unanswered post at Stop counts with its age so far.
    double MaxMs() const {
        std::lock_guard lock(m_mutex);
        double worst = 0;
        for (double v : m_samples) {
            worst = v > worst ? v : worst;
        }
        return worst;
    }
    double AvgMs() const {
        std::lock_guard lock(m_mutex);
        double sum = 0;
        for (double v : m_samples) {
            sum += v;
        }
        return m_samples.empty() ? 0 : sum / static_cast<double>(m_samples.size());
    }
    std::size_t Samples() const {
        std::lock_guard lock(m_mutex);
        return m_samples.size();
    }

private:
    void Run() {
        using Clock = std::chrono::steady_clock;
        while (!m_stop) {
            auto answered = std::make_shared<std::atomic<bool>>(false);
            const auto sent = Clock::now();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [answered] { answered->store(true); },
                Qt::QueuedConnection);
            while (!answered->load() && !m_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
            {
                std::lock_guard lock(m_mutex);
                m_samples.push_back(ms);
            }
            for (int slept = 0; slept < m_intervalMs && !m_stop; slept += 5) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }

    int m_intervalMs;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<double> m_samples;
    std::thread m_thread;
};

} // namespace probe
