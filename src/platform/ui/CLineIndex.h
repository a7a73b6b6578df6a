#pragma once

#include <QtGlobal>

#include <cstdint>
#include <vector>

// The sorted start positions of a text's display lines, 4 bytes per line: blocks of up to
// a few thousand 32-bit offsets from a block base, so an edit in the middle shifts block
// bases, not every entry. The first line always starts at 0.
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
        qsizetype base = 0;              // start of its first line
        std::vector<std::uint32_t> offs; // line starts - base, offs[0] == 0
    };
    static constexpr std::size_t kBlockLines = 4096;

    std::size_t BlockOfPos(qsizetype pos) const;
    std::size_t BlockOfLine(qsizetype line, qsizetype& first) const;
    void Renumber(std::size_t from);

    std::vector<Block> m_blocks;
    std::vector<qsizetype> m_firstLine; // line number of each block's first line
    qsizetype m_count = 0;
};
