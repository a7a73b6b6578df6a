#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The snippet archive file (".mosk"): no header, one record per slot in slot order.
// Record: tag, title length, title sum, title (UTF-16LE), content length, content sum,
// content (UTF-16LE). Integers are 32-bit little-endian; a sum adds every byte of its field
// as an unsigned 8-bit value into a wrapping 32-bit total.

inline constexpr std::uint32_t kArchiveTag = 0xFACEABEE;
inline constexpr int kArchiveSlotCount = 21;
// The longest field the reader takes: 60000 characters, the most a slot is given from a
// selection, so every archive the program writes reads back whole.
inline constexpr std::uint32_t kArchiveFieldLimit = 120000;

struct ArchiveSlot {
    QString title;
    QString content;
    bool operator==(const ArchiveSlot&) const = default;
};

// Sum of the bytes as unsigned 8-bit values, wrapping at 32 bits.
std::uint32_t ArchiveByteSum(QByteArrayView bytes);

// One record of a title and a content, each written at its full length.
QByteArray EncodeArchiveRecord(const QString& title, const QString& content);
// The records of the slots in order; 21 empty slots give 420 bytes.
QByteArray EncodeArchive(const std::vector<ArchiveSlot>& slots);

// Where the reader takes its bytes from. Read returns the bytes it could read (fewer only at
// the end of the data or on an error); Skip moves forward without reading and returns false
// when the data ends first.
class IArchiveSource {
public:
    virtual ~IArchiveSource() = default;
    virtual std::size_t Read(char* into, std::size_t count) = 0;
    virtual bool Skip(std::uint64_t count) = 0;
};

// A source over bytes held in memory (the view must outlive it).
class CMemoryArchiveSource final : public IArchiveSource {
public:
    explicit CMemoryArchiveSource(QByteArrayView bytes) : m_bytes(bytes) {}
    std::size_t Read(char* into, std::size_t count) override;
    bool Skip(std::uint64_t count) override;
    std::size_t Position() const { return m_pos; }

private:
    QByteArrayView m_bytes;
    std::size_t m_pos = 0;
};

// Reads the next record. Nothing (a failed record) for a wrong tag, a field over the limit, a
// wrong sum or data that ends inside the record. After a wrong tag the next record is read
// right after the tag; once the tag is right the whole record is consumed, also when a field
// is refused, so the records after it are found where they are. A field is never held in
// more than its length (at most the limit) plus two bytes. Text ends at its first NUL unit;
// an odd last byte reads as a unit of its own.
std::optional<ArchiveSlot> ReadArchiveRecord(IArchiveSource& source);

// Reads up to 21 records: one entry per slot, nothing where that slot's record failed or the
// data had ended. Defined for any input.
std::vector<std::optional<ArchiveSlot>> DecodeArchive(IArchiveSource& source);
std::vector<std::optional<ArchiveSlot>> DecodeArchive(QByteArrayView bytes);
