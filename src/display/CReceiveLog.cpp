/*
 * Moves received bytes from the calling thread to a file through a queue that one writer thread
 * drains. Append adds to the queue under the mutex, and WriterLoop swaps the whole queue out and
 * writes it with the mutex released, so a slow disk does not block Append. Start and Stop bracket
 * the thread's life, and an overflow or a write error switches the log off and leaves an error
 * code behind.
 */
#include "display/CReceiveLog.h"

#include <chrono>
#include <system_error>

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

int CReceiveLog::Start(const QString& path, LogKind kind) {
    // The old writer must be joined first: it uses m_file, and assigning to a joinable std::thread
    // terminates the program.
    Stop();
    const int error = m_file.Open(path);
    if (error != 0) {
        return error;
    }
    {
        std::lock_guard lock(m_mutex);
        m_queue.clear();
        m_stopping = false;
        m_writerWaiting = false;
        m_path = path;
    }
    m_kind = kind;
    m_error = 0;
    // std::thread reports a failed creation only by throwing; it is caught so the log simply
    // stays off.
    try {
        m_writer = std::thread(&CReceiveLog::WriterLoop, this);
    } catch (const std::system_error&) {
        m_file.Close();
        return EAGAIN;
    }
    m_on = true;
    return 0;
}

void CReceiveLog::Stop() {
    // Tests the thread rather than m_on, because a log that gave up on its own has m_on false but
    // still needs its join.
    if (!m_writer.joinable()) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_writer.join();
    m_on = false;
}

void CReceiveLog::Append(QByteArrayView bytes) {
    if (bytes.isEmpty() || !m_on.load(std::memory_order_relaxed)) {
        return;
    }
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        // The first test spares the lock when the log is off; this one repeats it under the mutex,
        // as the state may have changed in between.
        if (!m_on.load() || m_stopping) {
            return;
        }
        // Exactly 16,777,216 queued bytes still fit; one more ends the log.
        if (m_queue.size() + bytes.size() > kQueueLimit) {
            // The disk cannot keep up: give up on the log rather than hold the reader back.
            m_on = false;
            m_queue.clear();
            m_error = kTooSlow;
            m_stopping = true;
            wake = true;
        } else {
            m_queue.append(bytes);
            wake = m_writerWaiting;
        }
    }
    if (wake) {
        m_wake.notify_one();
    }
}

void CReceiveLog::WriterLoop() noexcept {
    QByteArray batch;
    int error = 0;
    for (;;) {
        bool stopping = false;
        {
            std::unique_lock lock(m_mutex);
            m_writerWaiting = true;
            m_wake.wait_for(lock, std::chrono::seconds(1),
                            [this] { return !m_queue.isEmpty() || m_stopping; });
            m_writerWaiting = false;
            batch.swap(m_queue);
            m_queue.clear();
            // Read under the same lock as the swap. Append refuses bytes once m_stopping is set,
            // so a batch taken with stopping true is the last one.
            stopping = m_stopping;
        }
        if (!batch.isEmpty() && error == 0) {
            error = m_file.Write(batch.constData(), static_cast<std::size_t>(batch.size()));
        }
        batch.clear();
        if (error != 0) {
            std::lock_guard lock(m_mutex);
            m_on = false;
            m_queue.clear();
            m_error = error;
            break;
        }
        if (stopping) {
            break;
        }
    }
    if (error == 0) {
        error = m_file.Sync();
        // After an overflow m_on is already false, so a failed sync does not overwrite kTooSlow.
        if (error != 0 && m_on.load()) {
            m_error = error;
        }
    }
    m_file.Close();
}
