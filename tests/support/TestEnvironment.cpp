#include "support/TestEnvironment.h"

#include <QDir>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

CTestEnvironment::CTestEnvironment() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("NIVRA_SYSTEM_PORTS", "0", 0);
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
