#pragma once

#include "platform/sys/IPortDevice.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

// A TCP connection being made on a thread of its own: the name looked up, then each address
// tried until one answers or the deadline passes. The UI thread never waits for it: the
// owner polls Ready() and takes the result. An owner that gives up (Abandon) leaves the
// thread to finish and close what it made; a lookup that outlives the deadline is left the
// same way.
class CConnectJob {
public:
    using Clock = std::chrono::steady_clock;
    ~CConnectJob();
    CConnectJob(const CConnectJob&) = delete;
    CConnectJob& operator=(const CConnectJob&) = delete;

    // Starts the thread; nothing when no thread or event could be had.
    static std::shared_ptr<CConnectJob> Start(const QString& host, std::uint16_t port,
                                              Clock::time_point deadline);

    // Polls POLLIN once the job is done.
    int Ready() const { return m_eventFd; }
    // True once done; then fd is the connected socket (non-blocking, close-on-exec; the
    // caller owns it) or -1 with the reason in error.
    bool Take(int& fd, IPortDevice::OpenError& error);
    void Abandon();

private:
    CConnectJob() = default;
    void Run(const QByteArray& host, std::uint16_t port, Clock::time_point deadline) noexcept;

    std::mutex m_mutex;
    bool m_done = false;
    bool m_abandoned = false;
    int m_fd = -1;
    IPortDevice::OpenError m_error = IPortDevice::OpenError::Failed;
    int m_eventFd = -1;
};

// A listening socket (non-blocking, close-on-exec, SO_REUSEADDR) on host:port, backlog 1;
// -1 with the reason in error when it cannot be had.
int ListenOn(const QString& host, std::uint16_t port, IPortDevice::OpenError& error);

// Keep-alive probes after 10 s of silence, 5 s apart, 3 of them: a half-open connection is
// found within about half a minute. Nagle's algorithm stays on: a file send writes one byte
// per call, and without it each byte would be a packet of its own (several times the CPU of
// a local port); a lone keystroke still goes out at once.
void TuneConnection(int fd);
