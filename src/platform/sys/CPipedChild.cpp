/*
 * Spawns a child process on three pipes and tracks it through two pieces of state: m_pid, set once
 * by a successful Start, and m_exitCode, set when ExitCode finds the child ended. Signal,
 * TakeUnreadInput and the destructor decide by m_exitCode, so a caller has to poll ExitCode before
 * unread input can be taken back. The descriptors stay open after the child ends and are closed by
 * the destructor.
 */
#include "platform/sys/CPipedChild.h"

#include <QFile>
#include <QStandardPaths>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

void CloseFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

bool SetNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

} // namespace

QString FindProgramOnPath(const QString& program) {
    return QStandardPaths::findExecutable(program);
}

CPipedChild::~CPipedChild() {
    // An empty m_exitCode means the child was not yet reaped, so its pid still belongs to it and
    // can be killed and waited for.
    if (m_pid > 0 && !m_exitCode) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    CloseAll();
}

void CPipedChild::CloseAll() {
    CloseFd(m_inRead);
    CloseFd(m_inWrite);
    CloseFd(m_outRead);
    CloseFd(m_errRead);
}

bool CPipedChild::Start(const QString& program, const QStringList& args, const QString& workDir) {
    // m_pid is not reset when the child ends, so an object starts one child successfully at most;
    // after a failed start it can be tried again.
    if (m_pid > 0) {
        return false;
    }
    const QString path = FindProgramOnPath(program);
    if (path.isEmpty()) {
        return false;
    }
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
        ::pipe2(err, O_CLOEXEC) != 0) {
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        return false;
    }
    // out[1] and err[1] are not kept: they are closed after the spawn, since a write end held here
    // would keep reads from ever reaching end of file.
    m_inRead = in[0];
    m_inWrite = in[1];
    m_outRead = out[0];
    m_errRead = err[0];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    const QByteArray dir = QFile::encodeName(workDir);
    if (!workDir.isEmpty()) {
        posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    }
    // The child starts with no signal blocked and every signal at its default, whatever the
    // spawning thread had, in a process group of its own (a terminal's Ctrl+C is not its).
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                        POSIX_SPAWN_SETPGROUP);

    const QByteArray file = QFile::encodeName(path);
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(program));
    for (const QString& arg : args) {
        storage.push_back(arg.toLocal8Bit());
    }
    // The pointers lead into storage, which must be complete before this and unchanged until the
    // spawn.
    std::vector<char*> argv;
    for (QByteArray& a : storage) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, file.constData(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(out[1]);
    ::close(err[1]);
    if (rc != 0) {
        CloseAll();
        return false;
    }
    m_pid = pid;
    // m_inRead is left out because it shares its file status flags with the child's standard
    // input, which must stay blocking.
    SetNonBlocking(m_inWrite);
    SetNonBlocking(m_outRead);
    SetNonBlocking(m_errRead);
    return true;
}

bool CPipedChild::Signal(int signal) {
    return m_pid > 0 && !m_exitCode && ::kill(m_pid, signal) == 0;
}

std::optional<int> CPipedChild::ExitCode() {
    if (m_pid <= 0 || m_exitCode) {
        return m_exitCode;
    }
    int status = 0;
    const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
        // An exit with 3 gives 3; an end by SIGKILL (9) gives 128 + 9 = 137. While the child runs,
        // waitpid returns 0 and the value stays empty.
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (r < 0 && errno == ECHILD) {
        m_exitCode = 128; // reaped elsewhere: it has ended
    }
    return m_exitCode;
}

QByteArray CPipedChild::TakeUnreadInput() {
    QByteArray rest;
    if (m_inRead < 0 || !m_exitCode) {
        return rest;
    }
    // Our own write end may still be open, so an empty pipe would block the read instead of ending
    // it; non-blocking, it fails and the loop stops.
    SetNonBlocking(m_inRead);
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t n = ::read(m_inRead, buffer.data(), buffer.size());
        if (n > 0) {
            rest.append(buffer.data(), n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    return rest;
}
