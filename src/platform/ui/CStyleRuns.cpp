/*
 * Keeps the formats of a long text as a sorted list of format changes, cut into blocks whose
 * entries store 32-bit distances from the block's base. Reads find their place by binary search,
 * first over the bases and then inside one block. Put, Remove and Map all work out a short list of
 * replacement runs and hand it to Splice, which merges it with the runs kept on both sides and
 * lets Rebuild swap the affected blocks. Remove also needs Shift afterwards, to close the gap in
 * positions. The searches rely on no block being empty and on a block's first entry having offset
 * 0.
 */
#include "platform/ui/CStyleRuns.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace {

// The furthest a run may start from its block's base. Distances are compared with it as qsizetype
// before being narrowed, because a cast done first would wrap and point at a wrong run.
constexpr qsizetype kMaxOffset = std::numeric_limits<std::uint32_t>::max();

} // namespace

// At least 2, since Rebuild divides by this number and a block must have room for more than its
// first run.
CStyleRuns::CStyleRuns(std::size_t blockRuns) : m_blockRuns(std::max<std::size_t>(blockRuns, 2)) {}

void CStyleRuns::Clear() {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<Block>().swap(m_blocks);
    m_count = 0;
}

void CStyleRuns::Append(qsizetype at, std::uint16_t format) {
    if (!m_blocks.empty()) {
        Block& last = m_blocks.back();
        if (last.runs.back().format == format) {
            return;
        }
        // A full block, or a start too far from its base for 32 bits, falls through to a new block
        // based at this run.
        if (last.runs.size() < m_blockRuns && at - last.base <= kMaxOffset) {
            last.runs.push_back(Entry{static_cast<std::uint32_t>(at - last.base), format});
            ++m_count;
            return;
        }
    }
    Block next;
    next.base = at;
    next.runs.reserve(m_blockRuns); // filled by later appends, so no slack is left
    next.runs.push_back(Entry{0, format});
    m_blocks.push_back(std::move(next));
    ++m_count;
}

// Picks the last block whose base is at or before pos, then searches its entries. With runs at 0
// and 10 in one block and 100 opening the next, pos 10 gives {0, 1} and pos 11 gives {1, 0}. When
// no run qualifies the result is {m_blocks.size(), 0}, so callers check the block before using it.
CStyleRuns::Place CStyleRuns::FirstAtOrAfter(qsizetype pos) const {
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), pos,
                                        [](qsizetype p, const Block& b) { return p < b.base; });
    if (after == m_blocks.begin()) {
        return {0, 0};
    }
    const auto b = static_cast<std::size_t>(after - m_blocks.begin()) - 1;
    const Block& block = m_blocks[b];
    const qsizetype rel = pos - block.base;
    const auto in = rel > kMaxOffset
                        ? block.runs.end()
                        : std::lower_bound(
                              block.runs.begin(), block.runs.end(), static_cast<std::uint32_t>(rel),
                              [](const Entry& e, std::uint32_t r) { return e.offset < r; });
    if (in == block.runs.end()) {
        // Past this block's last run, the answer is the first run of the next block, whose base is
        // known to be greater than pos.
        return {b + 1, 0};
    }
    return {b, static_cast<std::size_t>(in - block.runs.begin())};
}

std::uint16_t CStyleRuns::FormatAt(qsizetype pos) const {
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), pos,
                                        [](qsizetype p, const Block& b) { return p < b.base; });
    if (after == m_blocks.begin()) {
        return 0;
    }
    const Block& block = *(after - 1);
    // Capping the distance still finds the right run: beyond the limit it is the block's last one,
    // as no offset is larger.
    const qsizetype rel = std::min(pos - block.base, kMaxOffset);
    const auto in =
        std::upper_bound(block.runs.begin(), block.runs.end(), static_cast<std::uint32_t>(rel),
                         [](std::uint32_t r, const Entry& e) { return r < e.offset; });
    // Stepping back is valid because the first entry has offset 0 and rel is not negative.
    return (in - 1)->format;
}

std::vector<CStyleRuns::Run> CStyleRuns::RunsIn(qsizetype from, qsizetype to) const {
    std::vector<Run> out;
    Place p = FirstAtOrAfter(from);
    // The run holding from starts before it, unless one starts right there.
    const bool startsAtFrom = p.block < m_blocks.size() && m_blocks[p.block].Start(p.index) == from;
    if (!startsAtFrom) {
        // Steps back one run, into the previous block if needed. At {0, 0} nothing precedes, so a
        // stretch before the first run yields no entry in the result.
        if (p.index > 0) {
            --p.index;
        } else if (p.block > 0) {
            --p.block;
            p.index = m_blocks[p.block].runs.size() - 1;
        }
    }
    for (std::size_t b = p.block; b < m_blocks.size(); ++b) {
        const Block& block = m_blocks[b];
        for (std::size_t i = b == p.block ? p.index : 0; i < block.runs.size(); ++i) {
            const qsizetype start = block.Start(i);
            if (start >= to) {
                return out;
            }
            out.push_back(Run{std::max(from, start), block.runs[i].format});
        }
    }
    return out;
}

