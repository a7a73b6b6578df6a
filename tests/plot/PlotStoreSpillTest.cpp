#include "plot/CPlotPaneSpill.h"
#include "plot/CPlotStore.h"
#include "plot/PlotCsv.h"

#include "support/QtPrint.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

constexpr std::int64_t kChunk = std::int64_t(1) << CPlotStore::kChunkShift;

// Two stores fed the same rows: one keeps everything, the other spills past a few chunks. A
// third series starts late, after chunks were already written without it.
class SpilledStore : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("NIVRA_SPILL_DIR", QFile::encodeName(dir.path()));
        spilled.SetSpill(&spill, 3 * kChunk * (8 + 4 * 3));
        for (CPlotStore* store : {&kept, &spilled}) {
            store->AddSeries(u"a"_qs, -1);
            store->AddSeries(u"b"_qs, -1);
        }
        std::mt19937 random(17);
        std::uniform_real_distribution<float> value(-1000, 1000);
        for (std::int64_t row = 0; row < kRows; ++row) {
            float values[3] = {value(random), random() % 40 == 0 ? NAN : value(random),
                               value(random)};
            const int count = row < kLateRow ? 2 : 3;
            if (row == kLateRow) {
                kept.AddSeries(u"late"_qs, -1);
                spilled.AddSeries(u"late"_qs, -1);
            }
            kept.AddRow(double(row) / 2000, values, count);
            spilled.AddRow(double(row) / 2000, values, count);
            if ((row & (kChunk - 1)) == kChunk - 1) {
                // As the UI thread does between takes, with the writer caught up.
                spill.File().WaitIdle();
                spilled.CollectSpilled();
            }
        }
        for (int i = 0; i < 3; ++i) {
            spill.File().WaitIdle();
            spilled.CollectSpilled();
        }
    }
    void TearDown() override { qunsetenv("NIVRA_SPILL_DIR"); }

    static constexpr std::int64_t kRows = 10 * kChunk + 1234;
    static constexpr std::int64_t kLateRow = 5 * kChunk + 99;
    QTemporaryDir dir;
    CPlotPaneSpill spill;
    CPlotStore kept;
    CPlotStore spilled;
};

bool Same(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

TEST_F(SpilledStore, EveryRowReadsBackAndMemoryStaysNearTheBudget) {
    ASSERT_GE(spilled.ChunksSpilled(), 7); // of 11
    EXPECT_TRUE(spilled.RowSpilled(0));
    EXPECT_FALSE(spilled.RowSpilled(kRows - 1));
    EXPECT_LT(spilled.BytesHeld(), kept.BytesHeld() / 2);
    ASSERT_EQ(spilled.SeriesCount(), 3);
    std::mt19937 random(3);
    // Random rows, then whole runs across a chunk edge (the cache's two slots).
    for (int i = 0; i < 3000; ++i) {
        const std::int64_t row = std::int64_t(random() % std::uint64_t(kRows));
        ASSERT_EQ(spilled.Time(row), kept.Time(row)) << row;
        for (int s = 0; s < 3; ++s)
            ASSERT_TRUE(Same(spilled.Value(s, row), kept.Value(s, row))) << s << " " << row;
    }
    for (std::int64_t row = 2 * kChunk - 500; row < 2 * kChunk + 500; ++row) {
        for (int s = 0; s < 3; ++s)
            ASSERT_TRUE(Same(spilled.Value(s, row), kept.Value(s, row))) << s << " " << row;
    }
    // Exact ranges read the rows on disk back.
    for (int i = 0; i < 200; ++i) {
        const std::int64_t begin = std::int64_t(random() % std::uint64_t(kRows));
        const std::int64_t end = begin + std::int64_t(random() % 300000);
        for (int s = 0; s < 3; ++s)
            ASSERT_EQ(spilled.Range(s, begin, end), kept.Range(s, begin, end));
    }
    // The CSV of everything reads every chunk back: byte for byte what the kept store gives.
    EXPECT_EQ(PlotCsv(spilled, 0, kRows), PlotCsv(kept, 0, kRows));

    // Cleared, the store starts empty and spills again from the start of the file.
    spilled.Clear();
    EXPECT_EQ(spilled.RowCount(), 0);
    EXPECT_EQ(spilled.ChunksSpilled(), 0);
}

// Over chunks on disk a column's edges move to the nearest 64-row block edge, so an envelope
// reads nothing back: each column holds at least the rows well inside it and at most those a
// block beyond its edges.
TEST_F(SpilledStore, AnEnvelopeOverChunksOnDiskMovesEdgesByLessThanABlock) {
    std::vector<PlotRange> envelope;
    const double t0 = 1.0;
    const double t1 = double(6 * kChunk) / 2000;
    for (int pixels : {1, 300, 1920}) {
        spilled.Envelope(0, t0, t1, pixels, envelope);
        ASSERT_EQ(envelope.size(), std::size_t(pixels));
        const double width = (t1 - t0) / pixels;
        for (int p = 0; p < pixels; ++p) {
            const std::int64_t b = kept.LowerBound(t0 + width * p);
            const std::int64_t e = kept.LowerBound(t0 + width * (p + 1));
            const PlotRange inner = kept.Range(0, b + 64, e - 64);
            const PlotRange outer = kept.Range(0, b - 64, e + 64);
            const PlotRange& got = envelope[std::size_t(p)];
            if (!inner.IsEmpty()) {
                EXPECT_LE(got.min, inner.min) << pixels << " " << p;
                EXPECT_GE(got.max, inner.max) << pixels << " " << p;
            }
            EXPECT_GE(got.min, outer.min) << pixels << " " << p;
            EXPECT_LE(got.max, outer.max) << pixels << " " << p;
        }
    }
    // Resident chunks stay exact.
    const double r0 = double(kRows - 20000) / 2000;
    const double r1 = double(kRows) / 2000;
    std::vector<PlotRange> exact;
    spilled.Envelope(1, r0, r1, 640, envelope);
    kept.Envelope(1, r0, r1, 640, exact);
    EXPECT_EQ(envelope, exact);
}

} // namespace
