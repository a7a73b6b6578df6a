/*
 * Checks CStyleRuns against PlainRuns, a slow model simple enough to verify by reading. A run
 * holds from its start up to the next run's start, and neighbouring runs differ in format. The
 * random test gives both the same operations and the same text length, and ExpectSame compares
 * them after every step. A second test bounds the memory that a million runs take, before and
 * after edits.
 */
#include "platform/ui/CStyleRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using Run = CStyleRuns::Run;

// The runs as one sorted vector, each operation written the plain way.
class PlainRuns {
public:
    void Append(qsizetype at, std::uint16_t format) {
        if (m_runs.empty() || m_runs.back().format != format) {
            m_runs.push_back(Run{at, format});
        }
    }
    // Runs are sorted, so the last one starting at or before `pos` wins. With runs (0,1) and
    // (5,2), position 4 gives 1 and position 5 gives 2. Before the first run the format is 0.
    std::uint16_t FormatAt(qsizetype pos) const {
        std::uint16_t f = 0;
        for (const Run& r : m_runs) {
            if (r.start <= pos) {
                f = r.format;
            }
        }
        return f;
    }
    // A run starting exactly at `pos` moves too. After an insertion at 0 no run covers the new
    // text until Put fills the gap.
    void Shift(qsizetype pos, qsizetype delta) {
        for (Run& r : m_runs) {
            r.start += r.start >= pos ? delta : 0;
        }
    }
    void Put(qsizetype from, qsizetype to, std::uint16_t format, qsizetype length) {
        if (from >= to) {
            return;
        }
        // Read before anything is erased, since the run that decides it may lie inside the span.
        // With (0,1),(5,2) and length 10, Put(2,7,3) drops the run at 5 and gives
        // (0,1),(2,3),(7,2).
        const std::uint16_t after = FormatAt(to);
        std::erase_if(m_runs, [&](const Run& r) { return r.start >= from && r.start <= to; });
        Insert(Run{from, format});
        if (to < length) {
            Insert(Run{to, after});
        }
        Join();
    }
    // `length` is the length before the removal. With (0,1),(4,2),(8,3) and length 10, removing 3
    // to 6 drops the run at 4, moves 8 to 5 and puts format 2 at 3, giving (0,1),(3,2),(5,3).
    void Remove(qsizetype from, qsizetype to, qsizetype length) {
        if (from >= to) {
            return;
        }
        const std::uint16_t after = FormatAt(to);
        std::erase_if(m_runs, [&](const Run& r) { return r.start >= from && r.start < to; });
        Shift(to, from - to);
        if (to < length) {
            // A run that began at `to` has just been shifted onto `from`. Left in place, it would
            // share its start with the one inserted next.
            std::erase_if(m_runs, [&](const Run& r) { return r.start == from; });
            Insert(Run{from, after});
        }
        Join();
        if (length == to - from) {
            m_runs.clear();
        }
    }
    template <class F> void Map(qsizetype from, qsizetype to, F fn, qsizetype length) {
        to = std::min(to, length);
        if (from >= to) {
            return;
        }
        // Both edge formats are taken before `fn` changes any run; otherwise the text after `to`
        // could get a mapped format. Adding 1 over 3 to 6 of a single run (0,1) gives
        // (0,1),(3,2),(6,1).
        const std::uint16_t atTo = FormatAt(to);
        const std::uint16_t atFrom = FormatAt(from);
        for (Run& r : m_runs) {
            // The run at `from` is left out here because it is replaced below with `fn(atFrom)`,
            // so `fn` is applied to it only once.
            if (r.start > from && r.start < to) {
                r.format = fn(r.format);
            }
        }
        std::erase_if(m_runs, [&](const Run& r) { return r.start == from || r.start == to; });
        Insert(Run{from, fn(atFrom)});
        if (to < length) {
            Insert(Run{to, atTo});
        }
        Join();
    }
    const std::vector<Run>& Runs() const { return m_runs; }

private:
    // Keeps the order by start. Callers first erase a run with the same start, so starts stay
    // unique.
    void Insert(Run run) {
        const auto at = std::upper_bound(m_runs.begin(), m_runs.end(), run.start,
                                         [](qsizetype p, const Run& r) { return p < r.start; });
        m_runs.insert(at, run);
    }
    void Join() {
        // std::unique keeps the first of equal neighbours, so a merged run keeps the earliest
        // start.
        m_runs.erase(std::unique(m_runs.begin(), m_runs.end(),
                                 [](const Run& a, const Run& b) { return a.format == b.format; }),
                     m_runs.end());
    }
    std::vector<Run> m_runs;
};

void ExpectSame(const CStyleRuns& runs, const PlainRuns& plain, qsizetype length, int step) {
    // An empty text still asks for the range 0 to 1, so that the range is never empty.
    const std::vector<Run> got = runs.RunsIn(0, std::max<qsizetype>(length, 1));
    const std::vector<Run>& want = plain.Runs();
    ASSERT_EQ(got.size(), want.size()) << "step " << step;
    ASSERT_EQ(runs.Count(), want.size()) << "step " << step;
    for (std::size_t i = 0; i < want.size(); ++i) {
        // The first run comes clipped to 0.
        ASSERT_EQ(got[i].start, i == 0 ? std::max<qsizetype>(0, want[i].start) : want[i].start)
            << "step " << step << " run " << i;
        ASSERT_EQ(got[i].format, want[i].format) << "step " << step << " run " << i;
    }
}

