#pragma once

#include "platform/sys/CAppendFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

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
// least once a second). Stop never waits for the disk: the writer is told to write the rest,
// force it to the disk and close, and is left to finish that on its own (a stalled disk holds
// only that thread). A write error, or a queue the disk cannot keep up with, stops the log and
// leaves one error to take.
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
    // else the result of CAppendFile::Open (nothing runs then). UI thread.
    int Start(const QString& path, LogKind kind);
    // Tells the writer to write what is queued, sync and close, and returns at once. No effect
    // when off. UI thread.
    void Stop();
    bool IsOn() const;
    LogKind Kind() const { return m_kind.load(); }
    QString Path() const;

    // Queues bytes for the file; never waits for the disk. No effect when off. Any thread.
    void Append(QByteArrayView bytes);
    // The error that stopped the log (an errno, or kTooSlow), once; 0 when none. Any thread.
    int TakeError();

    // Waits up to timeoutMs for every writer that Stop left to finish (at the end of the
    // process, after the window and the port are gone); true when none is left.
    static bool WaitForStoppedWriters(int timeoutMs);

private:
    struct Writer;
    static void WriterLoop(std::shared_ptr<Writer> writer) noexcept;

    std::atomic<bool> m_on{false}; // a writer is current (it may have failed since)
    std::atomic<LogKind> m_kind{LogKind::Raw};
    mutable std::mutex m_mutex; // guards the current writer and the path
    std::shared_ptr<Writer> m_writer;
    QString m_path;
};
