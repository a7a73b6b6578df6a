/*
 * Keeps one slot per face and fills it lazily: the first request for a character asks the raw
 * font, later ones read the stored index, and a missing glyph is stored as 0 too.
 */
#include "platform/ui/CGlyphCache.h"

void CGlyphCache::Reset(const std::vector<QFont>& faces) {
    m_slots.clear();
    m_slots.resize(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        m_slots[i].raw = QRawFont::fromFont(faces[i]);
    }
}

quint32 CGlyphCache::Glyph(std::size_t slot, char32_t c) {
    Slot& s = m_slots[slot];
    const auto look = [&] {
        QChar units[2];
        int n = 1;
        if (QChar::requiresSurrogates(c)) {
            units[0] = QChar(QChar::highSurrogate(c));
            units[1] = QChar(QChar::lowSurrogate(c));
            n = 2;
        } else {
            units[0] = QChar(static_cast<char16_t>(c));
        }
        quint32 glyphs[2] = {0, 0};
        int count = 2;
        if (!s.raw.isValid() || !s.raw.glyphIndexesForChars(units, n, glyphs, &count)) {
            return quint32{0};
        }
        return glyphs[0];
    };
    if (c < 256) {
        // The separate flag is needed because 0 is a valid stored answer, so a zero in latin alone
        // would not tell a missing glyph from one not asked for yet.
        if (!s.latinKnown[c]) {
            s.latin[c] = look();
            s.latinKnown[c] = true;
        }
        return s.latin[c];
    }
    const auto it = s.other.constFind(c);
    if (it != s.other.constEnd()) {
        return *it;
    }
    const quint32 glyph = look();
    s.other.insert(c, glyph);
    return glyph;
}
