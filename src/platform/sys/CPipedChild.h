#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

// A program started with its standard input, output and error on pipes of ours, for a
// transfer program that talks to the port through us. The read end of its input pipe stays
// open here too: a write to it never raises SIGPIPE, and once the child has ended, what it
// left unread can be taken back (TakeUnreadInput). Our ends are non-blocking; the child's are
// blocking, as a program expects. One thread uses the object.
class CPipedChild {
public:
    CPipedChild() = default;
    // Kills a child still running and reaps it.
    ~CPipedChild();
    CPipedChild(const CPipedChild&) = delete;
    CPipedChild& operator=(const CPipedChild&) = delete;

    // Starts program (looked up on PATH) with args in workDir (empty: ours). False when it
    // could not be started.
    bool Start(const QString& program, const QStringList& args, const QString& workDir);
    bool IsRunning() const { return m_pid > 0 && !m_exitCode; }

    // Our ends: write to the child's input, read its output and its error output. -1 once
    // closed.
    int InputFd() const { return m_inWrite; }
    int OutputFd() const { return m_outRead; }
    int ErrorFd() const { return m_errRead; }

    bool Signal(int signal);
    // Reaps the child when it has ended, without waiting: its exit code (128 + the signal
    // when a signal ended it), or nothing while it runs.
    std::optional<int> ExitCode();
    // After the end: the bytes written to the child's input that it never read.
    QByteArray TakeUnreadInput();

private:
    void CloseAll();

    pid_t m_pid = -1;
    std::optional<int> m_exitCode;
    int m_inRead = -1;
    int m_inWrite = -1;
    int m_outRead = -1;
    int m_errRead = -1;
};

// The program's path when it is an executable on PATH; empty otherwise.
QString FindProgramOnPath(const QString& program);
