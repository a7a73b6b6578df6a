// Nothing happening: the window with its port closed, and open with nothing arriving, uses
// next to no processor time (no loop that repaints or polls without end).
#include "hardening/DialogRig.h"

#include <gtest/gtest.h>

namespace {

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
        const double before = probe::CpuMs();
        const std::string ticks = probe::DescribeThreadCpu();
        WaitUntil([] { return false; }, 2000);
        const double used = probe::CpuMs() - before;
        // A spinning thread would use about 2000 ms here.
        EXPECT_LT(used, 400.0) << "thread ticks before: " << ticks
                               << " after: " << probe::DescribeThreadCpu();
    }
}

} // namespace
