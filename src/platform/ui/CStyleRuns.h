#pragma once

#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <vector>

// The formats of a text as runs: a run starts at a position and lasts until the next one
// (before the first run the format is 0); neighbours never share a format. Runs are held in
// blocks of about kBlockRuns, each with its own base position, so a lookup is two binary
// searches and an edit, restyle or removal rewrites only the blocks it touches (and moves
// the bases of the blocks after it), never every run. Appending at the end is amortised
// O(1); a run takes 8 bytes.
class CStyleRuns {
public:
    struct Run {
        qsizetype start;      // first character of the run
        std::uint16_t format; // index into the caller's format table
    };
    static constexpr std::size_t kBlockRuns = 1024;

    // blockRuns: runs a block is filled to (tests use a few, to cross block edges often).
    explicit CStyleRuns(std::size_t blockRuns = kBlockRuns);

    bool Empty() const { return m_blocks.empty(); }
    std::size_t Count() const { return m_count; }
    void Clear();
    // A run of format from `at` on, at or after the last run's start (text appended there);
    // nothing when the last run has that format already.
    void Append(qsizetype at, std::uint16_t format);
    std::uint16_t FormatAt(qsizetype pos) const;
    // The runs touching [from, to), the first one clipped to start at from.
    std::vector<Run> RunsIn(qsizetype from, qsizetype to) const;
    // Runs from pos on move by delta: text inserted at pos (delta > 0).
    void Shift(qsizetype pos, qsizetype delta);
    // [from, to) of a text `length` long takes format.
    void Put(qsizetype from, qsizetype to, std::uint16_t format, qsizetype length);
    // [from, to) of a text `length` long is removed; the text after it keeps its format.
    void Remove(qsizetype from, qsizetype to, qsizetype length);
    // Every character of [from, to) of a text `length` long takes the format fn makes of
    // its own (asked once per format). Stops after about maxRuns runs; returns where it got
    // to (to when done), so a caller can go on from there later.
    qsizetype Map(qsizetype from, qsizetype to,
                  const std::function<std::uint16_t(std::uint16_t)>& fn, qsizetype length,
                  std::size_t maxRuns = SIZE_MAX);
    std::int64_t Bytes() const;

private:
    struct Entry {
        std::uint32_t offset; // from the block's base
        std::uint16_t format;
    };
    struct Block {
        qsizetype base = 0; // the first run's start
        std::vector<Entry> runs;
        qsizetype Start(std::size_t i) const { return base + runs[i].offset; }
    };
    struct Place {
        std::size_t block;
        std::size_t index; // within the block; runs.size() when past its last run
    };

    // The first run starting at or after pos.
    Place FirstAtOrAfter(qsizetype pos) const;
    // Runs starting in [from, to) give way to put (starts in [from, to), in order);
    // neighbours of one format are joined.
    void Splice(qsizetype from, qsizetype to, const std::vector<Run>& put);
    void Rebuild(std::size_t first, std::size_t last, std::vector<Run>& runs);
    qsizetype MapPiece(qsizetype from, qsizetype to,
                       const std::function<std::uint16_t(std::uint16_t)>& map, qsizetype length,
                       std::size_t maxRuns);

    std::size_t m_blockRuns;
    std::size_t m_count = 0;
    std::vector<Block> m_blocks;
};
