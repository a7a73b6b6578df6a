/*
 * Carries a port over TCP: a raw stream to a server or from one accepted caller, or Telnet with
 * RFC 2217 port control. Open only starts the attempt; the read, write and wait calls complete it
 * through Advance, whichever gets there first. I/O calls share m_useMutex through CUse, and Close
 * takes it alone after waking their polls, so descriptors stay valid while in use. Telnet requests
 * and replies gather in m_control and go out under m_writeMutex, which also guards m_tail. A lost
 * link sets m_hungUp but keeps its descriptors until Close or the next Open.
 */
#include "platform/sys/CNetPort.h"

#include "platform/sys/CTelnetCodec.h"
#include "platform/sys/NetConnect.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using Codec = CTelnetCodec;

// Data bytes encoded and sent per step of a Telnet write.
constexpr std::size_t kWriteStep = 16 * 1024;

// Rounds down to whole milliseconds, so 0.9 ms left gives 0. A passed deadline also gives 0, not a
// negative number, which poll would take as waiting without end.
int RemainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// A read takes the whole counter and sets it to zero; the next one fails because the descriptor is
// non-blocking, and that ends the loop.
void Drain(int eventFd) {
    eventfd_t value = 0;
    while (eventfd_read(eventFd, &value) == 0) {
    }
}

// Errors that mean the connection is gone. Write hangs the port up for these only; another send
// error just ends that write.
bool IsDropError(int error) {
    return error == ECONNRESET || error == EPIPE || error == ETIMEDOUT || error == ENOTCONN ||
           error == EHOSTUNREACH || error == ENETUNREACH || error == ECONNABORTED;
}

// The value a SetParity request carries. The return after the switch covers a number outside the
// enum, which is sent as no parity.
unsigned char ParityCode(IPortDevice::Parity parity) {
    switch (parity) {
    case IPortDevice::Parity::None:
        return 1;
    case IPortDevice::Parity::Odd:
        return 2;
    case IPortDevice::Parity::Even:
        return 3;
    case IPortDevice::Parity::Mark:
        return 4;
    case IPortDevice::Parity::Space:
        return 5;
    }
    return 1;
}

// The codes do not follow the length of the stop bits: two is 2 and one and a half is 3, so a cast
// or a sorted table would not do.
unsigned char StopCode(IPortDevice::StopBits stop) {
    switch (stop) {
    case IPortDevice::StopBits::One:
        return 1;
    case IPortDevice::StopBits::Two:
        return 2;
    case IPortDevice::StopBits::OneAndHalf:
        return 3;
    }
    return 1;
}

} // namespace

// Shares the port with Close for the length of one I/O call; empty once a Close has begun.
class CNetPort::CUse {
public:
    // Looks at m_closing before locking, so that new calls do not keep joining the shared lock
    // while Close waits to have it alone.
    explicit CUse(CNetPort& port) : m_port(port) {
        if (m_port.m_closing.load()) {
            return;
        }
        m_port.m_useMutex.lock_shared();
        m_locked = true;
    }
    ~CUse() {
        if (m_locked) {
            m_port.m_useMutex.unlock_shared();
        }
    }
    CUse(const CUse&) = delete;
    CUse& operator=(const CUse&) = delete;
    // The link is checked again under the lock: a Close may have run from start to end between the
    // constructor's check and its lock.
    explicit operator bool() const { return m_locked && m_port.m_link.load() != Link::Closed; }

private:
    CNetPort& m_port;
    bool m_locked = false;
};

