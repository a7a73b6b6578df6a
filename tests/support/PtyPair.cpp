/*
 * Runs a socat child that joins two pseudo-terminals and plays the device on the far one, while
 * the program under test uses the other. Start spawns the child and waits until both links lead to
 * character devices; the child's pid and the cached far descriptor are the state the other methods
 * share. Reads and writes fetch that descriptor through FarFd, then loop on poll against a
 * steady-clock deadline. Kill drops the descriptor before ending the child, so Restart begins with
 * neither.
 */
#include "support/PtyPair.h"

#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// stat follows the link, so a dangling one fails here, and the character-device test rejects an
// ordinary file at that path.
bool IsLiveLink(const QString& path) {
    struct stat info {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

// Clamped at 0 because poll takes a negative timeout as wait forever. Fractions are cut off, so
// 0.9 ms left already counts as expired.
int MsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

PtyPair::PtyPair(const QString& portDir, const QString& name) : m_name(name) {
    if (portDir.isEmpty()) {
        m_ownDir = std::make_unique<QTemporaryDir>();
        m_dir = m_ownDir->path();
    } else {
        m_dir = QDir(portDir).absolutePath();
    }
    QDir(m_dir).mkpath(QStringLiteral(".far"));
    Start();
}

// The links are removed after Kill because a child ended earlier by SIGKILL had no chance to
// unlink them. A private directory goes last, with m_ownDir.
PtyPair::~PtyPair() {
    CloseFar();
    Kill(SIGTERM);
    QFile::remove(PortPath());
    QFile::remove(FarPath());
}

QString PtyPair::PortPath() const {
    return m_dir + QLatin1Char('/') + m_name;
}

QString PtyPair::FarPath() const {
    return m_dir + QStringLiteral("/.far/") + m_name;
}

QString PtyPair::PortTarget() const {
    return QFile::symLinkTarget(PortPath());
}

// Signal 0 delivers nothing and only tests that the pid exists. An exited child not yet reaped
// still passes that test, so the links are checked as well.
bool PtyPair::IsRunning() const {
    return m_pid > 0 && kill(m_pid, 0) == 0 && IsLiveLink(PortPath()) && IsLiveLink(FarPath());
}

bool PtyPair::Start() {
    // Leftovers of a SIGKILL would stop socat from linking.
    QFile::remove(PortPath());
    QFile::remove(FarPath());
    // argv points into these three arrays' buffers, so they must stay alive and unchanged until
    // posix_spawnp returns.
    QByteArray port = "pty,raw,echo=0,link=" + QFile::encodeName(PortPath());
    QByteArray far = "pty,raw,echo=0,link=" + QFile::encodeName(FarPath());
    QByteArray log = QFile::encodeName(m_dir + QStringLiteral("/.far/socat-") + m_name + ".log");
    char* argv[] = {const_cast<char*>("socat"),
                    const_cast<char*>("-d"),
                    const_cast<char*>("-d"),
                    port.data(),
                    far.data(),
                    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, log.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, "socat", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        m_pid = -1;
        return false;
    }
    m_pid = pid;
    const auto deadline = Clock::now() + 5s;
    while (Clock::now() < deadline) {
        if (IsLiveLink(PortPath()) && IsLiveLink(FarPath())) {
            return true;
        }
        // An early exit is reaped here and the pid forgotten; otherwise a later Kill could signal
        // an unrelated process that got the same number.
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    // On a timeout m_pid stays set, so Kill or the destructor can still end the child.
    return false;
}

void PtyPair::Kill(int signal) {
    CloseFar();
    if (m_pid <= 0) {
        return;
    }
    EndChild(m_pid, signal);
    m_pid = -1;
}

bool PtyPair::Restart() {
    Kill(SIGTERM);
    return Start();
}

int PtyPair::FarFd() {
    if (m_farFd >= 0) {
        return m_farFd;
    }
    // O_NOCTTY keeps the pty from becoming the controlling terminal, and O_CLOEXEC keeps a later
    // spawned child from inheriting the descriptor and holding the far end open.
    int fd =
        open(QFile::encodeName(FarPath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    termios t{};
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    m_farFd = fd;
    return fd;
}

void PtyPair::CloseFar() {
    if (m_farFd >= 0) {
        close(m_farFd);
        m_farFd = -1;
    }
}

// Partial writes advance done: if 4096 of 10000 bytes are taken, the next write offers the
// remaining 5904. An empty array succeeds once the far end is open.
bool PtyPair::WriteFar(const QByteArray& bytes, int timeoutMs) {
    int fd = FarFd();
    if (fd < 0) {
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    qsizetype done = 0;
    while (done < bytes.size()) {
        ssize_t put = write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (put > 0) {
            done += put;
            continue;
        }
        // A full buffer or an interrupted call isn't a failure; control falls through to poll,
        // which waits for room within the time left.
        if (put < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        pollfd p{fd, POLLOUT, 0};
        if (MsLeft(deadline) == 0 || poll(&p, 1, MsLeft(deadline)) <= 0) {
            return false;
        }
    }
    return true;
}

QByteArray PtyPair::ReadFar(int idleMs, int timeoutMs) {
    QByteArray got;
    int fd = FarFd();
    if (fd < 0) {
        return got;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[65536];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // The quiet period starts anew after each chunk but never outlasts the deadline: with
        // idleMs 300 and 120 ms left, the wait is 120 ms.
        int wait = std::min(idleMs, MsLeft(deadline));
        if (wait <= 0 || poll(&p, 1, wait) <= 0 || !(p.revents & POLLIN)) {
            return got;
        }
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                continue;
            }
            return got;
        }
        got.append(buffer, n);
    }
}

QByteArray PtyPair::ReadFarCount(qsizetype count, int timeoutMs) {
    QByteArray got;
    int fd = FarFd();
    if (fd < 0) {
        return got;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[65536];
    while (got.size() < count) {
        pollfd p{fd, POLLIN, 0};
        int left = MsLeft(deadline);
        if (left == 0 || poll(&p, 1, left) <= 0 || !(p.revents & POLLIN)) {
            break;
        }
        // Never asks for more than is still missing, so surplus bytes stay queued for the next
        // read. For a count of 70000 the first request is at most 65536.
        size_t want = std::min<size_t>(sizeof buffer, static_cast<size_t>(count - got.size()));
        ssize_t n = read(fd, buffer, want);
        if (n <= 0) {
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                continue;
            }
            break;
        }
        got.append(buffer, n);
    }
    return got;
}

VirtualPortDir::VirtualPortDir() {
    // The old values are copied before setenv, which may invalidate pointers from getenv. The
    // flags tell a variable that was unset from one set to an empty string, so the destructor
    // restores either exactly.
    if (const char* old = std::getenv("NIVRA_PORT_DIR")) {
        m_hadPortDir = true;
        m_oldPortDir = old;
    }
    if (const char* old = std::getenv("NIVRA_SYSTEM_PORTS")) {
        m_hadSystemPorts = true;
        m_oldSystemPorts = old;
    }
    setenv("NIVRA_PORT_DIR", QFile::encodeName(m_dir.path()).constData(), 1);
    setenv("NIVRA_SYSTEM_PORTS", "0", 1);
}

VirtualPortDir::~VirtualPortDir() {
    if (m_hadPortDir) {
        setenv("NIVRA_PORT_DIR", m_oldPortDir.constData(), 1);
    } else {
        unsetenv("NIVRA_PORT_DIR");
    }
    if (m_hadSystemPorts) {
        setenv("NIVRA_SYSTEM_PORTS", m_oldSystemPorts.constData(), 1);
    } else {
        unsetenv("NIVRA_SYSTEM_PORTS");
    }
}

int CountOpenDescriptors() {
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) {
        return -1;
    }
    while (dirent* entry = readdir(dir)) {
        // Skips the "." and ".." entries, which readdir returns too.
        if (entry->d_name[0] != '.') {
            ++count;
        }
    }
    closedir(dir);
    return count - 1; // the directory stream itself
}
