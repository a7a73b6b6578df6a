#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Another process that opens a line, holds flock on it until Release() (or the end of the
// object) and is named "nivra-holder", so the holder lookup has a program to name.
class CLockHolder {
public:
    explicit CLockHolder(const QString& path) {
        int ready[2];
        int hold[2];
        if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(hold, O_CLOEXEC) != 0) {
            return;
        }
        const QByteArray encoded = QFile::encodeName(path);
        m_pid = fork();
        if (m_pid == 0) {
            // Only async-signal-safe calls in the child.
            close(ready[0]);
            close(hold[1]);
            prctl(PR_SET_NAME, "nivra-holder", 0, 0, 0);
            const int fd = open(encoded.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            char status = (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ? 'y' : 'n';
            if (write(ready[1], &status, 1) != 1) {
                _exit(2);
            }
            char c;
            while (read(hold[0], &c, 1) > 0) {
            }
            _exit(0);
        }
        close(ready[1]);
        close(hold[0]);
        m_release = hold[1];
        char status = 'n';
        m_locked = read(ready[0], &status, 1) == 1 && status == 'y';
        close(ready[0]);
    }
    CLockHolder(const CLockHolder&) = delete;
    CLockHolder& operator=(const CLockHolder&) = delete;
    ~CLockHolder() { Release(); }

    // The child holds the lock (it answers once it has it or has failed).
    bool Locked() const { return m_locked; }
    pid_t Pid() const { return m_pid; }
    // The child lets go and has ended when this returns.
    void Release() {
        if (m_release >= 0) {
            close(m_release);
            m_release = -1;
        }
        if (m_pid > 0) {
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_locked = false;
};
