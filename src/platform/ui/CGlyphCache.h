#pragma once

#include <QFont>
#include <QHash>
#include <QRawFont>

#include <array>
#include <cstdint>
#include <vector>

// Glyph indexes of a box's faces, looked up once per character, so the box draws its text as
// glyph runs at positions of its own arithmetic and Qt never shapes a line. UI thread only.
class CGlyphCache {
public:
    // The faces in order (a box's faces, each plain then bold).
    void Reset(const std::vector<QFont>& faces);
    std::size_t Size() const { return m_slots.size(); }
    const QRawFont& Raw(std::size_t slot) const { return m_slots[slot].raw; }
    // The glyph of c in that face (0 when it has none).
    quint32 Glyph(std::size_t slot, char32_t c);

private:
    struct Slot {
        QRawFont raw;
        std::array<quint32, 256> latin{};
        std::array<bool, 256> latinKnown{};
        QHash<char32_t, quint32> other;
    };
    std::vector<Slot> m_slots;
};
