#pragma once

// The far end of a pty pair as a test plays it: numbered payloads, a paced writer and a
// reader on threads of their own, and the receive box text a byte stream must produce.
// Header-only (benches use it too).
#include "display/ReceiveFormatter.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace rig {

// Numbered lines ("%08d <pattern>\n"), so a gap or a duplicate shows where it happened.
// With gbk set each line also carries two GBK characters (four bytes).
inline QByteArray NumberedLines(int first, int count, bool gbk) {
    QByteArray out;
    for (int i = first; i < first + count; ++i) {
        out += QByteArray::number(i).rightJustified(8, '0');
        out += gbk ? QByteArray(" \xD6\xD0\xCE\xC4 abcdefghijklmnop\n")
                   : QByteArray(" abcdefghijklmnopqrstuvwxyz\n");
    }
    return out;
}

// What the receive box shows for a byte stream read in any pieces (no NUL, CR or form feed
// in it): a lead byte at the very end is held, not shown.
inline QString Displayed(const QByteArray& bytes, bool numberMode) {
    CReceiveFormatter formatter;
    QString text = formatter.Format(bytes, numberMode).text;
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text;
}

// Writes to the far end from a thread of its own, paced at bytesPerSecond (0: as fast as
// the line takes it), keeping exactly the bytes the far end accepted. Stops on Stop(), on
// a write error (the line went away) or when the source runs dry.
class CFarWriter {
public:
    using Source = std::function<QByteArray(int block)>;
    CFarWriter(int fd, int bytesPerSecond, Source source)
        : m_fd(fd), m_rate(bytesPerSecond), m_source(std::move(source)) {
        m_thread = std::thread([this] { Run(); });
    }
    ~CFarWriter() { Stop(); }
    CFarWriter(const CFarWriter&) = delete;
    CFarWriter& operator=(const CFarWriter&) = delete;

    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    bool Ended() const { return m_ended; }
    QByteArray Sent() const {
        std::lock_guard lock(m_mutex);
        return m_sent;
    }
    qsizetype SentSize() const {
        std::lock_guard lock(m_mutex);
        return m_sent.size();
    }

private:
    void Run() {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        int block = 0;
        while (!m_stop) {
            const QByteArray chunk = m_source(block++);
            if (chunk.isEmpty()) {
                break;
            }
            qsizetype done = 0;
            while (done < chunk.size() && !m_stop) {
                const ssize_t put = ::write(m_fd, chunk.constData() + done,
                                            static_cast<size_t>(chunk.size() - done));
                if (put > 0) {
                    std::lock_guard lock(m_mutex);
                    m_sent.append(chunk.constData() + done, put);
                    done += put;
                } else if (put < 0 && (errno == EAGAIN || errno == EINTR)) {
                    pollfd p{m_fd, POLLOUT, 0};
                    ::poll(&p, 1, 20);
                } else {
                    m_ended = true;
                    return;
                }
            }
            if (m_rate > 0) {
                const auto due = start + std::chrono::microseconds(
                                             static_cast<long long>(SentSize()) * 1000000 / m_rate);
                std::this_thread::sleep_until(due);
            }
        }
        m_ended = true;
    }

    int m_fd;
    int m_rate;
    Source m_source;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ended{false};
    mutable std::mutex m_mutex;
    QByteArray m_sent;
    std::thread m_thread;
};

// Drains the far end from a thread of its own, keeping what arrived.
class CFarReader {
public:
    explicit CFarReader(int fd) : m_fd(fd) {
        m_thread = std::thread([this] { Run(); });
    }
    ~CFarReader() { Stop(); }
    CFarReader(const CFarReader&) = delete;
    CFarReader& operator=(const CFarReader&) = delete;
    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    QByteArray Got() const {
        std::lock_guard lock(m_mutex);
        return m_got;
    }
    qsizetype GotSize() const {
        std::lock_guard lock(m_mutex);
        return m_got.size();
    }

private:
    void Run() {
        char buffer[65536];
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) {
                continue;
            }
            if (!(p.revents & POLLIN)) {
                if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
                    return;
                }
                continue;
            }
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0) {
                std::lock_guard lock(m_mutex);
                m_got.append(buffer, n);
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                return;
            }
        }
    }

    int m_fd;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QByteArray m_got;
    std::thread m_thread;
};

} // namespace rig
