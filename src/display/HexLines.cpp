#include "display/HexLines.h"

namespace {

constexpr qsizetype kLineBytes = 16;

} // namespace

QString FormatHexLine(std::uint32_t offset, QByteArrayView bytes) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    // 8 offset digits, 2 spaces, 16 x "XX ", 1 space, up to 16 ASCII, the break.
    QString line;
    line.reserve(8 + 2 + 48 + 1 + 16 + 1);
    for (int shift = 28; shift >= 0; shift -= 4) {
        line.append(QChar(kDigits[(offset >> shift) & 0xF]));
    }
    line.append(u"  ");
    for (qsizetype i = 0; i < kLineBytes; ++i) {
        if (i < bytes.size()) {
            const auto b = static_cast<std::uint8_t>(bytes[i]);
            line.append(QChar(kDigits[b >> 4]));
            line.append(QChar(kDigits[b & 0xF]));
            line.append(QChar(u' '));
        } else {
            line.append(u"   ");
        }
    }
    line.append(QChar(u' '));
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        line.append(QChar(b >= 0x20 && b < 0x7F ? static_cast<char16_t>(b) : u'.'));
    }
    line.append(QChar(u'\n'));
    return line;
}

QString CHexLines::CompleteLine() {
    QString line = m_linePrefix + FormatHexLine(m_offset, m_line);
    m_offset += static_cast<std::uint32_t>(m_line.size());
    m_line.clear();
    m_linePrefix.clear();
    return line;
}

QString CHexLines::Add(QByteArrayView bytes, std::int64_t steadyMs, const QString& prefix) {
    QString out;
    if (bytes.isEmpty()) {
        return out;
    }
    if (m_seenBytes && steadyMs - m_lastByte >= kHexIdleGapMs) {
        if (!m_line.isEmpty()) {
            out += CompleteLine();
        }
        m_offset = 0;
    }
    m_seenBytes = true;
    m_lastByte = steadyMs;
    qsizetype i = 0;
    while (i < bytes.size()) {
        if (m_line.isEmpty()) {
            m_linePrefix = prefix;
        }
        const qsizetype take = std::min(kLineBytes - m_line.size(), bytes.size() - i);
        m_line.append(bytes.sliced(i, take));
        i += take;
        if (m_line.size() == kLineBytes) {
            out += CompleteLine();
        }
    }
    return out;
}

QString CHexLines::Flush(std::int64_t steadyMs, bool force) {
    if (m_line.isEmpty()) {
        return {};
    }
    if (!force && steadyMs - m_lastByte < kHexIdleGapMs) {
        return {};
    }
    QString line = CompleteLine();
    // The frame ended with this line; the next byte starts a new one at offset 0.
    m_offset = 0;
    return line;
}

std::int64_t CHexLines::FlushDueInMs(std::int64_t steadyMs) const {
    if (m_line.isEmpty()) {
        return -1;
    }
    const std::int64_t due = m_lastByte + kHexIdleGapMs - steadyMs;
    return due > 0 ? due : 0;
}
