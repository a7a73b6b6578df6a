/*
 * Checks that a set event satisfies repeated waits until it is reset, and that setting it from
 * another thread ends a wait already under way.
 */
#include "platform/sys/CManualResetEvent.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

TEST(ManualResetEvent, StaysSetUntilReset) {
    CManualResetEvent event;
    EXPECT_FALSE(event.Wait(0ms));
    event.Set();
    EXPECT_TRUE(event.Wait(0ms));
    EXPECT_TRUE(event.Wait(0ms));
    event.Reset();
    EXPECT_FALSE(event.Wait(10ms));
}

TEST(ManualResetEvent, SetWakesAWaiterAtOnce) {
    CManualResetEvent event;
    auto start = std::chrono::steady_clock::now();
    std::thread setter([&] {
        std::this_thread::sleep_for(50ms);
        event.Set();
    });
    EXPECT_TRUE(event.Wait(10s));
    // Tells a real wake-up from a wait that ran its full 10s and only then saw the event set.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    setter.join();
}