// Random appends, inserts, removals, restyles and maps against the plain vector, over blocks
// of a few runs so that every operation crosses block edges; with a scale of 2^30 characters
// per unit the offsets within a block pass 32 bits, and blocks must split rather than wrap.
TEST(StyleRuns, MatchThePlainVectorOverRandomOperations) {
    for (const qsizetype scale : {qsizetype{1}, qsizetype{1} << 30}) {
        for (const std::size_t block : {std::size_t{3}, std::size_t{16}}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " block " << block);
            std::mt19937_64 rng(block * 7 + (scale > 1));
            CStyleRuns runs(block);
            PlainRuns plain;
            qsizetype length = 0;
            // Both ends are included, so `pick(length)` can return the end of the text and produce
            // empty spans, which must change nothing.
            const auto pick = [&](qsizetype n) -> qsizetype {
                return n <= 0 ? 0
                              : static_cast<qsizetype>(rng() % static_cast<std::uint64_t>(n + 1));
            };
            for (int step = 0; step < 3000; ++step) {
                const auto format = static_cast<std::uint16_t>(rng() % 4);
                // The first 200 steps only append, which builds up text for the other operations.
                // After that 4 and 5 both restyle, 5 up to the end of the text.
                const unsigned op = step < 200 ? 0 : rng() % 6;
                const qsizetype n = (1 + pick(20)) * scale;
                if (op == 0 || length == 0) { // appended text
                    runs.Append(length, format);
                    plain.Append(length, format);
                    length += n;
                } else if (op == 1) { // inserted text in one format
                    const qsizetype at = pick(length - 1);
                    // Put expects the length with the new text already in it, so this comes first.
                    // Remove below takes the old length, and `length` is reduced only afterwards.
                    length += n;
                    runs.Shift(at, n);
                    plain.Shift(at, n);
                    runs.Put(at, at + n, format, length);
                    plain.Put(at, at + n, format, length);
                } else if (op == 2) { // removed text, now and then all of it
                    const qsizetype from = pick(length);
                    const qsizetype to = step % 500 == 0 ? length : std::min(length, from + n);
                    runs.Remove(step % 500 == 0 ? 0 : from, to, length);
                    plain.Remove(step % 500 == 0 ? 0 : from, to, length);
                    length -= to - (step % 500 == 0 ? 0 : from);
                } else if (op == 3) { // a span set to one format
                    const qsizetype from = pick(length);
                    const qsizetype to = std::min(length, from + n * (1 + pick(5)));
                    runs.Put(from, to, format, length);
                    plain.Put(from, to, format, length);
                } else { // a restyle, in slices now and then
                    const qsizetype from = pick(length);
                    const qsizetype to = op == 5 ? length : std::min(length, from + 3 * n);
                    const unsigned salt = rng() % 3;
                    const auto fn = [salt](std::uint16_t f) {
                        return static_cast<std::uint16_t>((f + salt) % 4);
                    };
                    // A slice limits how much one Map call does, and the call returns where it
                    // stopped. The model maps the span in one go, so with a nonzero salt a stretch
                    // skipped or mapped twice between slices shows as a difference.
                    const std::size_t slice = step % 3 == 0 ? 2 : SIZE_MAX;
                    for (qsizetype at = from; at < to;) {
                        const qsizetype next = runs.Map(at, to, fn, length, slice);
                        // Without progress the loop would never end.
                        ASSERT_GT(next, at);
                        at = next;
                    }
                    plain.Map(from, to, fn, length);
                }
                // A fatal failure inside ExpectSame only leaves that function; this wrapper makes
                // it end the test as well.
                ASSERT_NO_FATAL_FAILURE(ExpectSame(runs, plain, length, step)) << "op " << op;
                if (step % 97 == 0) {
                    for (int k = 0; k < 20; ++k) {
                        const qsizetype pos = pick(length);
                        ASSERT_EQ(runs.FormatAt(pos), plain.FormatAt(pos)) << step << " " << pos;
                    }
                }
            }
        }
    }
}

// What a long coloured log holds stays small: 8 bytes a run, whatever the edits did.
TEST(StyleRuns, AMillionRunsTakeAboutEightBytesEach) {
    CStyleRuns runs;
    for (qsizetype i = 0; i < 1'000'000; ++i) {
        // Alternating formats keep Append from merging, so every call adds a run.
        runs.Append(i * 10, static_cast<std::uint16_t>(i % 2));
    }
    EXPECT_EQ(runs.Count(), 1'000'000u);
    EXPECT_LE(runs.Bytes(), 9'000'000);
    for (qsizetype i = 0; i < 1000; ++i) {
        const qsizetype at = 5'000'000 + i * 997;
        runs.Shift(at, 3);
        // Format 7 differs from the 0 and 1 around it, so an edit adds at most two runs. A
        // thousand edits add at most 2000, about 16,000 bytes at 8 each; the rest of the extra
        // million allowed below is room for block overhead.
        runs.Put(at, at + 3, 7, 10'000'000 + 3 * (i + 1));
    }
    EXPECT_LE(runs.Bytes(), 10'000'000);
}

} // namespace
