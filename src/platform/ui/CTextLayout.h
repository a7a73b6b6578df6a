#pragma once

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QStringView>

#include <array>
#include <cstdint>
#include <vector>

// The advances of a box's monospaced faces, measured once per character, in 1/64 px (the
// unit Qt lays text out in, so sums are exact). A character comes from the first face that
// has a visible glyph for it: one a face lacks or draws blank (℃ in the CJK face) comes from
// the next; when no listed face has it, from Qt's own fallback.
class CCharAdvances {
public:
    explicit CCharAdvances(const QFont& font);

    int Advance(char32_t c) {
        if (c < 256 && m_latin[c].advance >= 0) {
            return m_latin[c].advance;
        }
        return Measure(c).advance;
    }
    // Index into Faces(), or -1 for Qt's fallback.
    int Face(char32_t c) { return Measure(c).face; }
    // The advances of the 256 Latin-1 characters, all measured.
    const std::int32_t* LatinAdvances();
    const std::vector<QFont>& Faces() const { return m_faces; }
    const QFont& Font() const { return m_font; }

private:
    struct Metric {
        std::int32_t advance = -1;
        std::int32_t face = -1;
    };
    const Metric& Measure(char32_t c);
    Metric Find(char32_t c) const;

    QFont m_font;
    std::vector<QFont> m_faces;
    std::vector<QRawFont> m_raw;
    std::array<Metric, 256> m_latin{};
    QHash<char32_t, Metric> m_other;
    std::array<std::int32_t, 256> m_latinAdvances{};
    bool m_latinMeasured = false;
};

// The one rule for a character's advance at a pen position (1/64 px from its line's start):
// a tab runs to the next multiple of tabStop, a surrogate pair is one character measured by its
// code point, any other unit by its own advance. units: the UTF-16 units it takes (1 or 2).
// Wrapping, hit-testing and painting all measure through it.
inline std::int64_t AdvanceAtPen(CCharAdvances& advances, std::int32_t tabStop, QStringView text,
                                 qsizetype i, std::int64_t pen, int& units) {
    const char16_t u = text[i].unicode();
    units = 1;
    if (u == u'\t') {
        return (pen / tabStop + 1) * tabStop - pen;
    }
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        units = 2;
        return advances.Advance(QChar::surrogateToUcs4(text[i], text[i + 1]));
    }
    return advances.Advance(u);
}

// Display lines of one paragraph at a width (1/64 px): a line may start after white space and
// before or after an ideograph (not before closing or after opening CJK punctuation),
// trailing spaces hang past the edge, and a word longer than a line is cut where it reaches
// the edge. Tabs stop every tabStop. This agrees with Qt's layout for hex dumps, words between
// spaces and Chinese text; Qt's finer rules (after hyphens and slashes, around numbers) are
// not followed.
class CLineWrapper {
public:
    CLineWrapper(CCharAdvances& advances, std::int32_t width, std::int32_t tabStop = 80 * 64);
    // Breaks is the same rule; text of Latin-1 without tabs takes a shorter path.

    // Starts of the display lines after the first (offsets into text); empty: one line.
    std::vector<qsizetype> Breaks(QStringView text) const;
    qsizetype LineCount(QStringView text) const {
        return static_cast<qsizetype>(Breaks(text).size()) + 1;
    }
    // Whether a line may start between the two characters (a break opportunity); a line
    // starts elsewhere only where a word longer than a line is cut.
    static bool MayStartLine(QChar previous, QChar next);

private:
    bool LatinBreaks(QStringView text, std::vector<qsizetype>& breaks) const;

    CCharAdvances& m_advances;
    std::int32_t m_width;
    std::int32_t m_tabStop;
};
