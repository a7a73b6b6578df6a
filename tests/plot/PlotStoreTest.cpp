/*
 * Checks that the plot store files each value under the right row and series, and that its range
 * queries agree with a plain scan. The first tests go through Add, which parses text before
 * storing it, so they cover parser and store together. The summary test builds its values directly
 * and compares Range and Envelope with Brute, which reads the same store row by row through Value.
 * The random tests use fixed seeds, so the generator's raw sequence repeats from run to run.
 */
#include "plot/CPlotStore.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

namespace {

void Add(CPlotStore& store, double time, const QString& line) {
    std::vector<PlotValue> values;
    ParsePlotLine(line, values);
    // Called even when the parser found no values: leaving out the row is the store's job, and the
    // tests rely on it.
    store.AddLine(time, values);
}

// Random lines of named pairs and unnamed values, in random order and number; every value the
// store holds must sit in the row of its line and the series of its name or place.
TEST(PlotStore, SeriesKeepTheirNamesAndAlignmentOverRandomLines) {
    std::mt19937 random(7);
    const QStringList names = {u"temp"_qs, u"hum"_qs, u"电压"_qs, u"x"_qs};
    CPlotStore store;
    // One entry per stored row, not per line, so its index is the row number in the store.
    std::vector<std::map<QString, float>> expected;
    QStringList firstSeen;
    for (int row = 0; row < 3000; ++row) {
        QString line;
        std::map<QString, float> want;
        int position = 0;
        const int parts = 1 + int(random() % 5);
        for (int p = 0; p < parts; ++p) {
            // Multiples of 1/8 from -125 to 125 are exact in a float and need at most six digits
            // as text (124.875), so they survive printing and parsing and can be compared with ==.
            const float v = float(int(random() % 2001) - 1000) / 8;
            const int kind = int(random() % 6);
            QString key;
            if (kind < 3) {
                // Kinds 0 to 2 plus 0 or 1 reach indices 0 to 3, so all four names occur.
                key = names[kind + (random() % 2)];
                // A name is used once per line, so this test does not settle what a repeated name
                // does.
                if (want.count(key))
                    continue;
                line += key + (random() % 2 ? u":"_qs : u"="_qs);
            } else if (kind < 5) {
                // An unnamed value's series is named by its place among the line's unnamed values,
                // counted from 1. In "temp:3 5 7" the 5 goes to "1" and the 7 to "2".
                key = QString::number(++position);
            } else {
                line += u"label "_qs; // words hold no value and take no place
                continue;
            }
            line += QString::number(double(v)) + (random() % 2 ? u","_qs : u" "_qs);
            want[key] = v;
            if (!firstSeen.contains(key))
                firstSeen << key;
        }
        Add(store, row * 0.01, line);
        // A line made only of words must add no row, so it gets no entry here either.
        if (!want.empty())
            expected.push_back(want);
    }
    ASSERT_EQ(store.RowCount(), std::int64_t(expected.size()));
    ASSERT_EQ(store.SeriesCount(), firstSeen.size());
    for (int s = 0; s < store.SeriesCount(); ++s)
        EXPECT_EQ(store.SeriesName(s), firstSeen[s]);
    for (std::size_t row = 0; row < expected.size(); ++row) {
        for (int s = 0; s < store.SeriesCount(); ++s) {
            const auto it = expected[row].find(store.SeriesName(s));
            const float v = store.Value(s, std::int64_t(row));
            // A series absent from a line reads as NaN in that row, including rows stored before
            // the series first appeared.
            if (it == expected[row].end())
                EXPECT_TRUE(std::isnan(v)) << row << " " << s;
            else
                EXPECT_EQ(v, it->second) << row << " " << s;
        }
    }
}

TEST(PlotStore, ALineWithoutANumberAddsNoRowAndNaNKeepsItsPlace) {
    CPlotStore store;
    Add(store, 0, u"boot ok"_qs);
    Add(store, 1, u"1,nan,3"_qs);
    // "5x5" is damaged but holds the second place, so 6 lands in series 2 and not in series 1.
    Add(store, 2, u"4,5x5,6"_qs);
    ASSERT_EQ(store.RowCount(), 2);
    ASSERT_EQ(store.SeriesCount(), 3);
    EXPECT_TRUE(std::isnan(store.Value(1, 0)));
    EXPECT_EQ(store.Value(2, 0), 3.0f);
    EXPECT_TRUE(std::isnan(store.Value(1, 1)));
    EXPECT_EQ(store.Value(2, 1), 6.0f);
    EXPECT_EQ(store.Range(1, 0, 2), PlotRange());
    EXPECT_TRUE(store.Range(1, 0, 2).IsEmpty());
}

TEST(PlotStore, SeriesPastTheLimitAreDropped) {
    CPlotStore store;
    QString line;
    // Each number equals its place, so the last series kept must hold its own index.
    for (int i = 0; i < CPlotStore::kMaxSeries + 10; ++i)
        line += QString::number(i) + u' ';
    Add(store, 0, line);
    EXPECT_EQ(store.SeriesCount(), CPlotStore::kMaxSeries);
    EXPECT_EQ(store.Value(CPlotStore::kMaxSeries - 1, 0), float(CPlotStore::kMaxSeries - 1));
}

// The reference answer for the rows [begin, end). With no rows it returns a default PlotRange,
// which is what narrow envelope columns between two samples expect.
PlotRange Brute(const CPlotStore& store, int series, std::int64_t begin, std::int64_t end) {
    PlotRange r;
    for (std::int64_t row = begin; row < end; ++row)
        r.Add(store.Value(series, row));
    return r;
}

// Past two chunks and three summary levels, with a series that starts late and gaps of NaN.
TEST(PlotStore, SummariesMatchBruteForceAtRandomZooms) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-1e6f, 1e6f);
    CPlotStore store;
    const std::int64_t rows = 300000;
    for (std::int64_t row = 0; row < rows; ++row) {
        std::vector<PlotValue> values;
        values.push_back({{}, 0, random() % 50 == 0 ? NAN : value(random)});
        // Series 1 first appears at row 70001, so ranges that start earlier cover rows where it
        // has no value.
        if (row > 70000)
            values.push_back({{}, 1, value(random)});
        // A stretch where series 0 is all gaps, longer than a block.
        if (row >= 140000 && row < 150000)
            values[0].value = NAN;
        store.AddLine(double(row) / 100, values);
    }
    ASSERT_EQ(store.SeriesCount(), 2);
    for (int i = 0; i < 400; ++i) {
        // Spans from a few rows to all of them, on a log scale.
        const double span =
            std::exp(std::uniform_real_distribution<double>(0, std::log(rows))(random));
        // The start is uniform over all rows, so long spans are often clipped: from row 299,990 a
        // span of 1,000 leaves 10 rows.
        const std::int64_t begin = std::int64_t(random() % std::uint64_t(rows));
        const std::int64_t end = std::min<std::int64_t>(rows, begin + std::int64_t(span));
        for (int s = 0; s < 2; ++s)
            ASSERT_EQ(store.Range(s, begin, end), Brute(store, s, begin, end))
                << s << " [" << begin << "," << end << ")";
    }
    EXPECT_TRUE(store.Range(0, 140000, 150000).IsEmpty());
    // An envelope's columns are the ranges of the rows whose times fall in them.
    std::vector<PlotRange> envelope;
    for (int pixels : {1, 7, 640, 5000}) {
        // Rows end at 2999.99 s but t1 can reach 3499 s, so some envelopes may run past the data.
        const double t0 = double(random() % 2000);
        const double t1 = t0 + 1 + double(random() % 1500);
        store.Envelope(1, t0, t1, pixels, envelope);
        ASSERT_EQ(envelope.size(), std::size_t(pixels));
        const double width = (t1 - t0) / pixels;
        // Brute is slow, so wide envelopes are sampled: every 13th column of 640, every 101st of
        // 5000, but each one of 1 or 7.
        for (int p = 0; p < pixels; p += 1 + pixels / 50) {
            const std::int64_t b = store.LowerBound(t0 + width * p);
            // The last column ends at t1 itself, because t0 + width * pixels may round to a
            // slightly different time and move a row across the edge.
            const std::int64_t e =
                p + 1 == pixels ? store.LowerBound(t1) : store.LowerBound(t0 + width * (p + 1));
            EXPECT_EQ(envelope[std::size_t(p)], Brute(store, 1, b, e)) << pixels << " " << p;
        }
    }
}

} // namespace
