/*
 * Carries received bytes from Append to a file through a queue shared with a detached writer
 * thread. Start opens the file and launches the thread, Append fills the queue under the Writer's
 * own mutex, and WriterLoop swaps the queue out and writes it with no lock held. Log and thread
 * share the Writer through a shared_ptr, so Stop only sets a flag and lets go. A global count of
 * running threads lets WaitForStoppedWriters wait for threads that no log refers to any more.
 */
#include "display/CReceiveLog.h"

#include <chrono>
#include <system_error>
#include <thread>

// What one writer thread shares with the log that started it; it outlives the log when the
// thread is still finishing its last write.
struct CReceiveLog::Writer {
    std::mutex mutex; // guards the queue and the flags below
    std::condition_variable wake;
    QByteArray queue;
    bool stopping = false;
    bool waiting = false;
    std::atomic<bool> failed{false};
    std::atomic<int> error{0};
    CAppendFile file; // the writer thread's once it runs
};

namespace {

// Writer threads still running, for the wait at the end of the process.
std::mutex g_runningMutex;
std::condition_variable g_runningDone;
int g_running = 0;

} // namespace

LogKind LogKindForPath(const QString& path) {
    return path.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive) ? LogKind::Raw : LogKind::Text;
}

CReceiveLog::~CReceiveLog() {
    Stop();
}

QString CReceiveLog::Path() const {
    std::lock_guard lock(m_mutex);
    return m_path;
}

bool CReceiveLog::IsOn() const {
    std::lock_guard lock(m_mutex);
    return m_writer && !m_writer->failed.load();
}

int CReceiveLog::TakeError() {
    // exchange(0) hands an error out once. Stop lets go of the writer, so afterwards this returns
    // 0.
    std::lock_guard lock(m_mutex);
    return m_writer ? m_writer->error.exchange(0) : 0;
}

int CReceiveLog::Start(const QString& path, LogKind kind) {
    Stop();
    auto writer = std::make_shared<Writer>();
    const int error = writer->file.Open(path);
    if (error != 0) {
        return error;
    }
    m_kind = kind;
    {
        // Counted before the thread exists: counting inside the thread would let
        // WaitForStoppedWriters see zero while a writer was still starting.
        std::lock_guard running(g_runningMutex);
        ++g_running;
    }
    // std::thread reports a failed creation only by throwing; it is caught so the log simply
    // stays off.
    try {
        std::thread(&CReceiveLog::WriterLoop, writer).detach();
    } catch (const std::system_error&) {
        std::lock_guard running(g_runningMutex);
        --g_running;
        return EAGAIN;
    }
    std::lock_guard lock(m_mutex);
    m_writer = std::move(writer);
    m_path = path;
    m_on = true;
    return 0;
}

void CReceiveLog::Stop() {
    std::shared_ptr<Writer> writer;
    {
        std::lock_guard lock(m_mutex);
        writer = std::move(m_writer);
        m_on = false;
    }
    if (!writer) {
        return;
    }
    {
        std::lock_guard lock(writer->mutex);
        writer->stopping = true;
    }
    writer->wake.notify_one();
}

void CReceiveLog::Append(QByteArrayView bytes) {
    if (bytes.isEmpty() || !m_on.load(std::memory_order_relaxed)) {
        return;
    }
    std::shared_ptr<Writer> writer;
    {
        // The copied pointer keeps the Writer alive if Stop runs meanwhile, and m_mutex is
        // released before the queue's mutex is taken, so the two are never held together.
        std::lock_guard lock(m_mutex);
        writer = m_writer;
    }
    if (!writer) {
        return;
    }
    bool wake = false;
    {
        std::lock_guard lock(writer->mutex);
        if (writer->failed.load() || writer->stopping) {
            return;
        }
        // A queue of exactly 16777216 bytes still fits; with 16777000 waiting, 300 more overflow.
        // The batch already being written is not counted.
        if (writer->queue.size() + bytes.size() > kQueueLimit) {
            // The disk cannot keep up: give up on the log rather than hold the reader back.
            writer->failed = true;
            writer->queue.clear();
            writer->error = kTooSlow;
            writer->stopping = true;
            wake = true;
        } else {
            writer->queue.append(bytes);
            // Only a waiting writer needs the notify: a busy one tests the queue under this mutex
            // before it sleeps again, so no wake is lost.
            wake = writer->waiting;
        }
    }
    if (wake) {
        writer->wake.notify_one();
    }
}

void CReceiveLog::WriterLoop(std::shared_ptr<Writer> writer) noexcept {
    Writer& w = *writer;
    QByteArray batch;
    int error = 0;
    for (;;) {
        bool stopping = false;
        {
            std::unique_lock lock(w.mutex);
            w.waiting = true;
            w.wake.wait_for(lock, std::chrono::seconds(1),
                            [&w] { return !w.queue.isEmpty() || w.stopping; });
            w.waiting = false;
            batch.swap(w.queue);
            w.queue.clear();
            // Read under the same lock as the swap: Append refuses bytes once stopping is set, so
            // this batch is the last one.
            stopping = w.stopping;
        }
        if (!batch.isEmpty() && error == 0) {
            error = w.file.Write(batch.constData(), static_cast<std::size_t>(batch.size()));
        }
        batch.clear();
        if (error != 0) {
            std::lock_guard lock(w.mutex);
            w.failed = true;
            w.queue.clear();
            w.error = error;
            break;
        }
        if (stopping) {
            break;
        }
    }
    // After an overflow failed is set while error is still 0, so the sync is skipped.
    if (error == 0 && !w.failed.load()) {
        error = w.file.Sync();
        if (error != 0) {
            w.error = error;
        }
    }
    w.file.Close();
    // Let go before the count drops, so a finished wait means this thread no longer holds the
    // Writer. The reference w must not be used from here on.
    writer.reset();
    std::lock_guard running(g_runningMutex);
    --g_running;
    g_runningDone.notify_all();
}

bool CReceiveLog::WaitForStoppedWriters(int timeoutMs) {
    std::unique_lock lock(g_runningMutex);
    return g_runningDone.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [] { return g_running == 0; });
}
