// The blocked line-start index against a plain sorted vector under random edits.
#include "platform/ui/CLineIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// An ASSERT only leaves this helper, so a caller that must stop on a mismatch wraps the call in
// ASSERT_NO_FATAL_FAILURE.
void ExpectSame(const CLineIndex& index, const std::vector<qsizetype>& ref) {
    ASSERT_EQ(index.Count(), static_cast<qsizetype>(ref.size()));
    for (std::size_t i = 0; i < ref.size(); ++i) {
        ASSERT_EQ(index.Start(static_cast<qsizetype>(i)), ref[i]) << "line " << i;
    }
    // LineOf at, between and after every start.
    for (std::size_t i = 0; i < ref.size(); ++i) {
        ASSERT_EQ(index.LineOf(ref[i]), static_cast<qsizetype>(i));
        // The last line has no following start, so five is added to give it inner offsets too: a
        // last start of 100 is probed at 101 and 104.
        const qsizetype next = i + 1 < ref.size() ? ref[i + 1] : ref[i] + 5;
        if (next - ref[i] > 1) {
            ASSERT_EQ(index.LineOf(ref[i] + 1), static_cast<qsizetype>(i));
            ASSERT_EQ(index.LineOf(next - 1), static_cast<qsizetype>(i));
        }
    }
}

TEST(LineIndex, RandomEditsMatchASortedVector) {
    std::mt19937 rng(7);
    CLineIndex index;
    std::vector<qsizetype> ref{0};
    // Enough lines for several blocks, so edits cross block edges.
    std::vector<qsizetype> more;
    for (qsizetype s = 3; s < 60000; s += 1 + static_cast<qsizetype>(rng() % 9)) {
        more.push_back(s);
    }
    index.Append(more);
    ref.insert(ref.end(), more.begin(), more.end());
    ExpectSame(index, ref);

    for (int round = 0; round < 300; ++round) {
        const qsizetype end = ref.back() + 10;
        qsizetype from = static_cast<qsizetype>(rng() % static_cast<unsigned>(end));
        qsizetype to = from + static_cast<qsizetype>(rng() % (round % 10 == 0 ? 40000 : 300));
        // Start 0 stays out of the replaced range, so the text keeps its first line.
        from = std::max<qsizetype>(from, 1);
        const qsizetype delta = static_cast<qsizetype>(rng() % 600) - 300;
        // A shrinking edit cannot pull the tail in front of `from`. With from 100, to 150 and
        // delta -80 the end would be 70, so newTo becomes 100 and shift -50, and an old start at
        // 150 lands on 100.
        const qsizetype newTo = std::max(from, to + delta);
        std::vector<qsizetype> starts;
        for (qsizetype s = from; s < newTo; s += 1 + static_cast<qsizetype>(rng() % 50)) {
            starts.push_back(s);
        }
        // Starts at or past `to` move by delta; keep the reference sorted and unique.
        const qsizetype shift = std::max(delta, from - to);
        std::vector<qsizetype> next;
        for (qsizetype s : ref) {
            if (s < from) {
                next.push_back(s);
            }
        }
        // New starts lie below newTo and the shifted tail begins at newTo or later, so joining the
        // three parts needs no sort.
        next.insert(next.end(), starts.begin(), starts.end());
        for (qsizetype s : ref) {
            if (s >= to) {
                next.push_back(s + shift);
            }
        }
        index.Replace(from, to, starts, shift);
        ref = next;
        ASSERT_TRUE(std::is_sorted(ref.begin(), ref.end()));
        ASSERT_NO_FATAL_FAILURE(ExpectSame(index, ref)) << "round " << round;
    }
}

// Lines of every length side by side (distances of one, two, four and eight bytes), appended
// and edited, read back as they were.
TEST(LineIndex, LinesOfEveryLengthKeepTheirStarts) {
    std::mt19937 rng(8);
    CLineIndex index;
    std::vector<qsizetype> ref{0};
    const qsizetype lengths[] = {1, 80, 255, 256, 3000, 65535, 65536, 70000, qsizetype{5} << 32};
    for (int i = 0; i < 3000; ++i) {
        const qsizetype gap = lengths[rng() % std::size(lengths)];
        ref.push_back(ref.back() + gap);
        index.Append({ref.back()});
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSame(index, ref));
    // A long line in the middle of short ones widens its block; a removal narrows nothing.
    const qsizetype from = ref[1500] + 1;
    const qsizetype to = ref[1600];
    const std::vector<qsizetype> starts{from + 10, from + (qsizetype{1} << 33)};
    const qsizetype delta = (qsizetype{1} << 34) - (to - from);
    index.Replace(from, to, starts, delta);
    std::vector<qsizetype> next(ref.begin(), ref.begin() + 1501);
    next.insert(next.end(), starts.begin(), starts.end());
    for (std::size_t i = 1600; i < ref.size(); ++i) {
        next.push_back(ref[i] + delta);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSame(index, next));
}

// 80-character lines, the usual capture, take under two bytes a line.
TEST(LineIndex, ShortLinesTakeUnderTwoBytesEach) {
    CLineIndex index;
    std::vector<qsizetype> starts;
    for (qsizetype s = 80; s <= 80 * 1000000; s += 80) {
        starts.push_back(s);
    }
    index.Append(starts);
    EXPECT_EQ(index.Count(), 1000001);
    EXPECT_EQ(index.Start(777777), 777777 * 80);
    EXPECT_EQ(index.LineOf(777777 * 80 + 79), 777777);
    EXPECT_LT(index.Bytes(), 2 * index.Count());
}

TEST(LineIndex, ClearLeavesOneLineAtZeroAndDropsEverythingElse) {
    CLineIndex index;
    index.Append({10, 20, 30});
    // The range covers all four starts, and none lies at or past 100 to be shifted, so the single
    // replacement start remains.
    index.Replace(0, 100, {0}, -100);
    EXPECT_EQ(index.Count(), 1);
    EXPECT_EQ(index.Start(0), 0);
    EXPECT_EQ(index.NextStart(0), -1);
    index.Append({5});
    EXPECT_EQ(index.NextStart(0), 5);
    index.Clear();
    EXPECT_EQ(index.Count(), 1);
    EXPECT_EQ(index.LineOf(1000), 0);
}

} // namespace
