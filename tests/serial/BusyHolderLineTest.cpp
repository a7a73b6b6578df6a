// The busy port's line as the dialog gets it: the holder looked up off the asking thread, and
// the line said without the holder once the lookup passes its deadline.
#include "serial/BusyHolderLine.h"

#include "res/Texts.h"
#include "support/QtPrint.h"
#include "support/WaitUntil.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

const OpenAttempt kBusy{CTermiosPort::OpenError::Busy, 9600, 8, 0, 0};

TEST(BusyHolderLine, NamesTheHolderTheLookupFinds) {
    QObject context;
    QStringList said;
    SayBusyFailure(
        context, kBusy,
        [] {
            return std::optional(DeviceHolder{QStringLiteral("picocom"), 42});
        },
        [&](const QString& line) { said << line; });
    ASSERT_TRUE(WaitUntil([&] { return !said.isEmpty(); }, 10000));
    EXPECT_EQ(
        said,
        QStringList{
            QString::fromUtf16(texts::kOpenFailedBusyBy).arg(QStringLiteral("picocom")).arg(42)});
}

// A lookup stalled on a file system: the asking thread keeps running its loop, the line comes
// without the holder at the deadline, once, and the lookup is left to end on its own.
TEST(BusyHolderLine, AStalledLookupGivesTheLineWithoutTheHolder) {
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    QObject context;
    QStringList said;
    SayBusyFailure(
        context, kBusy,
        [release, ended] {
            while (!release->load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ended->store(true);
            return std::optional(DeviceHolder{QStringLiteral("late"), 7});
        },
        [&](const QString& line) { said << line; }, 300);
    int turns = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
    ticker.start(1);
    ASSERT_TRUE(WaitUntil([&] { return !said.isEmpty(); }, 10000));
    EXPECT_EQ(said, QStringList{QString::fromUtf16(texts::kOpenFailedBusy)});
    EXPECT_GT(turns, 0) << "the loop ran while the lookup was stalled";
    release->store(true);
    ASSERT_TRUE(WaitUntil([&] { return ended->load(); }, 10000));
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(said.size(), 1) << "said once";

    // Gone before the lookup ended: nothing is said.
    QStringList late;
    auto slow = std::make_shared<std::atomic<bool>>(false);
    {
        QObject gone;
        SayBusyFailure(
            gone, kBusy,
            [slow] {
                while (!slow->load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                return std::optional<DeviceHolder>();
            },
            [&](const QString& line) { late << line; }, 200);
    }
    slow->store(true);
    WaitUntil([] { return false; }, 400);
    EXPECT_TRUE(late.isEmpty());
}

} // namespace
