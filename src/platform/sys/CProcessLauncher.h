#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Starting other programs. Always an argument vector handed to the program itself: no
// shell ever parses a command line built here, so outside text cannot change a command.
class IProcessLauncher {
public:
    struct RunResult {
        bool started = false; // false: not found, not startable or timed out
        int exitCode = -1;    // valid when started
        QByteArray output;    // standard output and error, merged
    };

    virtual ~IProcessLauncher() = default;

    // True when the program name resolves to an executable file on PATH (or is an
    // executable absolute path). Any thread.
    virtual bool IsInstalled(const QString& program) = 0;
    // Starts the program detached, with extra "NAME=value" entries added to the inherited
    // environment. False when it could not be started; nothing is reported. Any thread.
    virtual bool StartDetached(const QString& program, const QStringList& args,
                               const QStringList& extraEnv = {}) = 0;
    // Runs the program to its end, at most timeoutMs (it is killed after that and the
    // run counts as not started). Blocks the calling thread.
    virtual RunResult Run(const QString& program, const QStringList& args, int timeoutMs) = 0;
    // Sleeps the calling thread (a seam so tests do not wait).
    virtual void Pause(int ms) = 0;
};

// The real launcher over QProcess.
class CProcessLauncher final : public IProcessLauncher {
public:
    bool IsInstalled(const QString& program) override;
    bool StartDetached(const QString& program, const QStringList& args,
                       const QStringList& extraEnv = {}) override;
    RunResult Run(const QString& program, const QStringList& args, int timeoutMs) override;
    void Pause(int ms) override;

    // The process-wide launcher.
    static CProcessLauncher& Instance();
};
