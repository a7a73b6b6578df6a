#include "support/TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The offscreen platform cannot raise windows and says so at every refresh.
void QuietMessages(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message == QLatin1String("This plugin does not support raise()")) {
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

// The main of the tests of widgets and of the whole dialog.
int main(int argc, char** argv) {
    const CTestEnvironment environment;
    qInstallMessageHandler(QuietMessages);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
