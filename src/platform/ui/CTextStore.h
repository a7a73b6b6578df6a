#pragma once

#include "platform/ui/CSpillFile.h"
#include "platform/ui/CStyleRuns.h"
#include "platform/ui/CTextReader.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The text of a box that grows at its end and is read far more than edited: large chunks,
// each one byte per character while it holds only Latin-1 (two once a wider character
// arrives), the positions of its paragraph breaks (one CR each), and the character formats
// as runs. No object per line. Positions are UTF-16 indexes, 64-bit. Chunks far from the
// places in use can move to an encrypted scratch file and come back on demand.
class CTextStore {
public:
    using Run = CStyleRuns::Run;

    // openSpill opens the scratch file (on its writer thread); empty: OpenSpillScratchFile.
    explicit CTextStore(qsizetype chunkChars = 256 * 1024, std::function<int()> openSpill = {});
    ~CTextStore();
    CTextStore(CTextStore&&) = default;
    CTextStore& operator=(CTextStore&&) = default;

    // Text with breaks as single CRs (see Normalise).
    void Append(QStringView text, std::uint16_t format);
    void Insert(qsizetype pos, QStringView text, std::uint16_t format);
    void Remove(qsizetype from, qsizetype to);
    // Gives back every chunk, its memory and the scratch file's blocks.
    void Clear();
    // CR LF, CR and LF each become one CR.
    static QString Normalise(QStringView text);

    qsizetype Length() const { return m_length; }
    QString Text(qsizetype from, qsizetype to) const;
    // The same text, spilled chunks read through the scratch file and left there: for walks
    // over days of text (a re-flow) that must not bring it all back into memory.
    QString Peek(qsizetype from, qsizetype to) const;
    // A reader of [from, to) (clamped) as it is now, to walk piece by piece on any thread
    // without making spilled text resident (CTextReader). Cheap: no text is copied.
    CTextReader Read(qsizetype from, qsizetype to) const;
    qsizetype ParagraphCount() const; // breaks + 1
    qsizetype ParagraphStart(qsizetype paragraph) const;
    qsizetype ParagraphOf(qsizetype pos) const;
    std::uint16_t FormatAt(qsizetype pos) const;
    // The runs touching [from, to), the first one clipped to start at from.
    std::vector<Run> RunsIn(qsizetype from, qsizetype to) const;
    // Sets the format of [from, to).
    void SetFormat(qsizetype from, qsizetype to, std::uint16_t format);
    // Gives every character of [from, to) the format fn makes of its own, in one pass over
    // the runs of the range (fn is asked once per format). Stops after about maxRuns runs and
    // returns where it got to (to when done).
    qsizetype MapFormats(qsizetype from, qsizetype to,
                         const std::function<std::uint16_t(std::uint16_t)>& fn,
                         std::size_t maxRuns = SIZE_MAX);

    // Moves chunks outside [keepFrom, keepTo), except the last, to the scratch file while the
    // resident text exceeds budget bytes. A chunk read back by Text or an edit is resident
    // again; one walked by a reader is not. Never waits on the disk: the file's writer thread
    // stores a few chunks at a time, and a chunk leaves memory at a call after its copy is
    // stored (while the writer is busy or stalled, the rest stays in memory).
    void SpillFar(qsizetype keepFrom, qsizetype keepTo, std::int64_t budget);
    // The same, keeping every chunk that touches one of the ranges [first, second).
    void SpillFar(const std::vector<std::pair<qsizetype, qsizetype>>& keep, std::int64_t budget);
    // SpillFar until the resident text is within budget or nothing more moves, waiting for the
    // writer (tests and benches: it waits on the disk).
    void SpillFarAndWait(qsizetype keepFrom, qsizetype keepTo, std::int64_t budget);
    std::int64_t ResidentBytes() const;
    // Chunks whose text is in memory.
    std::size_t ResidentChunks() const;
    std::int64_t SpilledBytes() const { return m_spill ? m_spill->Size() : 0; }
    bool SpillStopped() const { return m_spill && !m_spill->Usable(); }
    // Some spilled text could not be read back (its characters read as U+FFFD) since the
    // last Clear.
    bool ReadBackFailed() const { return m_readBackFailed; }

private:
    struct Chunk {
        qsizetype start = 0;
        qsizetype length = 0;
        qsizetype breaksBefore = 0;
        qsizetype breakCount = 0;
        // Offsets of the CRs in this chunk; a spilled chunk lets them go (breaksHeld false)
        // and finds them again in its text when asked (BreaksOf).
        std::vector<std::uint32_t> breaks;
        bool breaksHeld = true;
        bool wide = false;
        bool resident = true;
        QByteArray narrow; // Latin-1
        QString wideText;
        std::int64_t spillOffset = -1;   // a copy on disk, valid while unchanged
        std::int64_t pendingOffset = -1; // a copy on its way to disk, valid while unchanged
    };

    std::size_t ChunkOf(qsizetype pos) const;
    void Load(const Chunk& chunk) const;
    void Widen(Chunk& chunk) const;
    void Reindex(std::size_t from);
    void Rescan(Chunk& chunk);
    const std::vector<std::uint32_t>& BreaksOf(const Chunk& chunk) const;
    void DropFarBreaks(const Chunk* except) const;
    void AppendTo(Chunk& chunk, QStringView text);
    QString ChunkText(const Chunk& chunk, qsizetype from, qsizetype to) const;
    void CollectSpilled();
    void TrimReleased();

    qsizetype m_chunkChars;
    qsizetype m_length = 0;
    mutable std::vector<Chunk> m_chunks;
    CStyleRuns m_runs;
    // Shared with the readers that walk spilled chunks; a reader outlives Clear with the file
    // it reads (the store then starts a new one).
    std::shared_ptr<CSpillFile> m_spill;
    std::function<int()> m_openSpill;
    // Spilled chunks whose breaks were found again since the last DropFarBreaks: a view
    // going through days of text holds the breaks of a few chunks, not of every one it saw.
    static constexpr int kHeldFarBreaks = 16;
    mutable int m_heldFarBreaks = 0;
    mutable bool m_readBackFailed = false;
    static constexpr std::int64_t kTrimAfterReleasing = 32 * 1024 * 1024;
    std::int64_t m_releasedSinceTrim = 0;
};
