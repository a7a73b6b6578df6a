#include "plot/CPlotFeed.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

namespace {

// Lines of named pairs, unnamed values and labels, as a board mixes them.
QString RandomLines(std::mt19937& random, int lines) {
    const QStringList names = {u"temp"_qs, u"hum"_qs, u"电压"_qs};
    QString text;
    for (int i = 0; i < lines; ++i) {
        const int parts = int(random() % 5);
        for (int p = 0; p < parts; ++p) {
            switch (random() % 4) {
            case 0:
                text += names[int(random() % 3)] + u':';
                break;
            case 1:
                text += u"label "_qs;
                break;
            default:
                break;
            }
            text += QString::number(int(random() % 2000) - 1000) + u',';
        }
        text += random() % 2 ? u"\r\n"_qs : u"\n"_qs;
    }
    return text;
}

void ExpectSameRows(const CPlotStore& a, const CPlotStore& b) {
    ASSERT_EQ(a.RowCount(), b.RowCount());
    ASSERT_EQ(a.SeriesCount(), b.SeriesCount());
    for (int s = 0; s < a.SeriesCount(); ++s) {
        EXPECT_EQ(a.SeriesName(s), b.SeriesName(s));
        for (std::int64_t r = 0; r < a.RowCount(); ++r) {
            const float x = a.Value(s, r);
            const float y = b.Value(s, r);
            ASSERT_TRUE(x == y || (std::isnan(x) && std::isnan(y))) << s << " " << r;
        }
    }
}

// Cut into reads anywhere (inside a line, a number, a CR LF) and taken at random moments, the
// text gives the rows and series that its whole lines give the store directly.
TEST(PlotFeed, ReadsCutAnywhereAndTakenAnyTimeGiveTheRowsOfTheWholeLines) {
    std::mt19937 random(21);
    const QString text = RandomLines(random, 4000);
    CPlotStore direct;
    std::vector<PlotValue> values;
    for (const QString& line : text.split(u'\n')) {
        if (ParsePlotLine(QString(line).remove(u'\r'), values))
            direct.AddLine(0, values);
    }
    CPlotFeed feed;
    CPlotStore store;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype n = 1 + qsizetype(random() % 300);
        feed.Feed(QStringView(text).mid(at, n), 1000);
        at += n;
        if (random() % 4 == 0)
            feed.TakeInto(store);
    }
    feed.TakeInto(store);
    ExpectSameRows(store, direct);
}

// One signal until the UI thread takes: however many passes come meanwhile, nothing is lost.
TEST(PlotFeed, SignalsOnceUntilTakenAndLosesNothing) {
    CPlotFeed feed;
    CPlotStore store;
    EXPECT_FALSE(feed.Feed(u"no number here\n12", 1000)); // no row yet: nothing to tell
    EXPECT_TRUE(feed.Feed(u",5\n", 1500));
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(feed.Feed(u"1,2\n3,4\n", 2000 + i));
    CPlotFeed::Taken taken = feed.TakeInto(store);
    EXPECT_EQ(taken.rows, 201);
    EXPECT_DOUBLE_EQ(taken.firstTime, 0.5);
    ASSERT_EQ(store.RowCount(), 201);
    EXPECT_EQ(store.Value(0, 0), 12.0f);
    EXPECT_EQ(store.Value(1, 0), 5.0f);
    EXPECT_DOUBLE_EQ(store.Time(200), 1.099);
    EXPECT_EQ(feed.TakeInto(store).rows, 0);
    EXPECT_TRUE(feed.Feed(u"7\n", 3000));

    // Cleared: the held part, the waiting row and the series go; time starts again at 0.
    EXPECT_FALSE(feed.Feed(u"8,9", 3100));
    feed.Clear();
    store.Clear();
    EXPECT_TRUE(feed.Feed(u"a=1\n", 9000));
    taken = feed.TakeInto(store);
    EXPECT_EQ(taken.rows, 1);
    EXPECT_DOUBLE_EQ(taken.firstTime, 0);
    ASSERT_EQ(store.SeriesCount(), 1);
    EXPECT_EQ(store.SeriesName(0), u"a"_qs);
}

// A receive thread feeding while the UI thread takes: every row arrives once, in order.
TEST(PlotFeed, AThreadFeedingWhileTheOtherTakesDeliversEveryRowInOrder) {
    CPlotFeed feed;
    CPlotStore store;
    std::atomic<bool> done{false};
    constexpr int kLines = 20000;
    std::thread receive([&] {
        for (int i = 0; i < kLines; i += 10) {
            QString text;
            for (int k = i; k < i + 10; ++k)
                text += QStringLiteral("n:%1 sq:%2\n").arg(k).arg(k % 7);
            feed.Feed(text, i);
        }
        done = true;
    });
    while (!done.load())
        feed.TakeInto(store);
    receive.join();
    feed.TakeInto(store);
    ASSERT_EQ(store.RowCount(), kLines);
    for (int r = 0; r < kLines; ++r)
        ASSERT_EQ(store.Value(0, r), float(r));
}

} // namespace
