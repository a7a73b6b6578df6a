// Style runs side by side: the blocked runs the store keeps (CStyleRuns) against one sorted
// vector of runs edited the plain way (how the store kept them before), for 5k, 10k, 40k and
// 1M runs: building by appends, lookups, an edit in the middle (text inserted in one format),
// a restyle of a few runs in the middle, a removal in the middle, the whole text restyled,
// and the memory per run.
#include "BenchProbe.h"

#include "platform/ui/CStyleRuns.h"

#include <cstdio>
#include <random>
#include <unordered_map>

namespace {

using Run = CStyleRuns::Run;

// The plain sorted vector: each edit moves the runs after it.
class VectorRuns {
public:
    // Positions must come in ascending order, since the run goes at the back unchecked. A piece in
    // the format of the last run adds nothing, because a run reaches as far as the start of the
    // next one.
    void Append(qsizetype at, std::uint16_t format) {
        if (m_runs.empty() || m_runs.back().format != format) {
            m_runs.push_back(Run{at, format});
        }
    }
    // The search stops at the first run starting after pos, so the one before it covers pos. With
    // runs at 0, 40 and 80, position 40 stops at 80 and answers from the run at 40. Ahead of the
    // first run the format is 0.
    std::uint16_t FormatAt(qsizetype pos) const {
        const auto it = std::upper_bound(m_runs.begin(), m_runs.end(), pos,
                                         [](qsizetype p, const Run& r) { return p < r.start; });
        return it == m_runs.begin() ? 0 : (it - 1)->format;
    }
    // A run starting exactly at pos moves too, so text inserted there belongs to the run before it
    // until Put gives it a format.
    void Shift(qsizetype pos, qsizetype delta) {
        for (Run& r : m_runs) {
            r.start += r.start >= pos ? delta : 0;
        }
    }
    void Put(qsizetype from, qsizetype to, std::uint16_t format, qsizetype length) {
        // Read before the erase, which may drop the run this answer comes from.
        const std::uint16_t after = FormatAt(to);
        // The bound at `to` is inclusive because a run starting there is put back below with the
        // same format; keeping it would leave two runs with one start.
        std::erase_if(m_runs, [&](const Run& r) { return r.start >= from && r.start <= to; });
        const auto at = std::upper_bound(m_runs.begin(), m_runs.end(), from,
                                         [](qsizetype p, const Run& r) { return p < r.start; });
        const auto put = m_runs.insert(at, Run{from, format});
        if (to < length) {
            m_runs.insert(put + 1, Run{to, after});
        }
        Join();
    }
    void Remove(qsizetype from, qsizetype to, qsizetype length) {
        const std::uint16_t after = FormatAt(to);
        std::erase_if(m_runs, [&](const Run& r) { return r.start >= from && r.start < to; });
        for (Run& r : m_runs) {
            r.start -= r.start >= to ? to - from : 0;
        }
        // length is still the length before the removal. If no run started at `to`, the text
        // behind the gap has lost its start: from 0:A, 40:B, 80:C, removing 30 to 50 erases 40:B
        // and moves C to 60, FormatAt(30) then says A, and 30:B is inserted.
        if (to < length && FormatAt(from) != after) {
            const auto at = std::upper_bound(m_runs.begin(), m_runs.end(), from,
                                             [](qsizetype p, const Run& r) { return p < r.start; });
            m_runs.insert(at, Run{from, after});
        }
        Join();
    }
    // One pass, as the store's restyle did: every run copied into a new vector.
    template <class F> void Map(qsizetype from, qsizetype to, F fn, qsizetype length) {
        const auto first = std::upper_bound(m_runs.begin(), m_runs.end(), from,
                                            [](qsizetype p, const Run& r) { return p < r.start; });
        const auto last = std::lower_bound(first, m_runs.end(), to,
                                           [](const Run& r, qsizetype p) { return r.start < p; });
        const std::uint16_t before = first == m_runs.begin() ? 0 : (first - 1)->format;
        // The unmapped format reaching across `to`; it is needed when no run starts exactly there.
        const std::uint16_t atTo = last == m_runs.begin() ? 0 : (last - 1)->format;
        std::vector<Run> out;
        out.reserve(m_runs.size() + 2);
        // A later run replaces one with the same start, which happens when a copied run begins at
        // `from`. The format is compared after that pop, so neighbours stay different without a
        // call to Join.
        const auto put = [&out](Run run) {
            if (!out.empty() && out.back().start == run.start) {
                out.pop_back();
            }
            if (out.empty() || out.back().format != run.format) {
                out.push_back(run);
            }
        };
        // Calls fn once per distinct format, however many runs carry it.
        std::unordered_map<std::uint16_t, std::uint16_t> memo;
        const auto map = [&](std::uint16_t f) {
            const auto [it, added] = memo.try_emplace(f, 0);
            if (added) {
                it->second = fn(f);
            }
            return it->second;
        };
        out.insert(out.end(), m_runs.begin(), first);
        put(Run{from, map(before)});
        for (auto it = first; it != last; ++it) {
            put(Run{it->start, map(it->format)});
        }
        if (to < length) {
            // Restores the old format behind the range. Mapping 20 to 60 with f ^ 1 over 0:1,
            // 40:2, 80:3 gives 0:1, 20:0, 40:3, then 60:2 from atTo, then 80:3.
            const bool at = last != m_runs.end() && last->start == to;
            put(Run{to, at ? last->format : atTo});
            for (auto it = at ? last + 1 : last; it != m_runs.end(); ++it) {
                put(*it);
            }
        }
        m_runs = std::move(out);
    }
    std::int64_t Bytes() const {
        return static_cast<std::int64_t>(m_runs.capacity() * sizeof(Run));
    }

private:
    void Join() {
        // unique keeps the first of equal neighbours, the one with the lowest start, so the joined
        // run still covers the text of both.
        m_runs.erase(std::unique(m_runs.begin(), m_runs.end(),
                                 [](const Run& a, const Run& b) { return a.format == b.format; }),
                     m_runs.end());
    }
    std::vector<Run> m_runs;
};

constexpr qsizetype kRunChars = 40; // a coloured log line per run

template <class Runs> void Measure(const char* name, qsizetype count) {
    Runs runs;
    // Neighbouring runs cycle through 0 to 3 and so differ, which keeps Append from merging them:
    // count appends make count runs.
    const std::uint16_t formats = 4;
    auto t = bench::Clock::now();
    for (qsizetype i = 0; i < count; ++i) {
        runs.Append(i * kRunChars, static_cast<std::uint16_t>(i % formats));
    }
    const double build = bench::Seconds(bench::Clock::now() - t);
    qsizetype length = count * kRunChars;

    // A fixed seed gives both stores the same lookup positions.
    std::mt19937_64 rng(5);
    constexpr int kLookups = 200'000;
    // The sum reaches the printf below, so the compiler cannot drop the lookups as unused.
    unsigned sink = 0;
    t = bench::Clock::now();
    for (int i = 0; i < kLookups; ++i) {
        sink += runs.FormatAt(static_cast<qsizetype>(rng() % static_cast<std::uint64_t>(length)));
    }
    const double lookup = bench::Seconds(bench::Clock::now() - t) / kLookups;

    // Edits near the middle, as typing or a paste there makes them.
    const int edits = count >= 1'000'000 ? 200 : 1000;
    t = bench::Clock::now();
    for (int i = 0; i < edits; ++i) {
        // Half the length grows by 2 or 3 per turn, so the position advances 9 or 10 and lands
        // past the five characters inserted before.
        const qsizetype at = length / 2 + i * 7;
        length += 5;
        // Shift has to come first: it opens the gap of five characters that Put then fills. The
        // other way round Put would overwrite the format of old text.
        runs.Shift(at, 5);
        runs.Put(at, at + 5, 9, length);
    }
    const double insert = bench::Seconds(bench::Clock::now() - t) / edits;

    t = bench::Clock::now();
    for (int i = 0; i < edits; ++i) {
        // Steps of three run lengths under a range of four, so each range overlaps the one before
        // by 40 characters.
        const qsizetype at = length / 3 + i * 3 * kRunChars;
        runs.Map(
            at, at + 4 * kRunChars,
            [](std::uint16_t f) { return static_cast<std::uint16_t>(f ^ 1); }, length);
    }
    const double restyle = bench::Seconds(bench::Clock::now() - t) / edits;

    t = bench::Clock::now();
    for (int i = 0; i < edits; ++i) {
        const qsizetype at = length / 4 + i * kRunChars;
        runs.Remove(at, at + 3, length);
        // Lowered after the call, because Remove compares `to` with the length before the removal.
        length -= 3;
    }
    const double remove = bench::Seconds(bench::Clock::now() - t) / edits;

    t = bench::Clock::now();
    runs.Map(
        0, length, [](std::uint16_t f) { return static_cast<std::uint16_t>((f + 1) % 4); }, length);
    const double whole = bench::Seconds(bench::Clock::now() - t);

    // Bytes are divided by the count of runs built at the start, not by the number left after the
    // edits.
    std::printf("%-7s %8lld runs: build %7.2f ms, lookup %5.0f ns, middle insert %8.2f us, "
                "middle restyle %8.2f us, middle removal %8.2f us, whole restyle %7.2f ms, "
                "%4.1f bytes/run%s\n",
                name, static_cast<long long>(count), build * 1e3, lookup * 1e9, insert * 1e6,
                restyle * 1e6, remove * 1e6, whole * 1e3,
                static_cast<double>(runs.Bytes()) / static_cast<double>(count),
                sink == 7 ? " " : "");
}

} // namespace

int main() {
    for (const qsizetype count : {5'000, 10'000, 40'000, 1'000'000}) {
        Measure<VectorRuns>("vector", count);
        Measure<CStyleRuns>("blocks", count);
    }
    // The largest a box may hold: hours of a coloured log, a run per 40-character line.
    Measure<CStyleRuns>("blocks", 25'000'000);
    return 0;
}
