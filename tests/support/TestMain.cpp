#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The settings keys find their file when the process starts, before main. So that every
// test process has a store of its own, the process runs itself again with a fresh
// XDG_CONFIG_HOME and removes it afterwards.
int RunInPrivateConfig(char** argv) {
    std::string dir = (std::filesystem::temp_directory_path() / "nivra-test-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        const std::string runtime = dir + "/runtime";
        if (mkdir(runtime.c_str(), 0700) == 0) {
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        }
        setenv("NIVRA_TEST_PRIVATE_CONFIG", "1", 1);
        setenv("NIVRA_SYSTEM_PORTS", "0", 0);
        execv("/proc/self/exe", argv);
        _exit(127);
    }
    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) < 0) {
    }
    QDir(QString::fromStdString(dir)).removeRecursively();
    if (child < 0) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The offscreen platform cannot raise windows and says so at every refresh.
void QuietMessages(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message == QLatin1String("This plugin does not support raise()")) {
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

// Tests run on the offscreen platform unless a display is asked for explicitly, and never
// see the machine's own serial ports.
int main(int argc, char** argv) {
    if (!getenv("NIVRA_TEST_PRIVATE_CONFIG")) {
        const int result = RunInPrivateConfig(argv);
        if (result >= 0) {
            return result;
        }
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("NIVRA_SYSTEM_PORTS", "0", 0);
    if (!getenv("XDG_RUNTIME_DIR")) {
        setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    }
    qInstallMessageHandler(QuietMessages);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
