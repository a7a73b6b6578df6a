/*
 * Runs external programs through QProcess, either detached or waited for with a time limit. Both
 * ways first check that the program can be found and give it the null device as input, so it
 * cannot wait for typed text.
 */
#include "platform/sys/CProcessLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <chrono>
#include <thread>

bool CProcessLauncher::IsInstalled(const QString& program) {
    if (program.isEmpty()) {
        return false;
    }
    // Absolute paths are checked directly; other names go through the executable search path.
    if (program.startsWith(u'/')) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

bool CProcessLauncher::StartDetached(const QString& program, const QStringList& args,
                                     const QStringList& extraEnv) {
    if (!IsInstalled(program)) {
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    if (!extraEnv.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : extraEnv) {
            const qsizetype eq = entry.indexOf(u'=');
            // Skips entries with no equals sign or an empty name. The first sign splits, so
            // "A=b=c" sets A to "b=c".
            if (eq > 0) {
                env.insert(entry.left(eq), entry.mid(eq + 1));
            }
        }
        process.setProcessEnvironment(env);
    }
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

IProcessLauncher::RunResult CProcessLauncher::Run(const QString& program, const QStringList& args,
                                                  int timeoutMs) {
    RunResult result;
    if (!IsInstalled(program)) {
        return result;
    }
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForStarted(timeoutMs)) {
        return result;
    }
    // The limit applies to starting and finishing separately, so a call may take about twice
    // timeoutMs, plus up to a second after the kill. Output gathered before a time-out is dropped.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return result;
    }
    // A program that crashed also reports started as false, although it did run.
    result.started = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.output = process.readAll();
    return result;
}

void CProcessLauncher::Pause(int ms) {
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

CProcessLauncher& CProcessLauncher::Instance() {
    // Constructed on the first call and shared by all later callers.
    static CProcessLauncher launcher;
    return launcher;
}
