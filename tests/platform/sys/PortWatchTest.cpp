/*
 * Makes a virtual port from a pty pair while a watcher runs and checks that its path is reported
 * on arrival and on removal. The watcher and the spies exist before the pair, so no signal can be
 * missed. The port vanishes in two ways: with its links deleted, and with them left dangling.
 */
#include "platform/sys/CPortWatch.h"
#include "support/PtyPair.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Waits (running the event loop) until the spy holds a signal for this port.
bool WaitFor(QSignalSpy& spy, const QString& portName, int timeoutMs = 3000) {
    auto seen = [&] {
        for (const QList<QVariant>& args : spy) {
            if (args.value(0).toString() == portName) {
                return true;
            }
        }
        return false;
    };
    QElapsedTimer timer;
    timer.start();
    // A signal for another port also ends a wait, so the loop goes on until the right one or the
    // timeout.
    while (!seen() && timer.elapsed() < timeoutMs) {
        spy.wait(static_cast<int>(timeoutMs - timer.elapsed()));
    }
    return seen();
}

} // namespace

TEST(PortWatch, ReportsArrivalAndRemovalOfAVirtualPort) {
    VirtualPortDir ports;
    CPortWatch watch;
    ASSERT_TRUE(watch.IsWatching());
    QSignalSpy arrived(&watch, &CPortWatch::PortArrived);
    QSignalSpy removed(&watch, &CPortWatch::PortRemoved);

    PtyPair pair(ports.Path(), "ttyW0");
    ASSERT_TRUE(pair.IsRunning());
    EXPECT_TRUE(WaitFor(arrived, pair.PortPath()));
    EXPECT_EQ(arrived.count(), 1) << "the far end is not a port; one arrival per port";

    pair.Kill(SIGTERM); // links removed
    EXPECT_TRUE(WaitFor(removed, pair.PortPath()));

    // Without this, WaitFor would match the signals of the first round and return at once.
    arrived.clear();
    removed.clear();
    ASSERT_TRUE(pair.Restart());
    EXPECT_TRUE(WaitFor(arrived, pair.PortPath()));
    pair.Kill(SIGKILL); // links left dangling, only the pty node goes
    EXPECT_TRUE(WaitFor(removed, pair.PortPath()));
    EXPECT_EQ(removed.count(), 1);
}
