/*
 * Keeps sorted line starts as blocks of distances and answers lookups both ways: Start from line
 * to position, LineOf from position to line. Each finds its block by binary search, over
 * m_firstLine or over the block bases, then adds up gaps inside it. Append extends the last block,
 * while Replace takes the touched blocks apart and encodes them again. m_blocks, m_firstLine and
 * m_count must stay in step, and at least one block must exist, since the lookups index without
 * checking.
 */
#include "platform/ui/CLineIndex.h"

#include <algorithm>
#include <cstring>

namespace {

// Bytes needed for a gap: 255 fits in 1, 256 takes 2, 65536 takes 4.
std::uint8_t WidthFor(qsizetype gap) {
    return gap < 0x100 ? 1 : gap < 0x10000 ? 2 : gap < 0x100000000LL ? 4 : 8;
}

} // namespace

CLineIndex::CLineIndex() {
    Clear();
}

void CLineIndex::Clear() {
    // Swapping with a fresh vector frees the old memory, which clear() would keep.
    std::vector<Block>(1).swap(m_blocks);
    m_blocks[0].count = 1;
    std::vector<qsizetype>(1, 0).swap(m_firstLine);
    m_count = 1;
}

qsizetype CLineIndex::Gap(const Block& b, std::size_t i) {
    const std::uint8_t* at = b.gaps.data() + i * b.width;
    switch (b.width) {
    case 1:
        return at[0];
    case 2:
        return at[0] | at[1] << 8;
    default: {
        std::uint64_t v = 0;
        // Copies only the low bytes; the rest of v stays zero from its initialization.
        std::memcpy(&v, at, b.width); // little-endian
        return static_cast<qsizetype>(v);
    }
    }
}

void CLineIndex::PushGap(Block& b, qsizetype gap) {
    // A block with 10 one-byte gaps that gets a gap of 300 is rewritten as 20 bytes, then grows by
    // 2 for the new gap.
    const std::uint8_t need = WidthFor(gap);
    if (need > b.width) {
        // Wider: the block's gaps are written again at the new width.
        std::vector<std::uint8_t> wider(b.gaps.size() / b.width * need);
        for (std::size_t i = 0; i + 1 < b.count; ++i) {
            const auto v = static_cast<std::uint64_t>(Gap(b, i));
            std::memcpy(wider.data() + i * need, &v, need);
        }
        b.gaps.swap(wider);
        b.width = need;
    }
    const auto v = static_cast<std::uint64_t>(gap);
    const std::size_t at = b.gaps.size();
    b.gaps.resize(at + b.width);
    std::memcpy(b.gaps.data() + at, &v, b.width);
    b.last += gap;
    ++b.count;
}

void CLineIndex::Decode(const Block& b, std::vector<qsizetype>& out) {
    qsizetype s = b.base;
    out.push_back(s);
    for (std::size_t i = 0; i + 1 < b.count; ++i) {
        s += Gap(b, i);
        out.push_back(s);
    }
}

// Needs n of at least 1, as starts[0] is read unconditionally.
CLineIndex::Block CLineIndex::Encode(const qsizetype* starts, std::size_t n) {
    Block b;
    b.base = starts[0];
    b.last = starts[0];
    b.count = 1;
    qsizetype widest = 0;
    for (std::size_t i = 1; i < n; ++i) {
        widest = std::max(widest, starts[i] - starts[i - 1]);
    }
    // Set from the widest gap beforehand, so PushGap never has to rewrite the block while it
    // fills.
    b.width = WidthFor(widest);
    b.gaps.reserve((n - 1) * b.width);
    for (std::size_t i = 1; i < n; ++i) {
        PushGap(b, starts[i] - starts[i - 1]);
    }
    return b;
}

std::size_t CLineIndex::BlockOfPos(qsizetype pos) const {
    // Finds the first block whose base is past pos; the one before it holds pos.
    const auto it = std::upper_bound(m_blocks.begin(), m_blocks.end(), pos,
                                     [](qsizetype p, const Block& b) { return p < b.base; });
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
    // A line out of range gives the start of the nearest existing line.
    line = std::clamp<qsizetype>(line, 0, m_count - 1);
    qsizetype first = 0;
    const Block& b = m_blocks[BlockOfLine(line, first)];
    const auto k = static_cast<std::size_t>(line - first);
    // The last line of a block is answered without adding up its gaps.
    if (k + 1 == b.count) {
        return b.last;
    }
    qsizetype s = b.base;
    for (std::size_t i = 0; i < k; ++i) {
        s += Gap(b, i);
    }
    return s;
}

