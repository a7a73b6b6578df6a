#pragma once

#include "platform/sys/CProcessLauncher.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Records every call instead of starting anything. "Installed" programs are listed by name.
class CFakeLauncher final : public IProcessLauncher {
public:
    struct Call {
        QString kind; // "start", "run" or "pause"
        QString program;
        QStringList args;
        QStringList env;
        int ms = 0;
    };

    QSet<QString> installed;
    // Answers a run; by default every run succeeds with no output.
    std::function<RunResult(const QString&, const QStringList&)> answer;
    std::vector<Call> calls;

    bool IsInstalled(const QString& program) override { return installed.contains(program); }
    bool StartDetached(const QString& program, const QStringList& args,
                       const QStringList& extraEnv) override {
        calls.push_back({QStringLiteral("start"), program, args, extraEnv, 0});
        return installed.contains(program);
    }
    RunResult Run(const QString& program, const QStringList& args, int timeoutMs) override {
        calls.push_back({QStringLiteral("run"), program, args, {}, timeoutMs});
        if (!installed.contains(program)) {
            return {};
        }
        return answer ? answer(program, args) : RunResult{true, 0, {}};
    }
    void Pause(int ms) override { calls.push_back({QStringLiteral("pause"), {}, {}, {}, ms}); }

    // The calls as "kind program arg arg ..." lines, for compact comparisons.
    QStringList Lines() const {
        QStringList lines;
        for (const Call& c : calls) {
            if (c.kind == QLatin1String("pause")) {
                lines << QStringLiteral("pause %1").arg(c.ms);
            } else {
                lines << (QStringList{c.kind, c.program} + c.args).join(u' ');
            }
        }
        return lines;
    }
};
