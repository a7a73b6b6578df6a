#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A private scratch file for text the box keeps off the heap: nameless, in the directory
// OpenSpillScratchFile picks, written encrypted with a key that exists only in this process.
// Appends only; Reset gives the disk back. Opening, encrypting and writing happen on a writer
// thread of the file's own, so the thread that spills never waits on the disk: a bounded number
// of writes wait for it, more are refused (the caller keeps that text in memory). A write that
// fails (full disk, the cap) turns spilling off, and the caller keeps the text in memory; a
// stalled disk only leaves the writes waiting.
class CSpillFile {
public:
    // Writes waiting for the writer thread at most (a chunk each). The box asks for room once
    // per MB appended: four chunks a call only kept pace with the line, and a writer that fell
    // behind on a loaded machine never caught up (days of capture held twice their budget).
    static constexpr int kMaxPending = 16;

    struct Finished {
        std::int64_t offset;
        bool stored;
    };

    // open gives the file's descriptor (or -1); it runs on the writer thread. The default is
    // OpenSpillScratchFile.
    explicit CSpillFile(std::function<int()> open = {});
    // Never waits: a writer thread still busy (a stalled disk) finishes or drops its work alone.
    ~CSpillFile();
    CSpillFile(const CSpillFile&) = delete;
    CSpillFile& operator=(const CSpillFile&) = delete;

    // Queues the bytes for the writer thread and returns the offset they will have, or -1 when
    // nothing was queued (spilling is off, kMaxPending writes wait, no bytes). Never waits. The
    // bytes are shared, not copied: changing the caller's copy detaches it. TakeFinished says
    // when they are stored; until then nothing may read them back.
    std::int64_t WriteLater(QByteArray bytes);
    // The queued writes that ended since the last call, in the order they were queued. Never
    // waits. A write dropped by Reset is not reported.
    std::vector<Finished> TakeFinished();
    // Waits until no write is queued or in flight (tests and benches; never the UI thread).
    void WaitIdle();
    // WriteLater and WaitIdle: the offset when the bytes were stored, else -1.
    std::int64_t Write(const QByteArray& bytes);

    // Reads back length bytes stored at offset; empty on failure.
    QByteArray Read(std::int64_t offset, std::int64_t length) const;
    // Reads the length bytes at any offset within what was stored into out (its room is used
    // again); false, out empty, on failure. Any thread, also while the writer writes: what was
    // stored never changes until Reset, which no reader may overlap.
    bool ReadInto(std::int64_t offset, std::int64_t length, QByteArray& out) const;
    // Drops the writes still waiting and has the writer truncate the file and free its blocks;
    // spilling is on again. Never waits.
    void Reset();

    bool Usable() const;
    // Bytes stored (the end of the last write that ended).
    std::int64_t Size() const;
    // The most the file may hold: the free space found at open minus a margin (0 until open).
    std::int64_t Cap() const;

private:
    struct Shared;
    void Crypt(unsigned char* data, std::int64_t length, std::int64_t offset) const;

    std::shared_ptr<Shared> m_shared;
    std::int64_t m_queuedEnd = 0; // where the next queued write goes
    unsigned char m_nonce[24] = {};
};
