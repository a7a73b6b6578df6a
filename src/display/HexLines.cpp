/*
 * Lays bytes out as hex lines with fixed columns. Add first ends a line whose frame is over, then
 * tops up a held one, writes whole lines straight from the read and holds the remainder.
 * CompleteLine advances the frame offset with each line, while Flush gives up a partial line by
 * time or by force. Gaps are counted from the last non-empty read, so callers must pass times of
 * one steady clock.
 */
#include "display/HexLines.h"

#include <utility>

namespace {

constexpr qsizetype kLineBytes = 16;

} // namespace

void AppendHexLine(QString& out, QStringView prefix, std::uint32_t offset, QByteArrayView bytes) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    // Prefix, 8 offset digits, 2 spaces, 16 x "XX ", 1 space, the ASCII, the break.
    const qsizetype base = out.size();
    // Sized once and filled through a raw pointer, so this sum must match what is written below:
    // without a prefix, 16 bytes take 8 + 2 + 48 + 1 + 16 + 1 = 76 characters.
    out.resize(base + prefix.size() + 8 + 2 + kLineBytes * 3 + 1 + bytes.size() + 1);
    QChar* o = out.data() + base;
    for (const QChar c : prefix) {
        *o++ = c;
    }
    for (int shift = 28; shift >= 0; shift -= 4) {
        *o++ = QChar(kDigits[(offset >> shift) & 0xF]);
    }
    *o++ = QChar(u' ');
    *o++ = QChar(u' ');
    for (qsizetype i = 0; i < kLineBytes; ++i) {
        if (i < bytes.size()) {
            const auto b = static_cast<std::uint8_t>(bytes[i]);
            *o++ = QChar(kDigits[b >> 4]);
            *o++ = QChar(kDigits[b & 0xF]);
        } else {
            *o++ = QChar(u' ');
            *o++ = QChar(u' ');
        }
        *o++ = QChar(u' ');
    }
    *o++ = QChar(u' ');
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        *o++ = QChar(b >= 0x20 && b < 0x7F ? static_cast<char16_t>(b) : u'.');
    }
    *o++ = QChar(u'\n');
}

QString FormatHexLine(std::uint32_t offset, QByteArrayView bytes) {
    QString line;
    AppendHexLine(line, {}, offset, bytes);
    return line;
}

void CHexLines::CompleteLine(QString& out, QByteArrayView bytes) {
    // bytes may be a view of m_line, so the line is written out before m_line is cleared.
    AppendHexLine(out, m_linePrefix, m_offset, bytes);
    m_offset += static_cast<std::uint32_t>(bytes.size());
    m_line.clear();
    m_linePrefix.clear();
}

bool CHexLines::StartsLine(qsizetype size, std::int64_t steadyMs) const {
    if (size == 0) {
        return false;
    }
    if (m_line.isEmpty() || (m_seenBytes && steadyMs - m_lastByte >= kHexIdleGapMs)) {
        return true;
    }
    // With 10 bytes held, 6 more only fill the line, while 7 start another.
    return size > kLineBytes - m_line.size();
}

QString CHexLines::Add(QByteArrayView bytes, std::int64_t steadyMs, const QString& prefix,
                       const QString* laterPrefix) {
    QString out;
    if (bytes.isEmpty()) {
        return out;
    }
    // Tested before m_lastByte moves on to this read, or the gap would be lost.
    if (m_seenBytes && steadyMs - m_lastByte >= kHexIdleGapMs) {
        if (!m_line.isEmpty()) {
            CompleteLine(out, m_line);
        }
        m_offset = 0;
    }
    m_seenBytes = true;
    m_lastByte = steadyMs;
    out.reserve(out.size() + (bytes.size() / kLineBytes + 2) * (prefix.size() + 76));
    qsizetype i = 0;
    // Top up a held line first, then whole lines straight from the read.
    if (!m_line.isEmpty()) {
        const qsizetype take = std::min(kLineBytes - m_line.size(), bytes.size());
        m_line.append(bytes.first(take));
        i = take;
        if (m_line.size() == kLineBytes) {
            CompleteLine(out, m_line);
        }
    }
    bool started = false;
    const auto nextPrefix = [&]() -> const QString& {
        // exchange returns the old value, so the first line started takes prefix and later ones
        // laterPrefix, if given.
        return std::exchange(started, true) && laterPrefix ? *laterPrefix : prefix;
    };
    while (bytes.size() - i >= kLineBytes) {
        m_linePrefix = nextPrefix();
        CompleteLine(out, bytes.sliced(i, kLineBytes));
        i += kLineBytes;
    }
    if (i < bytes.size()) {
        m_linePrefix = nextPrefix();
        // m_line is empty here: a top-up that did not fill it took the whole read.
        m_line.append(bytes.sliced(i));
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
    QString line;
    CompleteLine(line, m_line);
    // The frame ended with this line; the next byte starts a new one at offset 0.
    m_offset = 0;
    return line;
}

std::int64_t CHexLines::FlushDueInMs(std::int64_t steadyMs) const {
    if (m_line.isEmpty()) {
        return -1;
    }
    // With the last byte at 100 and now at 115, 100 + 20 - 115 leaves 5 ms.
    const std::int64_t due = m_lastByte + kHexIdleGapMs - steadyMs;
    return due > 0 ? due : 0;
}
