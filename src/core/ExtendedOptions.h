#pragma once

#include <QString>
#include <atomic>
#include <mutex>

// The options of the extended-options menu. Every default is the program's plain behaviour. The
// receive and send workers read them (atomics); the UI thread writes them.
struct ExtendedOptions {
    // TextEncoding: 0 GBK, 1 UTF-8 (receive, text send, selection send, terminal).
    std::atomic<int> Encoding{0};
    // AnsiMode: 0 shown as received, 1 removed, 2 applied.
    std::atomic<int> Ansi{0};
    std::atomic<bool> Timestamps{false};
    // HexLayout: 0 the stream of "XX ", 1 lines of 16 with offset and ASCII.
    std::atomic<int> HexLayout{0};
    // SendLineEnding: 0 LF, 1 CR, 2 CR LF.
    std::atomic<int> SendLineEnding{0};
    std::atomic<bool> SaveTextUtf8{false};
    std::atomic<bool> Reconnect{false};
    // The modem lines asked for while flow control leaves them free.
    std::atomic<bool> DtrOn{false};
    std::atomic<bool> RtsOn{false};
    // The continuous log: whether it should run, and into which file (LogKind from the name).
    std::atomic<bool> LogOn{false};

    QString LogPath() const {
        std::lock_guard lock(m_mutex);
        return m_logPath;
    }
    void SetLogPath(const QString& path) {
        std::lock_guard lock(m_mutex);
        m_logPath = path;
    }

private:
    mutable std::mutex m_mutex;
    QString m_logPath;
};
