// Nothing happening: the window with its port closed, and open with nothing arriving, uses
// next to no processor time (no loop that repaints or polls without end).
#include "send/DelayModes.h"
#include "support/DialogRig.h"

#include <gtest/gtest.h>

namespace {

void ExpectQuietFor2s() {
    const std::string ticks = probe::DescribeThreadCpu();
    const double used =
        probe::SettledCpuMs([](int ms) { WaitUntil([] { return false; }, ms); }, 400.0);
    // A spinning thread would use about 2000 ms in every window.
    EXPECT_LT(used, 400.0) << "thread ticks before: " << ticks
                           << " after: " << probe::DescribeThreadCpu();
}

TEST(Idle, DialogClosedAndOpenStaysQuiet) {
    rig::CDialogRig rig;
    ASSERT_TRUE(rig.Start());
    WaitUntil([] { return false; }, 500); // first layout and paint
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "port open" : "port closed");
        if (open) {
            ASSERT_TRUE(rig.SelectAndOpen());
            WaitUntil([] { return false; }, 300);
        }
        ExpectQuietFor2s();
    }
}

// A send looping with no pause: over an empty box (no bytes per pass) and into a far end
// that never reads (every write waits out its deadline). Neither may turn into a busy loop.
TEST(Idle, LoopingSendWithNoPauseDoesNotSpin) {
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty box" : "stalled far end");
        rig::CDialogRig rig;
        ASSERT_TRUE(rig.Start());
        g_state.Selected_DelayType = kDelayLoopAll; // the whole content, again until cancelled
        rig.dlg->Box(ids::IDC_DELAY).SetText(QStringLiteral("0"));
        ASSERT_TRUE(rig.SelectAndOpen());
        ASSERT_GE(rig.pair.FarFd(), 0); // opened, never read
        rig.dlg->Box(ids::IDC_TEXT_INPUT)
            .SetText(empty ? QString() : QString(200000, QLatin1Char('x')));
        rig.Press(ids::IDC_SEND_TEXT);
        ASSERT_TRUE(g_state.TextSendBusy);
        // Let the far end's buffers fill first.
        WaitUntil([] { return false; }, empty ? 300 : 1500);
        ExpectQuietFor2s();
        rig.Press(ids::IDC_SEND_TEXT);
        EXPECT_TRUE(WaitUntil([] { return g_state.TextSendReady.load(); }, probe::Scaled(7000)));
    }
}

} // namespace
