/*
 * Feeds text in three pieces through the line splitter and parser into a plot store, then compares
 * the exported CSV byte for byte.
 */
#include "plot/PlotCsv.h"

#include "plot/PlotLineParser.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

namespace {

TEST(PlotCsv, AKnownStreamExportsByteExact) {
    CPlotStore store;
    CPlotLineSplitter splitter;
    std::vector<PlotValue> values;
    double time = 0;
    auto onLine = [&](QStringView line) {
        if (ParsePlotLine(line, values))
            store.AddLine(time, values);
    };
    time = 0.5;
    splitter.Feed(u"boot\r\ntemp:25.1 hum:60\r\n1,0x1F"_qs, onLine);
    time = 1.25;
    // Completes the 1,0x1F left over from the first feed, so that row carries 1.250, not 0.500.
    splitter.Feed(u",-7.5e-3\r\nhum=61 nan\r\n"_qs, onLine);
    time = 1234.0004;
    splitter.Feed(u"\"q\",a\"b:1 x,y=2\n"_qs, onLine);
    const QByteArray header = "time,temp,hum,1,2,3,\"a\"\"b\",y\n";
    EXPECT_EQ(PlotCsv(store, 0, store.RowCount()), header + "0.500,25.1,60,,,,,\n"
                                                            "1.250,,,1,31,-0.0075,,\n"
                                                            "1.250,,61,,,,,\n"
                                                            "1234.000,,,,,,1,2\n");
    // The end row is exclusive, and columns empty in these rows still appear.
    EXPECT_EQ(PlotCsv(store, 1, 3), header + "1.250,,,1,31,-0.0075,,\n"
                                             "1.250,,61,,,,,\n");
    // Only rows 0 to 3 exist, so this range gives the header alone.
    EXPECT_EQ(PlotCsv(store, 4, 9), header);
}

} // namespace
