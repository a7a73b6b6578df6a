/*
 * Hands out a stretch of text one view per call, in order. A resident part goes out whole, as a
 * view into its shared chunk; a spilled one is read in windows into a buffer that the next read
 * overwrites. The part index and the offset within the part carry the walk from call to call.
 */
#include "platform/ui/CTextReader.h"

#include <algorithm>

// The position, the count and the failure start afresh, but parts already walked were emptied and
// would be skipped.
CTextReader CTextReader::Again() const {
    CTextReader again;
    again.m_from = m_from;
    again.m_to = m_to;
    again.m_parts = m_parts;
    again.m_spill = m_spill;
    return again;
}

std::optional<TextPiece> CTextReader::Next() {
    while (!m_failed && m_part < m_parts.size()) {
        Part& part = m_parts[m_part];
        if (m_inPart >= part.length) {
            // Walked: its memory is the store's alone again (or freed, if the store let it go).
            part = Part();
            ++m_part;
            m_inPart = 0;
            continue;
        }
        TextPiece piece;
        piece.start = part.start + m_inPart;
        qsizetype n = part.length - m_inPart;
        const qsizetype at = part.offset + m_inPart;
        if (part.spillOffset < 0) {
            if (part.wide) {
                piece.wide = QStringView(part.wideText).sliced(at, n);
            } else {
                piece.narrow = QLatin1StringView(part.narrow.constData() + at, n);
            }
        } else {
            const bool cut = n > kWindowChars;
            n = std::min(n, kWindowChars);
            const int unit = part.wide ? 2 : 1;
            // Offsets count characters while the file counts bytes: character 10 of a UTF-16 chunk
            // lies 20 bytes after the chunk's start.
            if (!m_spill || !m_spill->ReadInto(part.spillOffset + std::int64_t{at} * unit,
                                               std::int64_t{n} * unit, m_window)) {
                m_failed = true;
                return std::nullopt;
            }
            if (part.wide) {
                const auto* units = reinterpret_cast<const QChar*>(m_window.constData());
                if (cut && units[n - 1].isHighSurrogate()) {
                    --n; // a window never ends inside a surrogate pair
                }
                piece.wide = QStringView(units, n);
            } else {
                piece.narrow = QLatin1StringView(m_window.constData(), n);
            }
        }
        m_inPart += n;
        m_done += n;
        return piece;
    }
    return std::nullopt;
}