void CStyleRuns::Shift(qsizetype pos, qsizetype delta) {
    const Place p = FirstAtOrAfter(pos);
    if (p.block >= m_blocks.size() || delta == 0) {
        return;
    }
    std::size_t whole = p.block; // blocks from here on move by their base
    // Earlier runs of this block stay put, so its base must not move and the later offsets change
    // instead. With index 0 the whole block moves by its base alone.
    if (p.index > 0) {
        Block& block = m_blocks[p.block];
        if (block.runs.back().offset + delta > kMaxOffset) {
            // The moved runs would be too far from the base: they become a block of their own.
            Block tail;
            // Still the old position: the loop at the end adds delta to this new block as to the
            // others after it.
            tail.base = block.Start(p.index);
            for (std::size_t i = p.index; i < block.runs.size(); ++i) {
                tail.runs.push_back(Entry{static_cast<std::uint32_t>(block.Start(i) - tail.base),
                                          block.runs[i].format});
            }
            // Cut before the insert, which may reallocate m_blocks and leave the reference `block`
            // dangling.
            block.runs.resize(p.index);
            block.runs.shrink_to_fit();
            m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(p.block) + 1,
                            std::move(tail));
        } else {
            for (std::size_t i = p.index; i < block.runs.size(); ++i) {
                // Cannot go below zero when Remove passes a negative delta: Splice has already
                // dropped the runs in the removed range, so the base lies before it.
                block.runs[i].offset = static_cast<std::uint32_t>(block.runs[i].offset + delta);
            }
        }
        whole = p.block + 1;
    }
    for (std::size_t b = whole; b < m_blocks.size(); ++b) {
        m_blocks[b].base += delta;
    }
}

void CStyleRuns::Splice(qsizetype from, qsizetype to, const std::vector<Run>& put) {
    const Place p0 = FirstAtOrAfter(from);
    const Place p1 = FirstAtOrAfter(to);
    std::vector<Run> runs;
    runs.reserve(2 * m_blockRuns + put.size());
    // Skipping a run that repeats the previous format is what joins neighbours, both at the edges
    // of put and inside it.
    const auto add = [&runs](Run run) {
        if (runs.empty() || runs.back().format != run.format) {
            runs.push_back(run);
        }
    };
    // The blocks rewritten: the one holding the runs before from (or the block before it)
    // through the one holding the first run kept after to.
    std::size_t first = p0.block;
    // When from falls on a block's edge, the previous block is taken in too, so that its last run
    // can be joined with the first new one.
    if (p0.index == 0 && p0.block > 0) {
        first = p0.block - 1;
    }
    // One past the last block rewritten. The block after it needs no check for joining: the merged
    // list ends in the format of the tail's last run, which already differs from what follows.
    std::size_t last = p1.block < m_blocks.size() ? p1.block + 1 : m_blocks.size();
    if (first < m_blocks.size()) {
        const Block& head = m_blocks[first];
        const std::size_t keep = first == p0.block ? p0.index : head.runs.size();
        for (std::size_t i = 0; i < keep; ++i) {
            add(Run{head.Start(i), head.runs[i].format});
        }
    }
    for (const Run& run : put) {
        add(run);
    }
    if (p1.block < m_blocks.size()) {
        const Block& tail = m_blocks[p1.block];
        for (std::size_t i = p1.index; i < tail.runs.size(); ++i) {
            add(Run{tail.Start(i), tail.runs[i].format});
        }
    }
    // A small remainder joins its next block, so edits do not leave many tiny blocks.
    if (runs.size() < m_blockRuns / 2 && last < m_blocks.size() &&
        runs.size() + m_blocks[last].runs.size() <= 2 * m_blockRuns) {
        const Block& next = m_blocks[last];
        for (std::size_t i = 0; i < next.runs.size(); ++i) {
            add(Run{next.Start(i), next.runs[i].format});
        }
        ++last;
    }
    Rebuild(first, last, runs);
}

// Replaces blocks [first, last) with the given runs, spread evenly. At 1024 runs a block, 1025
// runs need 2 blocks of up to 513, giving 513 and 512 rather than 1024 and 1. An empty list makes
// no blocks and just erases the old ones.
void CStyleRuns::Rebuild(std::size_t first, std::size_t last, std::vector<Run>& runs) {
    first = std::min(first, m_blocks.size());
    last = std::max(first, last);
    for (std::size_t b = first; b < last; ++b) {
        m_count -= m_blocks[b].runs.size();
    }
    m_count += runs.size();
    std::vector<Block> made;
    const std::size_t blocks = (runs.size() + m_blockRuns - 1) / m_blockRuns;
    const std::size_t per = blocks == 0 ? 0 : (runs.size() + blocks - 1) / blocks;
    for (std::size_t i = 0; i < runs.size();) {
        Block block;
        block.base = runs[i].start;
        const std::size_t end = std::min(runs.size(), i + per);
        block.runs.reserve(end - i);
        // A run too far from the base ends the block early and opens the next. The first run has
        // distance 0, so each pass takes at least one.
        for (; i < end && runs[i].start - block.base <= kMaxOffset; ++i) {
            block.runs.push_back(
                Entry{static_cast<std::uint32_t>(runs[i].start - block.base), runs[i].format});
        }
        made.push_back(std::move(block));
    }
    const auto at = m_blocks.begin() + static_cast<std::ptrdiff_t>(first);
    // Blocks are overwritten in place as far as both counts go, so those behind move only when the
    // number of blocks changes.
    const std::size_t common = std::min(made.size(), last - first);
    std::move(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(common), at);
    if (made.size() > common) {
        m_blocks.insert(at + static_cast<std::ptrdiff_t>(common),
                        std::make_move_iterator(made.begin() + static_cast<std::ptrdiff_t>(common)),
                        std::make_move_iterator(made.end()));
    } else {
        m_blocks.erase(at + static_cast<std::ptrdiff_t>(common),
                       m_blocks.begin() + static_cast<std::ptrdiff_t>(last));
    }
}

