/*
 * Encodes snippet slots into archive records and reads them back, checking tag, lengths and sums.
 * Writing builds one byte array in slot order; reading pulls a tag and two fields per record from
 * a byte source, whose position is all that carries over to the next record. Each field reports
 * whether it was good, refused or cut short, which decides whether reading can go on behind it.
 */
#include "persist/ArchiveFormat.h"

#include <algorithm>

namespace {

// Lowest byte first: 0xFACEABEE is written as EE AB CE FA.
void AppendU32(QByteArray& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// Works on UTF-16 units, so a character outside the basic plane takes four bytes.
QByteArray Utf16LeBytes(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

// UTF-16LE up to the first NUL unit; an odd last byte pairs with the zero that follows it.
QString TextFromUtf16Le(QByteArrayView bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>((bytes.size() + 1) / 2));
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const auto low = static_cast<std::uint8_t>(bytes[i]);
        // The bytes 41 00 42 read as "AB": the missing high byte counts as zero.
        const auto high = i + 1 < bytes.size() ? static_cast<std::uint8_t>(bytes[i + 1]) : 0;
        const char16_t unit = static_cast<char16_t>(low | (high << 8));
        if (unit == 0) {
            break;
        }
        text.append(QChar(unit));
    }
    return text;
}

bool ReadU32(IArchiveSource& source, std::uint32_t& value) {
    unsigned char raw[4];
    if (source.Read(reinterpret_cast<char*>(raw), 4) != 4) {
        return false;
    }
    // Each byte is widened to unsigned before the shift, since 0xFA shifted by 24 does not fit a
    // signed int.
    value = static_cast<std::uint32_t>(raw[0]) | (static_cast<std::uint32_t>(raw[1]) << 8) |
            (static_cast<std::uint32_t>(raw[2]) << 16) | (static_cast<std::uint32_t>(raw[3]) << 24);
    return true;
}

// Refused means the field was consumed but its text is unusable, so the source stands right behind
// it; Ended means the data ran out or could not be read.
enum class FieldResult { Good, Refused, Ended };

// One length-sum-text field. A field over the limit is stepped over, never held.
FieldResult ReadField(IArchiveSource& source, QString& text) {
    std::uint32_t length = 0;
    std::uint32_t sum = 0;
    if (!ReadU32(source, length) || !ReadU32(source, sum)) {
        return FieldResult::Ended;
    }
    // Tested before the buffer is made, so a length field near 4 GB allocates nothing. Exactly the
    // limit is still accepted.
    if (length > kArchiveFieldLimit) {
        return source.Skip(length) ? FieldResult::Refused : FieldResult::Ended;
    }
    QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
    if (source.Read(bytes.data(), length) != length) {
        return FieldResult::Ended;
    }
    // The sum covers all the field's bytes, including those behind a NUL that the text leaves out.
    if (ArchiveByteSum(bytes) != sum) {
        return FieldResult::Refused;
    }
    text = TextFromUtf16Le(bytes);
    return FieldResult::Good;
}

} // namespace

std::uint32_t ArchiveByteSum(QByteArrayView bytes) {
    std::uint32_t sum = 0;
    for (char b : bytes) {
        // char may be signed; without the cast a byte of 0xFF could add -1 instead of 255.
        sum += static_cast<std::uint8_t>(b);
    }
    return sum;
}

QByteArray EncodeArchiveRecord(const QString& title, const QString& content) {
    const QByteArray titleBytes = Utf16LeBytes(title);
    const QByteArray contentBytes = Utf16LeBytes(content);
    QByteArray out;
    // 20 bytes are the five integers: the tag, two lengths and two sums.
    out.reserve(20 + titleBytes.size() + contentBytes.size());
    AppendU32(out, kArchiveTag);
    AppendU32(out, static_cast<std::uint32_t>(titleBytes.size()));
    AppendU32(out, ArchiveByteSum(titleBytes));
    out.append(titleBytes);
    AppendU32(out, static_cast<std::uint32_t>(contentBytes.size()));
    AppendU32(out, ArchiveByteSum(contentBytes));
    out.append(contentBytes);
    return out;
}

QByteArray EncodeArchive(const std::vector<ArchiveSlot>& slots) {
    QByteArray out;
    for (const ArchiveSlot& slot : slots) {
        out.append(EncodeArchiveRecord(slot.title, slot.content));
    }
    return out;
}

std::size_t CMemoryArchiveSource::Read(char* into, std::size_t count) {
    // m_pos never passes the size, so this subtraction cannot wrap.
    const std::size_t available = static_cast<std::size_t>(m_bytes.size()) - m_pos;
    const std::size_t n = std::min(count, available);
    if (n > 0) {
        std::copy_n(m_bytes.data() + m_pos, n, into);
    }
    m_pos += n;
    return n;
}

bool CMemoryArchiveSource::Skip(std::uint64_t count) {
    const std::size_t available = static_cast<std::size_t>(m_bytes.size()) - m_pos;
    // Compared in 64 bits before any narrowing or adding. A skip that is too long parks at the
    // end, so later reads return 0.
    if (count > available) {
        m_pos = static_cast<std::size_t>(m_bytes.size());
        return false;
    }
    m_pos += static_cast<std::size_t>(count);
    return true;
}

std::optional<ArchiveSlot> ReadArchiveRecord(IArchiveSource& source) {
    std::uint32_t tag = 0;
    if (!ReadU32(source, tag) || tag != kArchiveTag) {
        return std::nullopt;
    }
    ArchiveSlot slot;
    const FieldResult title = ReadField(source, slot.title);
    if (title == FieldResult::Ended) {
        return std::nullopt;
    }
    // Read even after a refused title, to carry the source past the whole record.
    const FieldResult content = ReadField(source, slot.content);
    if (title != FieldResult::Good || content != FieldResult::Good) {
        return std::nullopt;
    }
    return slot;
}

std::vector<std::optional<ArchiveSlot>> DecodeArchive(IArchiveSource& source) {
    std::vector<std::optional<ArchiveSlot>> slots;
    slots.reserve(kArchiveSlotCount);
    // The loop runs for every slot even after the data ends; the tag read then fails and the slot
    // gets nothing.
    for (int nn = 0; nn < kArchiveSlotCount; ++nn) {
        slots.push_back(ReadArchiveRecord(source));
    }
    return slots;
}

std::vector<std::optional<ArchiveSlot>> DecodeArchive(QByteArrayView bytes) {
    CMemoryArchiveSource source(bytes);
    return DecodeArchive(source);
}
