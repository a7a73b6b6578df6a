#include "support/TestEnvironment.h"

#include <QDir>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

CTestEnvironment::CTestEnvironment() {
    // A mount namespace of the process's own (where it may make one, as root): a disk a test
    // mounts then shows only in its own process, never in the dialogs of tests running
    // beside it. Done first, while no thread runs yet, so every later thread shares it.
    if (::unshare(CLONE_NEWNS) == 0) {
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("NIVRA_SYSTEM_PORTS", "0", 0);
    // The tests read the Chinese texts whatever the machine's locale; the language tests
    // that run under a given locale keep it.
    if (std::getenv("NIVRA_TEST_KEEP_LOCALE") == nullptr) {
        setenv("LANGUAGE", "zh_CN", 1);
    }
    std::string dir = (std::filesystem::temp_directory_path() / "nivra-test-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        // No private store: the runtime directory still needs a value.
        setenv("XDG_RUNTIME_DIR", "/tmp", 0);
        return;
    }
    m_dir = dir;
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    const std::string runtime = dir + "/runtime";
    if (mkdir(runtime.c_str(), 0700) == 0) {
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    } else {
        setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    }
}

CTestEnvironment::~CTestEnvironment() {
    if (!m_dir.empty()) {
        QDir(QString::fromStdString(m_dir)).removeRecursively();
    }
}
