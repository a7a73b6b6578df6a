/*
 * Drives one tty through the kernel's termios2 ioctls: Open locks and configures the device, the
 * I/O calls poll it next to eventfds, and Close puts the saved settings back. An I/O or modem-line
 * call takes a CUse, which holds m_useMutex shared while the descriptor is used; Open and Close
 * hold it exclusively, so the descriptor cannot change or be reused under a running call. Close
 * therefore first signals m_closeFd, which makes waiting calls leave. A hang-up is remembered in
 * m_hungUp, and the data calls stop on it until the next Open.
 */
#include "platform/sys/CTermiosPort.h"

// termios2 (any baud rate through BOTHER) lives only in the kernel headers, which clash
// with <termios.h>; this is the one file that uses them.
#include <algorithm>
#include <asm/termbits.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

// The header keeps the settings as plain bytes because it cannot name termios2; Open copies a
// whole termios2 into that array.
static_assert(sizeof(termios2) <= 64, "room for the saved line settings");

namespace {

using Clock = std::chrono::steady_clock;

bool IsGoneError(int error) {
    return error == EIO || error == ENXIO || error == ENODEV || error == EBADF;
}

// Whole milliseconds left, rounded down: 1.9 ms gives 1 and 0.9 ms gives 0. Never negative, since
// poll takes a negative time-out as endless.
int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Needs a non-blocking eventfd: the first read takes the whole count and sets it to 0, the next
// fails and ends the loop. On a blocking one that second read would hang.
void Drain(int eventFd) {
    eventfd_t value = 0;
    while (eventfd_read(eventFd, &value) == 0) {
    }
}

// A modem-line request; lines a device does not have (a pty) are not an error.
bool SetModemLines(int fd, unsigned long request, int lines) {
    if (ioctl(fd, request, &lines) == 0) {
        return true;
    }
    return errno == ENOTTY || errno == EINVAL;
}

// Open runs this before ApplySettings, which relies on it: the data bits index a table of four
// there, and DTR/DSR flow has no flags to set.
bool SettingsSupported(const CTermiosPort::Settings& s) {
    if (s.BaudRate == 0) {
        return false; // a rate of 0 means "hang up" to a tty driver
    }
    if (s.DataBits < 5 || s.DataBits > 8) {
        return false;
    }
    if (s.Stop == CTermiosPort::StopBits::OneAndHalf && s.DataBits != 5) {
        return false; // a UART sends 1.5 stop bits only for 5 data bits with CSTOPB
    }
    return s.FlowMode != CTermiosPort::Flow::DtrDsr;
}

void ApplySettings(termios2& t, const termios2& original, const CTermiosPort::Settings& s) {
    // With these off, bytes arrive unchanged: CR and NL are not translated and XON/XOFF are not
    // swallowed. Without INPCK a byte with a parity error comes through as data.
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF | IXANY | INPCK);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);

    // The shifted CBAUD is the separate input rate. Left at zero, input runs at the output rate.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS |
                                        CBAUD | (CBAUD << IBSHIFT));
    // CLOCAL keeps a dropped carrier from hanging up the line; BOTHER makes the driver take the
    // rate from the numeric speed fields.
    t.c_cflag |= CLOCAL | CREAD | BOTHER;
    t.c_ispeed = s.BaudRate;
    t.c_ospeed = s.BaudRate;

    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    // 5 data bits pick index 0 (CS5), 7 pick index 2 (CS7).
    t.c_cflag |= kSizes[s.DataBits - 5];
    if (s.Stop != CTermiosPort::StopBits::One) {
        t.c_cflag |= CSTOPB;
    }
    switch (s.ParityMode) {
    case CTermiosPort::Parity::None:
        break;
    case CTermiosPort::Parity::Odd:
        t.c_cflag |= PARENB | PARODD;
        break;
    case CTermiosPort::Parity::Even:
        t.c_cflag |= PARENB;
        break;
    // CMSPAR makes the parity bit constant: 1 with PARODD (mark), 0 without it (space).
    case CTermiosPort::Parity::Mark:
        t.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case CTermiosPort::Parity::Space:
        t.c_cflag |= PARENB | CMSPAR;
        break;
    }
    switch (s.FlowMode) {
    case CTermiosPort::Flow::Keep:
        // The flow bits were cleared above, so the device's own choice has to be copied back from
        // the original.
        t.c_cflag |= original.c_cflag & CRTSCTS;
        t.c_iflag |= original.c_iflag & (IXON | IXOFF);
        break;
    case CTermiosPort::Flow::None:
    case CTermiosPort::Flow::DtrDsr:
        break;
    case CTermiosPort::Flow::RtsCts:
        t.c_cflag |= CRTSCTS;
        break;
    case CTermiosPort::Flow::XonXoff:
        t.c_iflag |= IXON | IXOFF;
        break;
    }
    // A read returns at once with what is there, even 0 bytes. Read therefore counts the queue
    // first, so that a 0 from read can be taken for a hang-up.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