CNetPort::CNetPort() {
    // Non-blocking, because Drain reads until a read fails. A descriptor that could not be made
    // stays -1 and makes Open fail.
    m_cancelFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_closeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_writeWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

CNetPort::~CNetPort() {
    // Must come before the event descriptors are closed, since Close signals and drains m_closeFd.
    Close();
    for (int fd : {m_cancelFd, m_closeFd, m_writeWakeFd}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

QString CNetPort::ListenAddress() const {
    const QString host = m_url.ListenHost();
    // An IPv6 address holds colons itself, so it is bracketed to keep the port apart: host ::1
    // with port 4000 gives [::1]:4000.
    const QString shown = host.contains(':') ? '[' + host + ']' : host;
    return shown + ':' + QString::number(m_url.port);
}

// True means listening or connecting has begun, not that a peer is there. A connect that fails
// later shows as -1 from the reading calls, with the reason in m_connectError.
bool CNetPort::Open(const char* path, const Settings& settings) {
    m_lastOpenError = OpenError::None;
    const std::optional<RemotePortUrl> url = ParseRemotePortUrl(QString::fromUtf8(path));
    if (!url || m_cancelFd < 0 || m_closeFd < 0 || m_writeWakeFd < 0) {
        m_lastOpenError = url ? OpenError::Failed : OpenError::Unsupported;
        return false;
    }
    if (url->kind == RemotePortUrl::Kind::Rfc2217 &&
        (settings.BaudRate == 0 || settings.DataBits < 5 || settings.DataBits > 8)) {
        m_lastOpenError = OpenError::Unsupported;
        return false;
    }
    // Waits until no I/O call is in progress; what an earlier Open left is then closed before the
    // state is set anew.
    std::unique_lock lock(m_useMutex);
    CloseAllLocked();
    m_url = *url;
    m_settings = settings;
    m_hungUp.store(false);
    m_overrun.store(false);
    m_overrunTold.store(false);
    m_connectError.store(OpenError::None);
    m_dtr.store(false);
    m_rts.store(false);
    m_tail.clear();
    {
        std::lock_guard control(m_controlMutex);
        m_control.clear();
    }
    m_codec.reset(url->kind == RemotePortUrl::Kind::Rfc2217 ? new CTelnetCodec() : nullptr);
    // A cancel left over from before this Open must not end the first wait on the new link.
    Drain(m_cancelFd);
    if (url->kind == RemotePortUrl::Kind::TcpListen) {
        OpenError error = OpenError::None;
        m_listenFd = ListenOn(url->ListenHost(), url->port, error);
        if (m_listenFd < 0) {
            m_lastOpenError = error;
            m_codec.reset();
            return false;
        }
        m_link.store(Link::Listening);
        return true;
    }
    // One deadline covers the lookup and the connect; Advance and WaitReadable measure against it.
    m_deadline = Clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
    m_job = CConnectJob::Start(url->host, url->port, m_deadline);
    if (!m_job) {
        m_lastOpenError = OpenError::Failed;
        m_codec.reset();
        return false;
    }
    m_link.store(Link::Connecting);
    return true;
}

// The caller holds m_useMutex alone, so no poll or socket call can still be using a descriptor
// closed here. The codec stays, which keeps the server's last answers readable after Close.
void CNetPort::CloseAllLocked() {
    if (m_job) {
        m_job->Abandon();
        m_job.reset();
    }
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
    }
    const int sock = m_sock.exchange(-1);
    if (sock >= 0) {
        ::close(sock);
    }
    m_link.store(Link::Closed);
}

void CNetPort::Close() {
    // A failed or dropped link is not Closed, so its descriptors are still released below.
    if (m_link.load() == Link::Closed) {
        return;
    }
    m_closing.store(true);
    // Wakes the polls in Write and WaitReadable. They hold the shared lock, so without this the
    // exclusive lock below could wait for their full time-outs.
    eventfd_write(m_closeFd, 1);
    {
        std::unique_lock lock(m_useMutex);
        CloseAllLocked();
    }
    // Drained only now that every user has let go: the descriptor had to stay readable for each
    // poll to see it, which is why the pollers do not drain it themselves.
    Drain(m_closeFd);
    m_closing.store(false);
}

// The link state is stored before the flag, so a thread that sees the hang-up also finds its kind.
// No descriptor is closed here, because another thread may be polling it.
void CNetPort::MarkHungUp(Link link) {
    m_link.store(link);
    m_hungUp.store(true);
}

void CNetPort::Fail(OpenError error) {
    // Stored before the hang-up for the same reason: whoever sees the flag can already read the
    // error.
    m_connectError.store(error);
    MarkHungUp(Link::Failed);
}

QByteArray CNetPort::SettingsRequests(const Settings& s) const {
    QByteArray out = Codec::SetBaudRate(s.BaudRate);
    out += Codec::SetByte(Codec::ComCommand::SetDataSize, static_cast<unsigned char>(s.DataBits));
    out += Codec::SetByte(Codec::ComCommand::SetParity, ParityCode(s.ParityMode));
    out += Codec::SetByte(Codec::ComCommand::SetStopSize, StopCode(s.Stop));
    unsigned char flow = 0;
    switch (s.FlowMode) {
    case Flow::Keep:
        break;
    case Flow::None:
        flow = Codec::kNoFlow;
        break;
    case Flow::RtsCts:
        flow = Codec::kHardwareFlow;
        break;
    case Flow::DtrDsr:
        flow = Codec::kDsrFlow;
        break;
    case Flow::XonXoff:
        flow = Codec::kXonXoff;
        break;
    }
    // Zero stands for Keep: no flow request is sent, and the server's own setting remains.
    if (flow != 0) {
        out += Codec::SetByte(Codec::ComCommand::SetControl, flow);
    }
    return out;
}

// Called with m_advanceMutex held, which also keeps m_settings from changing while the requests
// are built.
void CNetPort::Connected(int fd) {
    TuneConnection(fd);
    if (m_codec) {
        // As a local open leaves them, DTR and RTS drop without flow control; the server
        // reports every modem-line change. Queued only: the caller may hold the write lock,
        // and sends it once the socket is published.
        QByteArray hello = m_codec->Greeting() + SettingsRequests(m_settings);
        if (m_settings.FlowMode == Flow::None) {
            hello += Codec::SetByte(Codec::ComCommand::SetControl,
                                    m_dtr.load() ? Codec::kDtrOn : Codec::kDtrOff);
            hello += Codec::SetByte(Codec::ComCommand::SetControl,
                                    m_rts.load() ? Codec::kRtsOn : Codec::kRtsOff);
        }
        hello += Codec::SetByte(Codec::ComCommand::SetModemStateMask, 0xFF);
        std::lock_guard lock(m_controlMutex);
        m_control.prepend(hello);
        m_controlQueued.store(true);
    }
    // The socket is published after the greeting is queued, so a thread that sees the socket also
    // finds the greeting waiting to be sent.
    m_sock.store(fd);
    m_link.store(Link::Connected);
}

// Moves a pending link forward without blocking and returns true once there is a socket. On false,
// m_hungUp tells a failed attempt from one still going on.
bool CNetPort::Advance(int sock) {
    if (sock >= 0) {
        return true;
    }
    std::lock_guard lock(m_advanceMutex);
    // Looked at again under the lock: a reader and a writer may both arrive here, and only one may
    // accept or take the connection.
    if (m_sock.load() >= 0) {
        return true;
    }
    const Link link = m_link.load();
    if (link == Link::Listening && m_listenFd >= 0) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        // One connection: the listener stops (its descriptor stays valid for a poll that
        // may still hold it, until Close).
        ::shutdown(m_listenFd, SHUT_RDWR);
        Connected(fd);
        return true;
    }
    if (link != Link::Connecting || !m_job) {
        return false;
    }
    int fd = -1;
    OpenError error = OpenError::Failed;
    // The result is asked for before the deadline is checked, so a connection that is ready just
    // as time runs out is still used. The job itself is kept until Close, as another thread may be
    // polling its descriptor.
    if (m_job->Take(fd, error)) {
        if (fd < 0) {
            Fail(error);
            return false;
        }
        Connected(fd);
        return true;
    }
    if (RemainingMs(m_deadline) == 0) {
        // The lookup itself outlived the deadline: left to finish on its own.
        m_job->Abandon();
        Fail(OpenError::TimedOut);
    }
    return false;
}

// The descriptor that becomes readable at the link's next event: data, a caller, or the end of the
// connect job. Poll skips the -1 given otherwise.
int CNetPort::InputDescriptor() const {
    const int sock = m_sock.load();
    if (sock >= 0) {
        return sock;
    }
    switch (m_link.load()) {
    case Link::Listening:
        return m_listenFd; // stays valid until Close
    case Link::Connecting:
        return m_job ? m_job->Ready() : -1;
    default:
        return -1;
    }
}

// Gives -1 once closed or hung up and 0 while still connecting. The count is of bytes on the
// socket; on a Telnet link Read may hand out fewer, since commands are taken out.
int CNetPort::BytesWaiting() {
    CUse use(*this);
    if (!use || m_hungUp.load()) {
        return -1;
    }
    const int sock = m_sock.load();
    if (!Advance(sock)) {
        return m_hungUp.load() ? -1 : 0;
    }
    int queued = 0;
    if (ioctl(m_sock.load(), FIONREAD, &queued) != 0) {
        return 0;
    }
    return queued;
}

int CNetPort::Read(void* buffer, std::size_t size) {
    CUse use(*this);
    if (!use || m_hungUp.load()) {
        return -1;
    }
    if (!Advance(m_sock.load())) {
        return m_hungUp.load() ? -1 : 0;
    }
    // A receive of zero bytes returns 0, which would be taken for the end of the stream below.
    if (size == 0) {
        return 0;
    }
    const int sock = m_sock.load();
    auto* bytes = static_cast<unsigned char*>(buffer);
    const ssize_t got = ::recv(sock, bytes, size, MSG_DONTWAIT);
    if (got == 0) {
        MarkHungUp(Link::Dropped);
        return -1;
    }
    if (got < 0) {
        if (errno == EAGAIN || errno == EINTR) {
            return 0;
        }
        MarkHungUp(Link::Dropped);
        return -1;
    }
    // On a Telnet link the result can be 0 although bytes arrived, when all of them were commands.
    // Zero therefore means no data yet, and only -1 means the link is gone.
    if (!m_codec) {
        return static_cast<int>(got);
    }
    // The data is never longer than what carried it: decoded in place.
    const std::size_t data = m_codec->Decode(bytes, static_cast<std::size_t>(got), bytes);
    const QByteArray replies = m_codec->TakeReplies();
    if (!replies.isEmpty()) {
        QueueControl(replies);
    }
    if (m_codec->TakeCutNotice()) {
        m_overrun.store(true);
    }
    return static_cast<int>(data);
}

bool CNetPort::ControlPending() {
    std::lock_guard lock(m_controlMutex);
    return !m_control.isEmpty();
}

// Callers hold m_useMutex shared. What cannot be sent at once stays queued for the writer or for
// WaitReadable, which watches for room while control bytes are pending.
void CNetPort::QueueControl(const QByteArray& bytes) {
    {
        std::lock_guard lock(m_controlMutex);
        if (m_control.size() + bytes.size() > kMaxControlBytes) {
            m_overrun.store(true); // a server that asks and never reads: answers dropped
            return;
        }
        m_control += bytes;
        m_controlQueued.store(true);
    }
    // A writer in flight sends it between two of its pieces; never wait for one here.
    std::unique_lock write(m_writeMutex, std::try_to_lock);
    // Waiting for the lock could deadlock: Write takes m_writeMutex first and m_useMutex second,
    // while this thread already shares m_useMutex and a Close may be waiting between the two.
    if (write.owns_lock()) {
        FlushControlLocked(m_sock.load());
    }
}

// The caller holds m_writeMutex. The flag is read first so that a write with nothing queued does
// not take m_controlMutex on each pass.
void CNetPort::FlushControlLocked(int sock) {
    if (sock < 0 || (!m_controlQueued.load() && m_tail.isEmpty())) {
        return;
    }
    std::lock_guard lock(m_controlMutex);
    while (!m_tail.isEmpty() || !m_control.isEmpty()) {
        // The tail is the second half of a doubled 0xFF whose first half the server already has,
        // so it must go before anything else.
        QByteArray& next = !m_tail.isEmpty() ? m_tail : m_control;
        const ssize_t put = ::send(sock, next.constData(), static_cast<std::size_t>(next.size()),
                                   MSG_DONTWAIT | MSG_NOSIGNAL);
        if (put <= 0) {
            return; // full (or dropped: the reader finds that)
        }
        next.remove(0, put);
    }
    // Cleared under the mutex that QueueControl sets it under, so bytes queued by another thread
    // cannot end up with the flag off.
    m_controlQueued.store(false);
}

// Returns the number of data bytes taken, which may be less than count after a time-out, a stop or
// a drop. Only a closed or closing port gives -1; one already hung up gives 0.
int CNetPort::Write(const void* bytes, std::size_t count, int timeoutMs,
                    const std::atomic<bool>* keepGoing) {
    std::lock_guard writeLock(m_writeMutex);
    CUse use(*this);
    if (!use) {
        return -1;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto* data = static_cast<const unsigned char*>(bytes);
    std::size_t done = 0;
    QByteArray encoded;
    qsizetype encodedSent = 0;
    std::size_t stepStart = 0;
    std::size_t stepEnd = 0;
    while (!m_hungUp.load()) {
        if (keepGoing != nullptr && !keepGoing->load()) {
            break;
        }
        const int sock = m_sock.load();
        const bool up = Advance(sock);
        if (up) {
            FlushControlLocked(m_sock.load());
        }
        // A server that asked to hold (FLOWCONTROL-SUSPEND) gets no data until it resumes.
        const bool held = m_codec && m_codec->Suspended();
        if (up && m_tail.isEmpty() && !held) {
            // True at the start too, when both are 0. With 40000 bytes the pieces are 0 to 16384,
            // 16384 to 32768 and 32768 to 40000; done moves on only when a piece has gone out
            // entirely.
            if (encodedSent == encoded.size()) {
                done = stepEnd;
                if (done >= count) {
                    break;
                }
                // The next piece; a raw stream goes as it is.
                stepStart = done;
                stepEnd = std::min(count, done + kWriteStep);
                encoded.clear();
                encodedSent = 0;
                // Only a piece holding 0xFF needs a copy with it doubled.
                if (m_codec && std::memchr(data + stepStart, Codec::kIac, stepEnd - stepStart)) {
                    Codec::EncodeData(data + stepStart, stepEnd - stepStart, encoded);
                } else {
                    // Points into the caller's buffer without a copy, which is valid because
                    // encoded does not outlive this call.
                    encoded =
                        QByteArray::fromRawData(reinterpret_cast<const char*>(data) + stepStart,
                                                static_cast<qsizetype>(stepEnd - stepStart));
                }
            }
            const ssize_t put = ::send(m_sock.load(), encoded.constData() + encodedSent,
                                       static_cast<std::size_t>(encoded.size() - encodedSent),
                                       MSG_DONTWAIT | MSG_NOSIGNAL);
            if (put > 0) {
                encodedSent += put;
                continue;
            }
            if (put < 0 && errno == EINTR) {
                continue;
            }
            // A full socket buffer (EAGAIN) is no error: it falls through to the wait below.
            if (put < 0 && errno != EAGAIN) {
                if (IsDropError(errno)) {
                    MarkHungUp(Link::Dropped);
                }
                break;
            }
        }
        // Checked after a send was tried, so a time-out of 0 still sends what fits at once.
        const int left = RemainingMs(deadline);
        if (left <= 0) {
            break;
        }
        const int sockNow = held ? -1 : m_sock.load();
        pollfd fds[3] = {{sockNow >= 0 ? sockNow : InputDescriptor(),
                          static_cast<short>(sockNow >= 0 ? POLLOUT : POLLIN), 0},
                         {m_closeFd, POLLIN, 0},
                         {m_writeWakeFd, POLLIN, 0}};
        if (held) {
            fds[0].fd = -1; // the reader sees the resume: look again shortly
        }
        // With 500 ms left, a connected socket waits up to 500 for room, a held one 20 and one not
        // yet connected 50. The short waits let the loop look again at state that another thread
        // may have changed.
        const int ready = ::poll(fds, 3, std::min(left, sockNow >= 0 ? left : held ? 20 : 50));
        // After EINTR the revents are still the zeros set above, so the checks below do nothing
        // and the loop starts over.
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (fds[1].revents != 0) {
            break; // Close is waiting
        }
        // The loop's start then looks at keepGoing again. A wake sent while no poll was running
        // stays in the counter and ends the next poll at once, so it is not lost.
        if (fds[2].revents != 0) {
            Drain(m_writeWakeFd);
        }
        if (sockNow >= 0 && (fds[0].revents & (POLLHUP | POLLERR))) {
            MarkHungUp(Link::Dropped);
            break;
        }
    }
    // What of the piece in flight went out: a data byte counts once its whole encoding did;
    // the second half of a doubled 0xFF cut in two goes first next time.
    if (encodedSent < encoded.size()) {
        std::size_t counted = stepStart;
        qsizetype at = 0;
        while (counted < stepEnd && at < encodedSent) {
            const qsizetype width = m_codec && data[counted] == Codec::kIac ? 2 : 1;
            if (at + width > encodedSent) {
                m_tail.append(static_cast<char>(Codec::kIac));
            }
            at += width;
            ++counted;
        }
        done = counted;
    } else {
        done = stepEnd;
    }
    // Control bytes queued while this call held m_writeMutex could not be sent by their own
    // thread, so they get a last try here.
    if (m_sock.load() >= 0) {
        FlushControlLocked(m_sock.load());
    }
    return static_cast<int>(done);
}

// Returns the bytes queued on the socket, 0 on a time-out or cancel, and -1 when closed or hung
// up. A time-out of 0 or less still looks once.
int CNetPort::WaitReadable(int timeoutMs) {
    CUse use(*this);
    if (!use || m_hungUp.load()) {
        return -1;
    }
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        const bool up = Advance(m_sock.load());
        if (m_hungUp.load()) {
            return -1;
        }
        const int sock = m_sock.load();
        if (up) {
            int queued = 0;
            if (ioctl(sock, FIONREAD, &queued) == 0 && queued > 0) {
                return queued;
            }
        }
        int wait = RemainingMs(deadline);
        if (!up && m_link.load() == Link::Connecting) {
            // The extra millisecond makes up for rounding down: with 12.4 ms to the connect
            // deadline the poll lasts 13, so it ends after the deadline and Advance can report the
            // time-out.
            wait = std::min(wait, RemainingMs(m_deadline) + 1);
        }
        short events = POLLIN;
        // Room to send is asked for only while something waits to be sent; a socket nearly always
        // has room, and poll would otherwise return at once each time.
        if (up && ControlPending()) {
            events |= POLLOUT;
        }
        pollfd fds[3] = {
            {InputDescriptor(), events, 0}, {m_cancelFd, POLLIN, 0}, {m_closeFd, POLLIN, 0}};
        const int ready = ::poll(fds, 3, wait);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return 0;
        }
        // Looked at before the cancel, so a closing port gives -1 even when both are signalled.
        if (fds[2].revents != 0) {
            return -1;
        }
        if (fds[1].revents != 0) {
            // Drained so that one cancel ends one wait. Several cancels sent before it count as
            // one, and a cancel sent while nobody waits ends the next wait.
            Drain(m_cancelFd);
            return 0;
        }
        if (up && (fds[0].revents & POLLOUT)) {
            std::unique_lock write(m_writeMutex, std::try_to_lock);
            if (write.owns_lock()) {
                FlushControlLocked(sock);
            }
        }
        if (up && (fds[0].revents & (POLLIN | POLLERR | POLLHUP))) {
            int queued = 0;
            if (ioctl(sock, FIONREAD, &queued) == 0 && queued > 0) {
                return queued;
            }
            // Readable with nothing queued: the end of the stream, or an error on it.
            char byte = 0;
            const ssize_t peek = ::recv(sock, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            // A byte came in after the count was taken. Peeking left it in the socket, so the next
            // Read still gets it.
            if (peek > 0) {
                return 1;
            }
            if (peek == 0 || (errno != EAGAIN && errno != EINTR)) {
                MarkHungUp(Link::Dropped);
                return -1;
            }
        }
        // When the poll was cut short for the connect deadline, the caller's own time is not yet
        // up and the loop goes on.
        if (ready == 0 && RemainingMs(deadline) == 0) {
            if (!up && m_link.load() == Link::Connecting) {
                Advance(-1); // the connect deadline may have passed
                if (m_hungUp.load()) {
                    return -1;
                }
            }
            return 0;
        }
    }
}

void CNetPort::WakeWrite() {
    if (m_writeWakeFd >= 0) {
        eventfd_write(m_writeWakeFd, 1);
    }
}

void CNetPort::CancelWaits() {
    if (m_cancelFd >= 0) {
        eventfd_write(m_cancelFd, 1);
    }
}

std::optional<IPortDevice::ModemLines> CNetPort::ReadModemLines() {
    CUse use(*this);
    // Nothing to report on a raw link, or before the server has sent its first modem state.
    if (!use || !m_codec || m_codec->ModemState() < 0) {
        return std::nullopt;
    }
    const int state = m_codec->ModemState();
    ModemLines lines;
    // DTR and RTS are the values last asked for here, not reported by the server. The other four
    // come from its state byte: 0xB0 means CTS, DSR and DCD on and no ring.
    lines.Dtr = m_dtr.load();
    lines.Rts = m_rts.load();
    lines.Cts = (state & 0x10) != 0;
    lines.Dsr = (state & 0x20) != 0;
    lines.Ri = (state & 0x40) != 0;
    lines.Dcd = (state & 0x80) != 0;
    return lines;
}

bool CNetPort::SetModemLine(ModemLine line, bool on) {
    CUse use(*this);
    if (!use || !m_codec) {
        return false;
    }
    unsigned char value = 0;
    if (line == ModemLine::Dtr) {
        m_dtr.store(on);
        value = on ? Codec::kDtrOn : Codec::kDtrOff;
    } else {
        m_rts.store(on);
        value = on ? Codec::kRtsOn : Codec::kRtsOff;
    }
    // Before there is a socket the wish is only stored; Connected sends it along with the greeting
    // when flow control is None. True means accepted, not confirmed by the server.
    if (m_sock.load() >= 0) {
        QueueControl(Codec::SetByte(Codec::ComCommand::SetControl, value));
    }
    return true;
}

bool CNetPort::SetBreak(bool on) {
    CUse use(*this);
    // Unlike a modem line, a break is not kept for later: without a connection the call fails.
    if (!use || !m_codec || m_sock.load() < 0) {
        return false;
    }
    QueueControl(
        Codec::SetByte(Codec::ComCommand::SetControl, on ? Codec::kBreakOn : Codec::kBreakOff));
    return true;
}

bool CNetPort::ChangeSettings(const Settings& settings) {
    CUse use(*this);
    if (!use) {
        return false;
    }
    // The same limits as in Open. A raw link takes any settings: they are stored and nothing is
    // sent.
    if (m_codec && (settings.BaudRate == 0 || settings.DataBits < 5 || settings.DataBits > 8)) {
        return false;
    }
    {
        // Connected reads the settings under this mutex. A connection made before this point has
        // its socket set and gets the requests below; one made after it greets with the new
        // settings, so the change is not missed either way.
        std::lock_guard lock(m_advanceMutex);
        m_settings = settings;
    }
    if (m_codec && m_sock.load() >= 0) {
        QueueControl(SettingsRequests(settings));
    }
    return true;
}

bool CNetPort::Purge() {
    CUse use(*this);
    if (!use || !m_codec || m_sock.load() < 0) {
        return false;
    }
    QueueControl(Codec::SetByte(Codec::ComCommand::PurgeData, 3));
    return true;
}

bool CNetPort::TakeOverrunNotice() {
    // True once per Open. The second flag is touched only when an overrun exists, so asking early
    // does not use up the notice.
    return m_overrun.load() && !m_overrunTold.exchange(true);
}

// Gives -1 on a link without a codec, which is any raw TCP link.
std::int64_t CNetPort::ServerAnswer(int command) const {
    const CTelnetCodec* codec = m_codec.get();
    return codec ? codec->LastAnswer(static_cast<Codec::ComCommand>(command)) : -1;
}

std::int64_t CNetPort::ServerControlAnswer(unsigned char groupRequest) const {
    const CTelnetCodec* codec = m_codec.get();
    return codec ? codec->LastControlAnswer(groupRequest) : -1;
}
