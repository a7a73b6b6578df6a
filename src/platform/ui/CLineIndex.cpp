/*
 * Maps between line numbers and text positions by binary search: first for the block, by base or
 * by first line number, then, for a position, for the offset inside it. m_firstLine runs parallel
 * to m_blocks and m_count is the sum of the offset counts, so an edit has to bring the three back
 * in step; Append does so as it goes, Replace through Renumber. There is at least one block
 * between calls, which the lookups rely on when they index without checking.
 */
#include "platform/ui/CLineIndex.h"

#include <algorithm>

CLineIndex::CLineIndex() {
    Clear();
}

void CLineIndex::Clear() {
    // Swapping with a fresh vector also gives back the old capacity, which clear() would keep and
    // Bytes() would go on counting.
    std::vector<Block>(1).swap(m_blocks);
    m_blocks[0].offs.push_back(0);
    std::vector<qsizetype>(1, 0).swap(m_firstLine);
    m_count = 1;
}

std::size_t CLineIndex::BlockOfPos(qsizetype pos) const {
    const auto it = std::upper_bound(m_blocks.begin(), m_blocks.end(), pos,
                                     [](qsizetype p, const Block& b) { return p < b.base; });
    // upper_bound finds the first block past pos, so the one before it covers pos; a pos ahead of
    // the first base falls back to block 0.
    return it == m_blocks.begin() ? 0 : static_cast<std::size_t>(it - m_blocks.begin() - 1);
}

std::size_t CLineIndex::BlockOfLine(qsizetype line, qsizetype& first) const {
    const auto it = std::upper_bound(m_firstLine.begin(), m_firstLine.end(), line);
    const std::size_t b =
        it == m_firstLine.begin() ? 0 : static_cast<std::size_t>(it - m_firstLine.begin() - 1);
    first = m_firstLine[b];
    return b;
}

qsizetype CLineIndex::Start(qsizetype line) const {
    // An out-of-range line gives the first or last start instead of an index past the offsets.
    line = std::clamp<qsizetype>(line, 0, m_count - 1);
    qsizetype first = 0;
    const Block& b = m_blocks[BlockOfLine(line, first)];
    return b.base + b.offs[static_cast<std::size_t>(line - first)];
}

qsizetype CLineIndex::LineOf(qsizetype pos) const {
    const std::size_t bi = BlockOfPos(pos);
    const Block& b = m_blocks[bi];
    if (pos < b.base) {
        return 0;
    }
    const qsizetype rel = pos - b.base;
    // Capped before narrowing: a distance of 4294967301 would wrap to 5 and hit an early line,
    // while the cap leads to the block's last line.
    const auto key = static_cast<std::uint32_t>(std::min<qsizetype>(rel, UINT32_MAX));
    const auto it = std::upper_bound(b.offs.begin(), b.offs.end(), key);
    return m_firstLine[bi] + (it - b.offs.begin()) - 1;
}

qsizetype CLineIndex::NextStart(qsizetype pos) const {
    const qsizetype line = LineOf(pos);
    return line + 1 < m_count ? Start(line + 1) : -1;
}

// The entry just before `from` must still be right, as the count goes on from there; Replace can
// pass its first rebuilt block because the blocks in front are untouched.
void CLineIndex::Renumber(std::size_t from) {
    m_firstLine.resize(m_blocks.size());
    qsizetype line =
        from == 0 ? 0
                  : m_firstLine[from - 1] + static_cast<qsizetype>(m_blocks[from - 1].offs.size());
    for (std::size_t i = from; i < m_blocks.size(); ++i) {
        m_firstLine[i] = line;
        line += static_cast<qsizetype>(m_blocks[i].offs.size());
    }
    m_count = line;
}

void CLineIndex::Append(const std::vector<qsizetype>& starts) {
    for (const qsizetype s : starts) {
        Block* last = &m_blocks.back();
        // A new block opens when the last is full or the distance no longer fits in 32 bits; its
        // base is the start itself, so its first offset is 0.
        if (last->offs.size() >= kBlockLines ||
            s - last->base > static_cast<qsizetype>(UINT32_MAX)) {
            m_firstLine.push_back(m_count);
            m_blocks.push_back(Block{s, {}});
            last = &m_blocks.back();
        }
        last->offs.push_back(static_cast<std::uint32_t>(s - last->base));
        ++m_count;
    }
}

void CLineIndex::Replace(qsizetype from, qsizetype to, const std::vector<qsizetype>& starts,
                         qsizetype delta) {
    // The blocks holding the lines that start in [from, to), and the line before them, are
    // taken apart into absolute positions, edited and rebuilt; later blocks only move.
    std::size_t first = BlockOfPos(from);
    // `to` is exclusive, so the last line that can be dropped starts at to - 1. An empty range
    // still takes one block apart, to put the new starts into.
    std::size_t last = BlockOfPos(std::max(from, to - 1));
    if (to <= from) {
        last = first;
    }
    std::vector<qsizetype> lines;
    std::size_t total = 0;
    for (std::size_t i = first; i <= last; ++i) {
        total += m_blocks[i].offs.size();
    }
    lines.reserve(total + starts.size());
    for (std::size_t i = first; i <= last; ++i) {
        const Block& b = m_blocks[i];
        for (const std::uint32_t o : b.offs) {
            const qsizetype s = b.base + o;
            if (s < from) {
                lines.push_back(s);
            }
        }
    }
    // Kept lines, new starts, then the shifted tail: this order leaves the list sorted without a
    // sort, provided starts is sorted and within its range.
    lines.insert(lines.end(), starts.begin(), starts.end());
    for (std::size_t i = first; i <= last; ++i) {
        const Block& b = m_blocks[i];
        for (const std::uint32_t o : b.offs) {
            const qsizetype s = b.base + o;
            if (s >= to) {
                lines.push_back(s + delta);
            }
        }
    }
    for (std::size_t i = last + 1; i < m_blocks.size(); ++i) {
        m_blocks[i].base += delta;
    }

    std::vector<Block> rebuilt;
    for (const qsizetype s : lines) {
        if (rebuilt.empty() || rebuilt.back().offs.size() >= kBlockLines ||
            s - rebuilt.back().base > static_cast<qsizetype>(UINT32_MAX)) {
            rebuilt.push_back(Block{s, {}});
            rebuilt.back().offs.reserve(std::min(kBlockLines, lines.size()));
        }
        rebuilt.back().offs.push_back(static_cast<std::uint32_t>(s - rebuilt.back().base));
    }
    m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(first),
                   m_blocks.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(first),
                    std::make_move_iterator(rebuilt.begin()),
                    std::make_move_iterator(rebuilt.end()));
    if (m_blocks.empty()) {
        Clear();
        return;
    }
    Renumber(first);
}

std::int64_t CLineIndex::Bytes() const {
    std::int64_t bytes = static_cast<std::int64_t>(m_blocks.capacity() * sizeof(Block) +
                                                   m_firstLine.capacity() * sizeof(qsizetype));
    for (const Block& b : m_blocks) {
        bytes += static_cast<std::int64_t>(b.offs.capacity() * sizeof(std::uint32_t));
    }
    return bytes;
}
