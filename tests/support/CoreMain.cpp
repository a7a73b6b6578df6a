#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// The main of the tests of plain logic: an event loop for the workers' queued calls and
// timers, no GUI.
int main(int argc, char** argv) {
    const CTestEnvironment environment;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
