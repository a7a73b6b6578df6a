#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>

// A private scratch file for text the box keeps off the heap: nameless, in the directory
// OpenSpillScratchFile picks, written encrypted with a key that exists only in this process.
// Appends only; Reset gives the disk back. A write that fails (full disk, the cap) leaves the file
// as it was and turns spilling off, so the caller keeps the text in memory.
class CSpillFile {
public:
    CSpillFile();
    ~CSpillFile();
    CSpillFile(const CSpillFile&) = delete;
    CSpillFile& operator=(const CSpillFile&) = delete;

    // Stores the bytes; returns their offset, or -1 when nothing was stored.
    std::int64_t Write(const QByteArray& bytes);
    // Reads back length bytes stored at offset; empty on failure.
    QByteArray Read(std::int64_t offset, std::int64_t length) const;
    // Reads the length bytes at any offset within what was stored into out (its room is used
    // again); false, out empty, on failure. Any thread, also while another writes: what was
    // stored never changes until Reset, which no reader may overlap.
    bool ReadInto(std::int64_t offset, std::int64_t length, QByteArray& out) const;
    // Truncates the file and frees its blocks.
    void Reset();

    bool Usable() const { return m_fd >= 0 && !m_full; }
    std::int64_t Size() const { return m_size.load(); }
    // The most the file may hold: the free space found at open minus a margin.
    std::int64_t Cap() const { return m_cap; }

private:
    bool Open();
    void Crypt(unsigned char* data, std::int64_t length, std::int64_t offset) const;

    int m_fd = -1;
    bool m_opened = false;
    bool m_full = false;
    std::atomic<std::int64_t> m_size{0};
    std::int64_t m_cap = 0;
    unsigned char m_key[32] = {};
    unsigned char m_nonce[24] = {};
};
