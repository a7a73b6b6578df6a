#include "serial/TransferSession.h"

#include "platform/sys/CPipedChild.h"
#include "serial/CSerialPort.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollMs = 50;
// What the relay holds for the program before it stops reading the port (the line's own
// buffers hold the rest).
constexpr qsizetype kHoldForChild = 64 * 1024;
// A program asked to end gets this long to send its own cancel and leave.
constexpr auto kEndGrace = std::chrono::seconds(2);

// After a transfer that did not end well, the far side's rest of it is dropped until the
// line has been quiet this long (at most kDiscardAtMost).
constexpr auto kQuiet = std::chrono::milliseconds(500);
constexpr auto kDiscardAtMost = std::chrono::seconds(20);

// Reads what the descriptor has now; -1 at its end (or an error), 0 when nothing waits.
ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n > 0) {
            return n;
        }
        if (n == 0) {
            return -1;
        }
        if (errno == EINTR) {
            continue;
        }
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

class CRelay {
public:
    CRelay(CSerialPort& port, const TransferRequest& request, const std::atomic<bool>& running,
           const std::function<void(const TransferProgressInfo&)>& onProgress)
        : m_port(port), m_request(request), m_running(running), m_onProgress(onProgress) {}

    TransferResult Run();

private:
    void BeginEnd(TransferOutcome outcome);
    // The program's output to the port; false when the port took less than it was given.
    bool PassOutput();
    void PassErrors();
    void Report();
    void DiscardRest();

    CSerialPort& m_port;
    const TransferRequest& m_request;
    const std::atomic<bool>& m_running;
    const std::function<void(const TransferProgressInfo&)>& m_onProgress;
    CPipedChild m_child;
    CTransferProgress m_progress;
    TransferResult m_result;
    std::optional<TransferOutcome> m_outcome;
    Clock::time_point m_killAt{};
    bool m_portFailed = false;
    std::array<char, 4096> m_buffer{};
    std::optional<std::uint64_t> m_lastDone;
};

void CRelay::BeginEnd(TransferOutcome outcome) {
    if (m_outcome) {
        return;
    }
    m_outcome = outcome;
    // lrzsz sends its own cancel on SIGTERM before it leaves.
    m_child.Signal(SIGTERM);
    m_killAt = Clock::now() + kEndGrace;
}

bool CRelay::PassOutput() {
    for (;;) {
        const ssize_t n = ReadSome(m_child.OutputFd(), m_buffer.data(), m_buffer.size());
        if (n <= 0) {
            return true;
        }
        if (m_portFailed) {
            continue; // nowhere to go; keep the program from blocking on a full pipe
        }
        const int wrote = m_port.Write(m_buffer.data(), static_cast<int>(n), nullptr, false);
        m_result.toFar += static_cast<std::uint64_t>(std::max(wrote, 0));
        if (wrote < n) {
            m_portFailed = true;
            return false;
        }
    }
}

void CRelay::PassErrors() {
    for (;;) {
        const ssize_t n = ReadSome(m_child.ErrorFd(), m_buffer.data(), m_buffer.size());
        if (n <= 0) {
            return;
        }
        m_progress.Feed(QByteArrayView(m_buffer.data(), n));
    }
}

void CRelay::Report() {
    TransferProgressInfo info;
    info.total = m_request.fileSize ? m_request.fileSize : m_progress.Total();
    // A receive without its sender's counts shows the bytes that came in.
    info.done = m_progress.Done().value_or(
        m_request.direction == TransferDirection::Receive ? m_result.fromFar : 0);
    if (info.total && info.done > *info.total) {
        info.done = *info.total;
    }
    // YMODEM's closing empty block reports 0 again.
    info.done = std::max(info.done, m_lastDone.value_or(0));
    if (m_lastDone != info.done && m_onProgress) {
        m_lastDone = info.done;
        m_onProgress(info);
    }
}

