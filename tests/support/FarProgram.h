#pragma once

// A program run on the far end of a pty pair (a transfer program playing the device), in a
// folder of the test's. It talks to that end through pipes socat relays: lrzsz flushes its
// terminal as it leaves, and on a pty that drops its own last acknowledgement from the pair
// before socat has carried it over (a UART would have sent it). Header-only.
#include "support/ChildProcess.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class CFarProgram {
public:
    // Starts program args (no argument with a space) in workDir on farPath; the error
    // output goes to errorFile (empty: nowhere). Check Started(). Its exit code is socat's,
    // which is the program's.
    CFarProgram(const QString& farPath, const QString& program, const QStringList& args,
                const QString& workDir, const QString& errorFile = QString()) {
        const QByteArray far = "FILE:" + QFile::encodeName(farPath) + ",raw,echo=0";
        const QByteArray exec =
            "EXEC:" + (QStringList{program} + args).join(' ').toLocal8Bit() + ",pipes";
        const QByteArray err =
            errorFile.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(errorFile);
        const QByteArray dir = QFile::encodeName(workDir);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, err.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
        std::vector<QByteArray> storage{"socat", far, exec};
        std::vector<char*> argv;
        for (QByteArray& a : storage) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, storage[0].constData(), &actions, nullptr, argv.data(), environ) !=
            0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CFarProgram() {
        if (m_pid > 0 && !m_exit) {
            EndChild(m_pid, SIGKILL);
        }
    }
    CFarProgram(const CFarProgram&) = delete;
    CFarProgram& operator=(const CFarProgram&) = delete;

    bool Started() const { return m_pid > 0; }
    // Stops (SIGSTOP) or resumes (SIGCONT) the far end's relay: nothing moves on the line
    // meanwhile.
    void Signal(int signal) {
        if (m_pid > 0 && !m_exit) {
            kill(m_pid, signal);
        }
    }
    // The exit code once it has ended (-1 for a signal), without waiting.
    std::optional<int> Exit() {
        if (m_pid > 0 && !m_exit) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        return m_exit;
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_exit;
};