void CStyleRuns::Put(qsizetype from, qsizetype to, std::uint16_t format, qsizetype length) {
    if (from >= to) {
        return;
    }
    std::vector<Run> put{Run{from, format}};
    if (to < length) {
        // Read before Splice, which may drop the run that gives `to` its format.
        put.push_back(Run{to, FormatAt(to)});
    }
    // Up to to + 1, so a run already starting at `to` is replaced by the one in put instead of
    // standing beside it. With runs 0:1 and 10:2, putting format 2 on [5, 10) passes 5:2 and 10:2,
    // which join to leave 0:1 and 5:2.
    Splice(from, to + 1, put);
}

void CStyleRuns::Remove(qsizetype from, qsizetype to, qsizetype length) {
    if (from >= to) {
        return;
    }
    if (to - from >= length) {
        Clear();
        return;
    }
    // A run starts at `to` first, so the text after the removal keeps its format.
    std::vector<Run> put;
    if (to < length) {
        put.push_back(Run{to, FormatAt(to)});
    }
    Splice(from, to + 1, put);
    // Has to follow the splice, or moved runs would land among those being removed. With 0:1,
    // 10:2, 20:3 and [5, 15) removed, the splice leaves 0:1, 15:2, 20:3 and the shift by -10 makes
    // 0:1, 5:2, 10:3.
    Shift(to, from - to);
}

qsizetype CStyleRuns::Map(qsizetype from, qsizetype to,
                          const std::function<std::uint16_t(std::uint16_t)>& fn, qsizetype length,
                          std::size_t maxRuns) {
    from = std::clamp<qsizetype>(from, 0, length);
    to = std::clamp<qsizetype>(to, from, length);
    // Memoised: a coloured log has many runs but few formats.
    std::unordered_map<std::uint16_t, std::uint16_t> mapped;
    const std::function<std::uint16_t(std::uint16_t)> map = [&](std::uint16_t format) {
        const auto [at, added] = mapped.try_emplace(format, 0);
        if (added) {
            at->second = fn(format);
        }
        return at->second;
    };
    // A piece of runs at a time, so the runs copied stay in the cache.
    constexpr std::size_t kPiece = 64 * 1024;
    // The memo outlives the pieces, so a format met in several of them is still asked for once.
    for (std::size_t done = 0; from < to && done < maxRuns; done += kPiece) {
        from = MapPiece(from, to, map, length, std::min(kPiece, maxRuns - done));
    }
    return from;
}

// Restyles from `from` until `to` or until the run budget is used, and returns where it stopped.
// With runs at 0, 10, 20, 30 and maxRuns 2, it maps those at 0, 10 and 20 and returns 30. The stop
// is always beyond from, so repeated calls advance.
qsizetype CStyleRuns::MapPiece(qsizetype from, qsizetype to,
                               const std::function<std::uint16_t(std::uint16_t)>& map,
                               qsizetype length, std::size_t maxRuns) {
    std::vector<Run> put{Run{from, map(FormatAt(from))}};
    qsizetype end = to;
    // From from + 1, as the run holding `from` is already the first entry of put.
    const Place p = FirstAtOrAfter(from + 1);
    bool more = true;
    for (std::size_t b = p.block; b < m_blocks.size() && more; ++b) {
        const Block& block = m_blocks[b];
        for (std::size_t i = b == p.block ? p.index : 0; i < block.runs.size(); ++i) {
            const qsizetype start = block.Start(i);
            if (start >= to) {
                more = false;
                break;
            }
            if (put.size() > maxRuns) {
                end = start; // the rest is for a later call
                more = false;
                break;
            }
            put.push_back(Run{start, map(block.runs[i].format)});
        }
    }
    if (end < length) {
        // Keeps the unmapped format from end on, so the next piece maps the original format and
        // not one already mapped.
        put.push_back(Run{end, FormatAt(end)});
    }
    Splice(from, end + 1, put);
    return end;
}

std::int64_t CStyleRuns::Bytes() const {
    // Counts capacity, not size, so reserved but unfilled room is included.
    auto bytes = static_cast<std::int64_t>(m_blocks.capacity() * sizeof(Block));
    for (const Block& b : m_blocks) {
        bytes += static_cast<std::int64_t>(b.runs.capacity() * sizeof(Entry));
    }
    return bytes;
}
