// A port that comes and goes, and an open button pressed over and over while data flows:
// descriptors and threads stay where they were, one receive thread at a time.
#include "support/DialogRig.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

using namespace rig;

// Qt's pool threads come and go on their own, each with an eventfd; everything else must be
// exactly as before.
void ExpectNoMoreDescriptors(const probe::Descriptors& base, int basePooled) {
    const probe::Descriptors now = probe::CountDescriptors();
    EXPECT_LE(now.other, base.other) << probe::DescribeDescriptors();
    EXPECT_LE(now.eventFds, base.eventFds + std::max(0, probe::PooledThreads() - basePooled))
        << probe::DescribeDescriptors();
}

TEST(Flapping, FiftyUnplugReplugCyclesLeakNothing) {
    CDialogRig rig;
    ASSERT_TRUE(rig.Start());
    probe::Descriptors baseFds;
    int basePooled = 0;
    int baseThreads = -1;
    constexpr int kCycles = 50;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(WaitUntil([&] { return g_serialPort.FindPort(rig.pair.PortPath()) >= 0; },
                              probe::Scaled(3000)))
            << "replugged port not listed";
        if (!g_state.PortOpen) {
            ASSERT_TRUE(rig.SelectAndOpen());
        }
        ASSERT_TRUE(rig.pair.WriteFar("ping\n"));
        ASSERT_TRUE(WaitUntil([&] { return rig.Recv().endsWith(QStringLiteral("ping\r")); },
                              probe::Scaled(3000)));
        rig.pair.Kill(cycle % 2 == 0 ? SIGTERM : SIGKILL);
        ASSERT_TRUE(WaitUntil([] { return !g_state.PortOpen; }, probe::Scaled(1000)));
        ASSERT_TRUE(rig.pair.Restart());
        if (cycle == 1) {
            // After a first full cycle every lazily made resource exists.
            WaitUntil([] { return false; }, 400);
            baseFds = probe::CountDescriptors();
            basePooled = probe::PooledThreads();
            baseThreads = probe::Threads();
        }
        rig.dlg->Box(ids::IDC_RECV).SetText(QString());
    }
    WaitUntil([] { return false; }, 400);
    ExpectNoMoreDescriptors(baseFds, basePooled);
    EXPECT_TRUE(WaitUntil([&] { return probe::Threads() <= baseThreads; }, probe::Scaled(5000)))
        << probe::Threads() << " threads, " << baseThreads << " after the first cycles";
}

TEST(Flapping, TwoHundredOpenClosePressesWhileDataStreams) {
    CDialogRig rig;
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.SelectAndOpen());
    rig.Press(ids::IDC_OPEN);
    ASSERT_FALSE(g_state.PortOpen);
    const int fd = rig.pair.FarFd();
    ASSERT_GE(fd, 0);
    probe::Descriptors baseFds;
    int basePooled = 0;
    int baseThreads = 0;
    std::string before;
    int maxThreads = 0;
    {
        CFarWriter writer(fd, 0, [](int block) { return NumberedLines(block * 10, 10, true); });
        // The first presses make what the toolkit creates lazily; count from then on.
        for (int press = 0; press < 4; ++press) {
            rig.Press(ids::IDC_OPEN);
            WaitUntil([] { return false; }, 50);
        }
        ASSERT_TRUE(WaitUntil([] { return g_state.RecvEnded.load(); }));
        baseFds = probe::CountDescriptors();
        basePooled = probe::PooledThreads();
        before = probe::DescribeDescriptors();
        baseThreads = probe::Threads(); // with the writer
        for (int press = 0; press < 200; ++press) {
            rig.Press(ids::IDC_OPEN);
            ASSERT_EQ(g_state.PortOpen.load(), press % 2 == 0) << "press " << press;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            maxThreads = std::max(maxThreads, probe::Threads());
        }
        writer.Stop();
    }
    EXPECT_FALSE(g_state.PortOpen);
    EXPECT_FALSE(g_serialPort.IsOpen());
    // One receive thread (and one just leaving) at most, besides the writer.
    EXPECT_LE(maxThreads, baseThreads + 2);
    EXPECT_TRUE(
        WaitUntil([&] { return probe::Threads() <= baseThreads - 1; }, probe::Scaled(5000)));
    ExpectNoMoreDescriptors(baseFds, basePooled);
    if (HasFailure()) {
        ADD_FAILURE() << "before: " << before << "\nafter: " << probe::DescribeDescriptors();
    }
    // Still works afterwards.
    rig.Press(ids::IDC_OPEN);
    ASSERT_TRUE(g_state.PortOpen);
    rig.pair.ReadFar(100, 2000); // nothing expected; drains nothing harmful
    ASSERT_TRUE(WaitUntil([&] { return !rig.Recv().isEmpty(); }, probe::Scaled(3000)));
}

} // namespace
