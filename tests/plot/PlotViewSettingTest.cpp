/*
 * Checks that a plot view setting survives being formatted to text and parsed back, and that a
 * part which is missing or unusable falls back to its default.
 */
#include "plot/PlotViewSetting.h"

#include <gtest/gtest.h>

namespace {

TEST(PlotViewSetting, ReadsBackWhatItWroteAndDefaultsWhatIsCorrupt) {
    const PlotViewSetting set{512, true, true, 0.3};
    EXPECT_EQ(ParsePlotViewSetting(FormatPlotViewSetting(set)), set);
    const PlotViewSetting fresh;
    const PlotViewSetting seconds{2.5, false, false, 0.5};
    EXPECT_EQ(ParsePlotViewSetting(FormatPlotViewSetting(seconds)), seconds);
    struct Case {
        const char* text;
        PlotViewSetting want;
    };
    // In the last case the empty part between the semicolons is skipped and order does not matter:
    // window 7 and share 0.25 are kept, the rest stays default.
    const Case cases[] = {
        {"", fresh},
        {"garbage", fresh},
        {"window=;unit=;x=;share=", fresh},
        {"window=-5;unit=hours;x=sideways;share=1.5", fresh},
        {"window=nan;share=0", fresh},
        {"window=inf;share=-0.2", fresh},
        {"window=1e30", fresh},
        // A good part keeps its value beside a corrupt one.
        {"window=30;unit=minutes;x=index;share=abc", {30, false, true, 0.5}},
        {"share=0.25;;window=7", {7, false, false, 0.25}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParsePlotViewSetting(QString::fromUtf8(c.text)), c.want) << c.text;
}

} // namespace
