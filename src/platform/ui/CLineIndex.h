#pragma once

#include <QtGlobal>

#include <cstdint>
#include <vector>

// The sorted start positions of a text's display lines, about a byte per line:
// blocks of up to kBlockLines lines, each a base (its first line's start) and the distances
// from one start to the next in the fewest bytes that hold the block's largest (one for
// lines under 256 characters), so days of capture stay small and an edit in the middle shifts
// block bases, not every entry. The first line always starts at 0.
class CLineIndex {
public:
    CLineIndex();

    qsizetype Count() const { return m_count; }
    qsizetype Start(qsizetype line) const;
    // The last line starting at or before pos.
    qsizetype LineOf(qsizetype pos) const;
    // Start of the line after the one starting at or before pos; -1 when it is the last.
    qsizetype NextStart(qsizetype pos) const;

    // Drops the lines whose start lies in [from, to), adds starts (sorted, in [from, to +
    // delta)) and moves every start at or after to by delta.
    void Replace(qsizetype from, qsizetype to, const std::vector<qsizetype>& starts,
                 qsizetype delta);
    // Adds starts after the last one (each larger than it).
    void Append(const std::vector<qsizetype>& starts);
    void Clear(); // one line at 0

    std::int64_t Bytes() const;

private:
    struct Block {
        qsizetype base = 0;             // start of its first line
        std::vector<std::uint8_t> gaps; // count - 1 distances, width bytes each
        std::uint16_t count = 0;
        std::uint8_t width = 1;
        qsizetype last = 0; // start of its last line
    };
    static constexpr std::size_t kBlockLines = 512;

    static qsizetype Gap(const Block& b, std::size_t i);
    static void PushGap(Block& b, qsizetype gap);
    static void Decode(const Block& b, std::vector<qsizetype>& out);
    static Block Encode(const qsizetype* starts, std::size_t n);
    std::size_t BlockOfPos(qsizetype pos) const;
    std::size_t BlockOfLine(qsizetype line, qsizetype& first) const;
    void Renumber(std::size_t from);

    std::vector<Block> m_blocks;
    std::vector<qsizetype> m_firstLine; // line number of each block's first line
    qsizetype m_count = 0;
};