CTermiosPort::OpenError ErrorFromErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
        return CTermiosPort::OpenError::NotFound;
    // EBUSY is what open gives for a tty held with TIOCEXCL; EWOULDBLOCK comes from the flock.
    case EBUSY:
    case EWOULDBLOCK:
        return CTermiosPort::OpenError::Busy;
    case EACCES:
    case EPERM:
        return CTermiosPort::OpenError::Denied;
    case EINVAL:
    case ENOTTY:
        return CTermiosPort::OpenError::Unsupported;
    default:
        return CTermiosPort::OpenError::Failed;
    }
}

} // namespace

// Shares the descriptor with Close for the length of one I/O call. Empty when the port is
// closed or a Close has begun, so a closing port takes no new waiters.
class CTermiosPort::CUse {
public:
    // The flag is tested before locking so that a stream of new calls cannot keep Close from
    // getting the exclusive lock. A call that passes the test just before Close sets the flag
    // either gets in and is woken by m_closeFd, or waits for the lock and then finds m_fd at -1.
    explicit CUse(CTermiosPort& port) : m_port(port) {
        if (m_port.m_closing.load()) {
            return;
        }
        m_port.m_useMutex.lock_shared();
        m_locked = true;
        m_fd = m_port.m_fd.load();
    }
    ~CUse() {
        if (m_locked) {
            m_port.m_useMutex.unlock_shared();
        }
    }
    CUse(const CUse&) = delete;
    CUse& operator=(const CUse&) = delete;
    explicit operator bool() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }

private:
    CTermiosPort& m_port;
    bool m_locked = false;
    int m_fd = -1;
};

// The events belong to the object, not to one opening, and serve each later Open. A failed eventfd
// leaves -1 here.
CTermiosPort::CTermiosPort() {
    m_cancelFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_closeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_writeWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

CTermiosPort::~CTermiosPort() {
    // Must come first: Close still needs m_closeFd to wake the waiting calls.
    Close();
    if (m_cancelFd >= 0) {
        ::close(m_cancelFd);
    }
    if (m_writeWakeFd >= 0) {
        ::close(m_writeWakeFd);
    }
    if (m_closeFd >= 0) {
        ::close(m_closeFd);
    }
}

bool CTermiosPort::Open(const char* path, const Settings& settings) {
    m_lastOpenError = OpenError::None;
    if (!SettingsSupported(settings)) {
        m_lastOpenError = OpenError::Unsupported;
        return false;
    }
    // Without these two, neither CancelWaits nor Close could end a wait early.
    if (m_cancelFd < 0 || m_closeFd < 0) {
        m_lastOpenError = OpenError::Failed;
        return false;
    }
    std::unique_lock lock(m_useMutex);
    // Reopening the same path without this would meet the port's own lock and report Busy.
    if (m_fd.load() >= 0) {
        CloseDescriptorLocked();
    }
    // O_NONBLOCK keeps open from waiting for a carrier and gives Write the EAGAIN on which it
    // starts to poll.
    int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_lastOpenError = ErrorFromErrno(errno);
        return false;
    }
    auto fail = [&](OpenError error) {
        ::close(fd); // also drops the flock; TIOCEXCL was not yet set or is undone below
        m_lastOpenError = error;
        return false;
    };
    termios2 original{};
    if (ioctl(fd, TCGETS2, &original) != 0) {
        return fail(errno == ENOTTY ? OpenError::Unsupported : ErrorFromErrno(errno));
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return fail(errno == EWOULDBLOCK ? OpenError::Busy : ErrorFromErrno(errno));
    }
    // Root passes TIOCEXCL; the flock above is what holds then.
    ioctl(fd, TIOCEXCL);

    termios2 wanted = original;
    ApplySettings(wanted, original, settings);
    bool ok = ioctl(fd, TCSETS2, &wanted) == 0;
    OpenError error = ok ? OpenError::None : ErrorFromErrno(errno);
    // Opening a tty normally raises DTR and RTS; without flow control both start dropped, and
    // SetModemLine raises them when wanted. In the other modes they are left to the driver.
    if (ok && settings.FlowMode == Flow::None) {
        ok = SetModemLines(fd, TIOCMBIC, TIOCM_DTR | TIOCM_RTS);
        error = ok ? OpenError::None : ErrorFromErrno(errno);
    }
    if (!ok) {
        ioctl(fd, TCSETS2, &original);
        ioctl(fd, TIOCNXCL);
        return fail(error);
    }
    std::memcpy(m_original, &original, sizeof original);
    m_haveOriginal = true;
    m_hungUp.store(false);
    // Stored last: IsOpen and InputDescriptor read it without the lock, and by then the saved
    // settings are in place and an old hang-up is forgotten.
    m_fd.store(fd);
    return true;
}

