// Helper modes of this test executable. Child processes are this same binary started with
// NIVRA_STORE_HELPER set; the mode runs during static initialisation, before main() builds a
// QApplication, and ends the process with _exit, so the store code runs as in a fresh start.
#include "StoreFixture.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

QByteArray Env(const char* name) {
    return qgetenv(name);
}

// Every read absent, every change refused, defaults loaded.
int ProbeUnwritable() {
    CRegSettingsKey main(kSettingsKeyPath);
    CRegSettingsKey colour(kColourKeyPath);
    int failures = 0;
    auto check = [&failures](bool ok, const char* what) {
        if (!ok) {
            std::printf("unexpected: %s\n", what);
            ++failures;
        }
    };
    check(!main.IsOpen(), "key open");
    check(main.Read(u"DelayTime") == nullptr, "DelayTime read");
    check(colour.Read(u"recv_txt") == nullptr, "recv_txt read");
    check(!main.WriteDword(u"DelayTime", 5), "WriteDword");
    check(!main.WriteString(u"SelectedPortFileName", u"ttyS9"), "WriteString");
    check(!colour.WriteBinary(u"CustColors", QByteArray(64, '\1')), "WriteBinary");
    check(!main.DeleteValue(u"DelayTime"), "DeleteValue");
    AppState state;
    QString path;
    QString title;
    LoadSettings(state, path, title, {}, {main, colour});
    check(state.DelayTime == 0 && state.Selected_BaudRate == 2002 && state.TopMost &&
              state.recv_txt == Rgb(0, 0, 255),
          "defaults");
    check(!Uninstall({main, colour}), "Uninstall");
    std::fflush(stdout);
    return failures;
}

// Writes count values named <prefix>Value<i> and updates <prefix>Last and <prefix>Text after
// each; exits 1 if any write fails.
int Storm() {
    QString prefix = QString::fromLocal8Bit(Env("NIVRA_STORE_PREFIX"));
    int count = Env("NIVRA_STORE_COUNT").toInt();
    CRegSettingsKey main(kSettingsKeyPath);
    for (int i = 0; i < count; ++i) {
        bool ok = main.WriteDword(prefix + QStringLiteral("Value%1").arg(i), i) &&
                  main.WriteDword(prefix + QStringLiteral("Last"), i) &&
                  main.WriteString(prefix + QStringLiteral("Text"),
                                   QStringLiteral("\"%1\"\r\n\\ 远帆 %2").arg(prefix).arg(i));
        if (!ok) {
            return 1;
        }
    }
    return 0;
}

const int kHelperRan = [] {
    QByteArray mode = Env("NIVRA_STORE_HELPER");
    if (mode.isEmpty()) {
        return 0;
    }
    int code = 2;
    if (mode == "probe") {
        code = ProbeUnwritable();
    } else if (mode == "storm") {
        code = Storm();
    }
    _exit(code);
}();

} // namespace

QProcessEnvironment HelperEnvironment(const QString& mode, const QProcessEnvironment& extra) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NIVRA_STORE_HELPER"), mode);
    for (const QString& key : extra.keys()) {
        env.insert(key, extra.value(key));
    }
    return env;
}

HelperResult RunStoreHelper(const QString& mode, const QProcessEnvironment& extra, bool asNobody) {
    QProcess p;
    p.setProcessEnvironment(HelperEnvironment(mode, extra));
    p.setProcessChannelMode(QProcess::MergedChannels);
    QString self = QCoreApplication::applicationFilePath();
    if (asNobody) {
        p.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                 QStringLiteral("--clear-groups"), self});
    } else {
        p.start(self, {});
    }
    HelperResult r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.Output = p.readAll();
    r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}