qsizetype CLineIndex::LineOf(qsizetype pos) const {
    const std::size_t bi = BlockOfPos(pos);
    const Block& b = m_blocks[bi];
    if (pos < b.base) {
        return 0;
    }
    if (pos >= b.last) {
        return m_firstLine[bi] + b.count - 1;
    }
    // For starts 0, 10, 25 and pos 12 the walk passes 10 and stops at 25 with k at 1, so the
    // result is the block's first line plus 1.
    qsizetype s = b.base;
    std::size_t k = 0;
    for (; k + 1 < b.count; ++k) {
        const qsizetype next = s + Gap(b, k);
        if (next > pos) {
            break;
        }
        s = next;
    }
    return m_firstLine[bi] + static_cast<qsizetype>(k);
}

qsizetype CLineIndex::NextStart(qsizetype pos) const {
    const qsizetype line = LineOf(pos);
    return line + 1 < m_count ? Start(line + 1) : -1;
}

void CLineIndex::Renumber(std::size_t from) {
    m_firstLine.resize(m_blocks.size());
    // Entries before from must already be right, since the numbering goes on from them.
    qsizetype line = from == 0 ? 0 : m_firstLine[from - 1] + m_blocks[from - 1].count;
    for (std::size_t i = from; i < m_blocks.size(); ++i) {
        m_firstLine[i] = line;
        line += m_blocks[i].count;
    }
    m_count = line;
}

void CLineIndex::Append(const std::vector<qsizetype>& starts) {
    for (const qsizetype s : starts) {
        Block* last = &m_blocks.back();
        if (last->count >= kBlockLines) {
            if (m_blocks.size() == m_blocks.capacity()) {
                m_blocks.reserve(m_blocks.size() * 2);
            }
            // Lines count from 0, so m_count before its increment is the number of the line being
            // added.
            m_firstLine.push_back(m_count);
            m_blocks.push_back(Encode(&s, 1));
        } else {
            PushGap(*last, s - last->last);
        }
        ++m_count;
    }
}

// For starts 0, 10, 20, 30, a call with from 10, to 20, starts {12} and delta 5 keeps 0, drops 10,
// adds 12 and moves the others, giving 0, 12, 25, 35.
void CLineIndex::Replace(qsizetype from, qsizetype to, const std::vector<qsizetype>& starts,
                         qsizetype delta) {
    // The blocks holding the lines that start in [from, to), and the line before them, are
    // taken apart into absolute positions, edited and rebuilt; later blocks only move.
    std::size_t first = BlockOfPos(from);
    std::size_t last = BlockOfPos(std::max(from, to - 1));
    if (to <= from) {
        last = first;
    }
    std::vector<qsizetype> old;
    for (std::size_t i = first; i <= last; ++i) {
        Decode(m_blocks[i], old);
    }
    std::vector<qsizetype> lines;
    lines.reserve(old.size() + starts.size());
    for (const qsizetype s : old) {
        if (s < from) {
            lines.push_back(s);
        }
    }
    lines.insert(lines.end(), starts.begin(), starts.end());
    for (const qsizetype s : old) {
        if (s >= to) {
            lines.push_back(s + delta);
        }
    }
    // A later block's base lies past to - 1, so all its starts move by delta and its gaps stay as
    // they are.
    for (std::size_t i = last + 1; i < m_blocks.size(); ++i) {
        m_blocks[i].base += delta;
        m_blocks[i].last += delta;
    }

    std::vector<Block> rebuilt;
    // The number of blocks may change: 700 lines become one block of 512 and one of 188.
    for (std::size_t at = 0; at < lines.size(); at += kBlockLines) {
        rebuilt.push_back(Encode(lines.data() + at, std::min(kBlockLines, lines.size() - at)));
    }
    m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(first),
                   m_blocks.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(first),
                    std::make_move_iterator(rebuilt.begin()),
                    std::make_move_iterator(rebuilt.end()));
    // Reached when no line is left; the index goes back to its single line at 0.
    if (m_blocks.empty()) {
        Clear();
        return;
    }
    Renumber(first);
}

std::int64_t CLineIndex::Bytes() const {
    // Capacities are counted rather than sizes, so memory reserved but not yet filled is included.
    std::int64_t bytes = static_cast<std::int64_t>(m_blocks.capacity() * sizeof(Block) +
                                                   m_firstLine.capacity() * sizeof(qsizetype));
    for (const Block& b : m_blocks) {
        bytes += static_cast<std::int64_t>(b.gaps.capacity());
    }
    return bytes;
}