// The caller holds m_useMutex exclusively. Failed ioctls are ignored, so a line that is already
// gone is still closed.
void CTermiosPort::CloseDescriptorLocked() {
    int fd = m_fd.load();
    if (fd < 0) {
        return;
    }
    if (m_haveOriginal) {
        termios2 original{};
        std::memcpy(&original, m_original, sizeof original);
        ioctl(fd, TCSETS2, &original);
        m_haveOriginal = false;
    }
    // TIOCEXCL outlives the descriptor on some devices (a pty keeps it): release it.
    ioctl(fd, TIOCNXCL);
    // Frees the lock even if a forked child still has a copy of the descriptor, where closing
    // alone would not.
    flock(fd, LOCK_UN);
    ::close(fd);
    m_fd.store(-1);
}

void CTermiosPort::Close() {
    if (m_fd.load() < 0) {
        return;
    }
    // The flag goes up before the signal: new calls are turned away while those inside wake and
    // release the lock.
    m_closing.store(true);
    eventfd_write(m_closeFd, 1);
    {
        std::unique_lock lock(m_useMutex);
        CloseDescriptorLocked();
    }
    // The waits leave this event signalled so that a reader and a writer both see it. It is
    // emptied here, before new calls are let in, or the first waits after the next Open would end
    // at once.
    Drain(m_closeFd);
    m_closing.store(false);
}

int CTermiosPort::BytesWaiting() {
    CUse use(*this);
    if (!use || m_hungUp.load()) {
        return -1;
    }
    int queued = 0;
    if (ioctl(use.Fd(), TIOCINQ, &queued) != 0) {
        MarkHungUp();
        return -1;
    }
    return queued;
}

int CTermiosPort::Read(void* buffer, std::size_t size) {
    CUse use(*this);
    if (!use || m_hungUp.load()) {
        return -1;
    }
    int queued = 0;
    if (ioctl(use.Fd(), TIOCINQ, &queued) != 0) {
        MarkHungUp();
        return -1;
    }
    if (queued <= 0 || size == 0) {
        return 0;
    }
    // Asks for no more than is queued: 100 queued bytes and a buffer of 64 give 64, and the rest
    // stays for the next call.
    std::size_t want = std::min(size, static_cast<std::size_t>(queued));
    ssize_t got = ::read(use.Fd(), buffer, want);
    if (got > 0) {
        return static_cast<int>(got);
    }
    if (got == 0 || IsGoneError(errno)) {
        MarkHungUp(); // end of file on a tty is a hang-up
        return -1;
    }
    // Other errors, such as EAGAIN or EINTR, count as nothing read and leave the line usable.
    return 0;
}

