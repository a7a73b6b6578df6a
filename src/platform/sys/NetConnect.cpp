/*
 * Makes TCP sockets for network ports: outgoing ones through a connect job, listening ones
 * directly. Start creates the job and its event descriptor, then a detached thread runs the lookup
 * and the connects. Run stores the outcome under the mutex before it signals the event; the owner
 * then collects it with Take or gives up with Abandon. The owner and the thread share the job, so
 * its last holder frees it, and a connected socket has one owner at a time: the thread, the job or
 * the taker.
 */
#include "platform/sys/NetConnect.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

using Error = IPortDevice::OpenError;

Error FromConnectErrno(int error) {
    switch (error) {
    case ECONNREFUSED:
        return Error::Refused;
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ENETDOWN:
    case EHOSTDOWN:
    case EADDRNOTAVAIL:
        return Error::Unreachable;
    case ETIMEDOUT:
        return Error::TimedOut;
    default:
        return Error::Failed;
    }
}

// The more telling of two failures across addresses: a refusal or an unreachable host says
// more than a time-out, which says more than an unnamed failure.
int Rank(Error error) {
    switch (error) {
    case Error::Refused:
        return 3;
    case Error::Unreachable:
        return 2;
    case Error::TimedOut:
        return 1;
    default:
        return 0;
    }
}

// Whole milliseconds left, rounded down. The result is never negative, because poll takes a
// negative timeout as no limit.
int RemainingMs(CConnectJob::Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - CConnectJob::Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

// A connected socket that was neither taken nor abandoned is still in m_fd and is closed here.
CConnectJob::~CConnectJob() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    if (m_eventFd >= 0) {
        ::close(m_eventFd);
    }
}

std::shared_ptr<CConnectJob> CConnectJob::Start(const QString& host, std::uint16_t port,
                                                Clock::time_point deadline) {
    std::shared_ptr<CConnectJob> job(new CConnectJob());
    job->m_eventFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (job->m_eventFd < 0) {
        return nullptr;
    }
    // std::thread reports a failed creation only by throwing.
    try {
        // The captured job keeps the mutex and the event descriptor alive until Run returns, even
        // when the owner has already let go.
        std::thread([job, name = host.toUtf8(), port, deadline]() noexcept {
            job->Run(name, port, deadline);
        }).detach();
    } catch (const std::system_error&) {
        return nullptr;
    }
    return job;
}

void CConnectJob::Run(const QByteArray& host, std::uint16_t port,
                      Clock::time_point deadline) noexcept {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const QByteArray service = QByteArray::number(port);
    const int lookup = getaddrinfo(host.constData(), service.constData(), &hints, &found);
    int fd = -1;
    Error error = Error::Failed;
    if (lookup != 0) {
        // EAI_SYSTEM reports a system fault, not an answer about the name.
        error = lookup == EAI_SYSTEM ? Error::Failed : Error::UnknownHost;
    } else {
        for (addrinfo* at = found; at != nullptr && fd < 0; at = at->ai_next) {
            Error attempt = Error::Failed;
            const int s =
                ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (s < 0) {
                continue;
            }
            int result = ::connect(s, at->ai_addr, at->ai_addrlen);
            if (result != 0 && errno == EINPROGRESS) {
                pollfd p{s, POLLOUT, 0};
                int ready = 0;
                do {
                    // The remaining time is worked out anew after each EINTR, so signals cannot
                    // stretch the deadline.
                    ready = ::poll(&p, 1, RemainingMs(deadline));
                } while (ready < 0 && errno == EINTR);
                if (ready == 0) {
                    attempt = Error::TimedOut;
                } else {
                    int soError = 0;
                    socklen_t length = sizeof soError;
                    // Writability only says that the connect has ended; SO_ERROR says how. Its
                    // value is put in errno so that FromConnectErrno serves immediate and delayed
                    // failures alike.
                    getsockopt(s, SOL_SOCKET, SO_ERROR, &soError, &length);
                    result = soError == 0 ? 0 : -1;
                    errno = soError;
                }
            }
            if (result == 0) {
                fd = s;
                break;
            }
            if (attempt != Error::TimedOut) {
                attempt = FromConnectErrno(errno);
            }
            ::close(s);
            // A refusal (3) followed by a time-out (1) stays a refusal; between equals the later
            // address wins.
            if (Rank(attempt) >= Rank(error)) {
                error = attempt;
            }
            if (RemainingMs(deadline) == 0) {
                // With no time left the remaining addresses are skipped. An unnamed failure (0)
                // becomes TimedOut here, while Refused and Unreachable stand.
                error = Rank(error) > Rank(Error::TimedOut) ? error : Error::TimedOut;
                break;
            }
        }
        freeaddrinfo(found);
    }
    // Run and Abandon take the same lock, so whichever comes second sees what the other left and
    // closes the socket.
    std::lock_guard lock(m_mutex);
    m_done = true;
    if (m_abandoned) {
        if (fd >= 0) {
            ::close(fd);
        }
    } else {
        m_fd = fd;
        m_error = fd >= 0 ? Error::None : error;
    }
    // Signalled last, so an owner woken by it finds m_done set; Take blocks on the mutex until
    // this scope ends.
    eventfd_write(m_eventFd, 1);
}

bool CConnectJob::Take(int& fd, IPortDevice::OpenError& error) {
    std::lock_guard lock(m_mutex);
    if (!m_done) {
        return false;
    }
    fd = m_fd;
    error = m_error;
    // The socket now belongs to the caller; clearing m_fd keeps the destructor and a later Abandon
    // from closing it.
    m_fd = -1;
    return true;
}

void CConnectJob::Abandon() {
    std::lock_guard lock(m_mutex);
    m_abandoned = true;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

int ListenOn(const QString& host, std::uint16_t port, IPortDevice::OpenError& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Numeric only: a listener never waits on a name lookup.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const QByteArray name = host.toUtf8();
    const QByteArray service = QByteArray::number(port);
    if (getaddrinfo(name.constData(), service.constData(), &hints, &found) != 0) {
        error = IPortDevice::OpenError::UnknownHost;
        return -1;
    }
    int fd = -1;
    error = IPortDevice::OpenError::Failed;
    for (addrinfo* at = found; at != nullptr; at = at->ai_next) {
        const int s = ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (s < 0) {
            continue;
        }
        const int one = 1;
        setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(s, at->ai_addr, at->ai_addrlen) == 0 && ::listen(s, 1) == 0) {
            fd = s;
            error = IPortDevice::OpenError::None;
            break;
        }
        // errno comes from whichever of bind and listen failed and must be read before close can
        // overwrite it. When no address works, the last bind or listen failure is the one
        // reported.
        error = errno == EADDRINUSE      ? IPortDevice::OpenError::Busy
                : errno == EACCES        ? IPortDevice::OpenError::Denied
                : errno == EADDRNOTAVAIL ? IPortDevice::OpenError::Unreachable
                                         : IPortDevice::OpenError::Failed;
        ::close(s);
    }
    freeaddrinfo(found);
    return fd;
}

void TuneConnection(int fd) {
    const int one = 1;
    const int idle = 10;
    const int interval = 5;
    const int count = 3;
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}
