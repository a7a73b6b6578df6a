#pragma once

#include "platform/sys/CAppendFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// What the continuous log holds.
enum class LogKind {
    Raw,  // the bytes exactly as received (.bin)
    Text, // the text as the receive box shows it, UTF-8 (.log)
};

// The log kind a chosen file name asks for: ".bin" is raw, anything else text.
LogKind LogKindForPath(const QString& path);

// The continuous log: everything handed to Append is appended to one file by a writer thread
// of its own, so a slow or full disk never stalls the receive thread. Append copies into a
// bounded queue and returns; the writer writes what is queued as soon as it is there (so at
// least once a second), and Stop writes the rest, forces it to the disk and closes. A write
// error, or a queue the disk cannot keep up with, stops the log and leaves one error to take.
class CReceiveLog {
public:
    // Bytes queued before the log gives up on a disk that cannot keep up.
    static constexpr qsizetype kQueueLimit = 16 * 1024 * 1024;
    // The error taken when the queue overflowed.
    static constexpr int kTooSlow = -1;

    CReceiveLog() = default;
    ~CReceiveLog();
    CReceiveLog(const CReceiveLog&) = delete;
    CReceiveLog& operator=(const CReceiveLog&) = delete;

    // Stops a running log, opens the file to append to and starts the writer. 0 on success,
    // else the errno of the open (nothing runs then). UI thread.
    int Start(const QString& path, LogKind kind);
    // Writes what is queued, syncs and closes; waits for the writer. No effect when off. UI
    // thread.
    void Stop();
    bool IsOn() const { return m_on.load(); }
    LogKind Kind() const { return m_kind.load(); }
    QString Path() const;

    // Queues bytes for the file; never waits for the disk. No effect when off. Any thread.
    void Append(QByteArrayView bytes);
    // The error that stopped the log (an errno, or kTooSlow), once; 0 when none. Any thread.
    int TakeError() { return m_error.exchange(0); }

private:
    void WriterLoop() noexcept;

    std::atomic<bool> m_on{false};
    std::atomic<LogKind> m_kind{LogKind::Raw};
    std::atomic<int> m_error{0};
    mutable std::mutex m_mutex; // guards the queue, the flags below and the path
    std::condition_variable m_wake;
    QByteArray m_queue;
    bool m_stopping = false;
    bool m_writerWaiting = false;
    QString m_path;
    CAppendFile m_file; // the writer thread's while it runs
    std::thread m_writer;
};