int CTermiosPort::Write(const void* bytes, std::size_t count, int timeoutMs,
                        const std::atomic<bool>* keepGoing) {
    // Taken before the CUse, so a second writer waiting here does not hold up Close.
    std::lock_guard writeLock(m_writeMutex);
    CUse use(*this);
    if (!use) {
        return -1;
    }
    if (m_hungUp.load()) {
        return 0;
    }
    const auto* data = static_cast<const unsigned char*>(bytes);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t done = 0;
    while (done < count) {
        if (keepGoing != nullptr && !keepGoing->load()) {
            break; // the sender was cancelled: nothing more goes out
        }
        // The driver may take only a part: of 10 bytes it takes 6, the next call gives EAGAIN, and
        // the last 4 go out after a wait. If time runs out first, the result is 6.
        ssize_t put = ::write(use.Fd(), data + done, count - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0 && errno != EAGAIN) {
            if (IsGoneError(errno)) {
                MarkHungUp();
            }
            break;
        }
        // The deadline is looked at only when the driver takes nothing, so a time-out of 0 still
        // sends what fits at once.
        int left = RemainingMs(deadline);
        if (left <= 0) {
            break;
        }
        pollfd fds[3] = {
            {use.Fd(), POLLOUT, 0}, {m_closeFd, POLLIN, 0}, {m_writeWakeFd, POLLIN, 0}};
        int ready = ::poll(fds, 3, left);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (fds[1].revents != 0) {
            break; // Close is waiting
        }
        if (fds[2].revents != 0) {
            // A wake meant for a cancelled sender; the flag, checked above, decides.
            Drain(m_writeWakeFd);
        }
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            MarkHungUp();
            break;
        }
    }
    return static_cast<int>(done);
}

int CTermiosPort::WaitReadable(int timeoutMs) {
    CUse use(*this);
    if (!use || m_hungUp.load()) {
        return -1;
    }
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) { // repeats only after EINTR
        int queued = 0;
        if (ioctl(use.Fd(), TIOCINQ, &queued) != 0) {
            MarkHungUp();
            return -1;
        }
        // Input already queued is reported before the events are looked at; a pending CancelWaits
        // then stays pending for a later call.
        if (queued > 0) {
            return queued;
        }
        pollfd fds[3] = {{use.Fd(), POLLIN, 0}, {m_cancelFd, POLLIN, 0}, {m_closeFd, POLLIN, 0}};
        int ready = ::poll(fds, 3, RemainingMs(deadline));
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return 0;
        }
        // Close comes first and is not drained, as a Write may have to see it too.
        if (fds[2].revents != 0) {
            return -1;
        }
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            MarkHungUp();
            return -1;
        }
        if (fds[1].revents != 0) {
            // One drain takes all cancels so far: three CancelWaits before a wait end one wait,
            // not three.
            Drain(m_cancelFd);
            return 0;
        }
        if (ready == 0) {
            return 0;
        }
        int after = 0;
        if (ioctl(use.Fd(), TIOCINQ, &after) != 0) {
            MarkHungUp();
            return -1;
        }
        return after;
    }
}

// The sender's flag must be cleared before this call; a Write that wakes and finds it still set
// goes back to waiting.
void CTermiosPort::WakeWrite() {
    if (m_writeWakeFd >= 0) {
        eventfd_write(m_writeWakeFd, 1);
    }
}

void CTermiosPort::CancelWaits() {
    if (m_cancelFd >= 0) {
        eventfd_write(m_cancelFd, 1);
    }
}

std::optional<CTermiosPort::ModemLines> CTermiosPort::ReadModemLines() {
    CUse use(*this);
    if (use.Fd() < 0) {
        return std::nullopt;
    }
    int bits = 0;
    // A failure is not taken for a hang-up, because a device without modem lines fails here too.
    if (ioctl(use.Fd(), TIOCMGET, &bits) != 0) {
        return std::nullopt;
    }
    ModemLines lines;
    lines.Dtr = (bits & TIOCM_DTR) != 0;
    lines.Rts = (bits & TIOCM_RTS) != 0;
    lines.Cts = (bits & TIOCM_CTS) != 0;
    lines.Dsr = (bits & TIOCM_DSR) != 0;
    lines.Dcd = (bits & TIOCM_CD) != 0;
    lines.Ri = (bits & TIOCM_RI) != 0;
    return lines;
}

bool CTermiosPort::SetModemLine(ModemLine line, bool on) {
    CUse use(*this);
    if (use.Fd() < 0) {
        return false;
    }
    int bits = line == ModemLine::Dtr ? TIOCM_DTR : TIOCM_RTS;
    // Both requests touch only the line in the mask, so the other output keeps its level.
    return ioctl(use.Fd(), on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}

bool CTermiosPort::SetBreak(bool on) {
    CUse use(*this);
    if (use.Fd() < 0) {
        return false;
    }
    // The break lasts until a call with false ends it; there is no timer.
    return ioctl(use.Fd(), on ? TIOCSBRK : TIOCCBRK) == 0;
}

bool CTermiosPort::ChangeSettings(const Settings& settings) {
    (void)settings;
    return false;
}