TransferResult CRelay::Run() {
    const TransferCommand command =
        TransferCommandFor(m_request.protocol, m_request.direction, m_request.file);
    m_result.program = command.program;
    if (FindProgramOnPath(command.program).isEmpty()) {
        m_result.outcome = TransferOutcome::NotInstalled;
        return m_result;
    }
    const QString folder = TransferFolderFor(m_request.protocol, m_request.direction,
                                             m_request.file, m_request.folder);
    if (!m_child.Start(command.program, command.args, folder)) {
        m_result.outcome = TransferOutcome::Failed;
        return m_result;
    }
    QByteArray toChild;
    Clock::time_point lastFar = Clock::now();
    std::optional<int> exitCode;
    while (!(exitCode = m_child.ExitCode())) {
        const Clock::time_point now = Clock::now();
        if (!m_running.load()) {
            BeginEnd(TransferOutcome::Cancelled);
        } else if (now - lastFar > std::chrono::milliseconds(m_request.idleDeadlineMs)) {
            BeginEnd(TransferOutcome::NoAnswer);
        }
        if (m_outcome && now > m_killAt) {
            m_child.Signal(SIGKILL);
        }
        const int portFd = m_port.InputDescriptor();
        const bool readPort =
            !m_outcome && !m_portFailed && portFd >= 0 && toChild.size() < kHoldForChild;
        std::array<pollfd, 4> fds{};
        nfds_t count = 0;
        fds[count++] = {m_child.OutputFd(), POLLIN, 0};
        fds[count++] = {m_child.ErrorFd(), POLLIN, 0};
        if (!toChild.isEmpty()) {
            fds[count++] = {m_child.InputFd(), POLLOUT, 0};
        }
        if (readPort) {
            fds[count++] = {portFd, POLLIN, 0};
        }
        ::poll(fds.data(), count, kPollMs);

        if (!PassOutput() && !m_outcome) {
            m_result.message.clear();
            BeginEnd(TransferOutcome::Failed);
        }
        PassErrors();
        if (readPort) {
            const int n = m_port.Read(m_buffer.data(), static_cast<int>(m_buffer.size()));
            if (n > 0) {
                toChild.append(m_buffer.data(), n);
                m_result.fromFar += static_cast<std::uint64_t>(n);
                lastFar = Clock::now();
            } else if (!m_port.IsOpen() || m_port.IsHungUp()) {
                m_portFailed = true;
                BeginEnd(TransferOutcome::Failed);
            }
        }
        if (!toChild.isEmpty()) {
            const ssize_t n = ::write(m_child.InputFd(), toChild.constData(),
                                      static_cast<std::size_t>(toChild.size()));
            if (n > 0) {
                toChild.remove(0, n);
            }
        }
        Report();
    }
    // The program has left: the rest of its output, then what it never read.
    PassOutput();
    PassErrors();
    Report();
    const QByteArray unread = m_child.TakeUnreadInput() + toChild;
    m_result.message = m_progress.LastMessage();
    m_result.outcome =
        m_outcome.value_or(*exitCode == 0 ? TransferOutcome::Done : TransferOutcome::Failed);
    if (m_result.outcome == TransferOutcome::Done) {
        m_result.unread = unread; // what came after the transfer: the receive box's
    } else if (!m_portFailed && m_port.IsOpen()) {
        m_result.discarded = static_cast<std::uint64_t>(unread.size());
        if (m_result.outcome != TransferOutcome::Failed) {
            const QByteArray cancel = TransferCancelBytes();
            m_port.Write(cancel.constData(), static_cast<int>(cancel.size()), nullptr, false);
        }
        DiscardRest();
    }
    return m_result;
}

void CRelay::DiscardRest() {
    // A sender that streams only reads its line between blocks: the rest of its blocks go,
    // until it has taken the cancel and the line is quiet.
    const Clock::time_point until = Clock::now() + kDiscardAtMost;
    Clock::time_point quietFrom = Clock::now();
    while (Clock::now() < until && Clock::now() - quietFrom < kQuiet) {
        const int fd = m_port.InputDescriptor();
        if (fd < 0) {
            return;
        }
        pollfd in{fd, POLLIN, 0};
        ::poll(&in, 1, kPollMs);
        const int n = m_port.Read(m_buffer.data(), static_cast<int>(m_buffer.size()));
        if (n > 0) {
            m_result.discarded += static_cast<std::uint64_t>(n);
            quietFrom = Clock::now();
        } else if (!m_port.IsOpen() || m_port.IsHungUp()) {
            return;
        }
    }
}

} // namespace

TransferResult RunTransfer(CSerialPort& port, const TransferRequest& request,
                           const std::atomic<bool>& running,
                           const std::function<void(const TransferProgressInfo&)>& onProgress) {
    CRelay relay(port, request, running, onProgress);
    return relay.Run();
}
