/*
 * Starts Xvfb as a child process and finds out which display number it chose. Start passes the
 * write end of a pipe to the child, reads the number from the other end, and then opens a client
 * connection to prove the server answers. Both waits share one deadline. As m_pid is set right
 * after the fork, the constructor can call Stop after any failure, and the destructor can call it
 * again without effect.
 */
#include "support/XServer.h"

#include "support/ChildProcess.h"

#include <QByteArray>
#include <QStandardPaths>
#include <X11/Xlib.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kStartTimeout = 15s;

// Poll takes a negative timeout as "wait forever", so a deadline already passed must give 0.
int MsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

bool IsOnPath(const char* program) {
    return !QStandardPaths::findExecutable(QString::fromLocal8Bit(program)).isEmpty();
}

XServer::XServer(int width, int height) {
    m_running = Start(width, height);
    if (!m_running) {
        Stop();
    }
}

XServer::~XServer() {
    Stop();
}

bool XServer::IsInstalled() {
    return IsOnPath("Xvfb");
}

bool XServer::Start(int width, int height) {
    int ready[2];
    // Close-on-exec keeps both ends out of other programs this process may start; the child lifts
    // it for the write end alone.
    if (pipe2(ready, O_CLOEXEC) != 0) {
        m_error = QStringLiteral("pipe failed");
        return false;
    }
    // Everything the child needs is built before fork: after it only exec-safe calls.
    const std::string fd = std::to_string(ready[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(),  "-screen", "0",        screen.c_str(),
                          "-dpi", "96",         "-nolisten", "tcp",     "-noreset", nullptr};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(127);
        }
        // The write end must survive exec; stdin and the output go nowhere.
        fcntl(ready[1], F_SETFD, 0);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execvp("Xvfb", const_cast<char* const*>(argv));
        _exit(127);
    }
    // While the parent held a write end too, the read below would never see the end of the pipe if
    // Xvfb died, and the wait would last until the deadline.
    close(ready[1]);
    if (pid < 0) {
        close(ready[0]);
        m_error = QStringLiteral("fork failed");
        return false;
    }
    m_pid = pid;

    // Xvfb writes the display number once it accepts connections.
    const auto deadline = Clock::now() + kStartTimeout;
    QByteArray number;
    // The number may come in pieces: "1" and then "02\n" mean display 102, so only the line break
    // shows that it is whole.
    while (!number.endsWith('\n')) {
        pollfd p{ready[0], POLLIN, 0};
        const int rc = poll(&p, 1, MsLeft(deadline));
        // A signal interrupted the wait; the next round computes the time left anew, so
        // interruptions do not extend the deadline.
        if (rc < 0 && errno == EINTR) {
            continue;
        }
        if (rc <= 0) {
            break;
        }
        char buffer[16];
        const ssize_t n = read(ready[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        number.append(buffer, n);
    }
    close(ready[0]);
    number = number.trimmed();
    if (number.isEmpty()) {
        int status = 0;
        // Tells a server that quit from one that is merely silent. A reaped child's id is dropped,
        // so Stop leaves it alone.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_error = QStringLiteral("Xvfb ended at start (status %1)").arg(status);
        } else {
            m_error = QStringLiteral("Xvfb gave no display number in time");
        }
        return false;
    }
    m_display = QStringLiteral(":") + QString::fromLatin1(number);

    // A client must get through before the server counts as up.
    const QByteArray name = m_display.toLatin1();
    while (Clock::now() < deadline) {
        if (Display* display = XOpenDisplay(name.constData())) {
            XCloseDisplay(display);
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    m_error = QStringLiteral("no connection to ") + m_display;
    return false;
}

void XServer::Stop() {
    m_running = false;
    if (m_pid <= 0) {
        return;
    }
    EndChild(m_pid);
    m_pid = -1;
}
