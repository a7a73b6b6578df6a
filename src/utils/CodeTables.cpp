/*
 * Builds the ASCII and GBK tables as text for display. The ASCII table is a single string, while
 * the much larger GBK table is returned as a list of portions to be appended in order. Both have a
 * compact form with only the characters and a detailed form with codes. GBK cells are decoded one
 * byte pair at a time, walking the ranges in GbkLevels.
 */
#include "utils/CodeTables.h"

#include "platform/sys/CCodePage.h"
#include "res/Texts.h"

#include <cstdio>

namespace {

// Tested after each cell, so a portion ends slightly past this many characters and never in the
// middle of a cell.
constexpr qsizetype kFlushAt = 800;
constexpr char16_t kIdeographicSpace = u'\u3000';

QString Text(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Codes 0 to 32 index the name table directly, so it must hold at least 33 entries, with the space
// as the last of them.
QString AsciiDetail(int n) {
    if (n <= 32) {
        return Text(texts::kAsciiControlNames[n]);
    }
    if (n == 127) {
        return Text(texts::kAsciiDelete);
    }
    const QChar c(n);
    // These three need a backslash in C source, so both forms are shown: a double quote gives ",\"
    // in the table.
    if (c == u'"' || c == u'\'' || c == u'\\') {
        return QString(c) + u',' + u'\\' + c;
    }
    return QString(c);
}

QString Hex(unsigned value) {
    return QString::number(value, 16).toUpper();
}

// One decoded cell: the first character the code page yields for the pair.
QChar DecodePair(std::uint8_t first, std::uint8_t second) {
    const char bytes[2] = {static_cast<char>(first), static_cast<char>(second)};
    const QString decoded = CCodePage::GbkToUnicode(QByteArrayView(bytes, 2));
    // A pair without a decoding still fills its cell with the replacement character, so the
    // columns after it do not shift.
    return decoded.isEmpty() ? QChar(QChar::ReplacementCharacter) : decoded[0];
}

} // namespace

// The one-line form holds the 96 characters from 32 to 127 and a line break. In the full form the
// row for 65 reads 65, 01000001, 41 and A, separated by tabs.
QString BuildAsciiTable(bool oneLine) {
    QString text;
    if (oneLine) {
        for (int n = 32; n <= 127; ++n) {
            text += QChar(n);
        }
        return text + u'\n';
    }
    text = Text(texts::kAsciiTableHeader);
    for (int n = 0; n <= 127; ++n) {
        char row[32];
        std::snprintf(row, sizeof row, "%3d\t", n);
        QString binary;
        // Runs from the high bit down, so the digits come out in reading order; the first is
        // always 0 for these codes.
        for (int bit = 7; bit >= 0; --bit) {
            binary += (n >> bit) & 1 ? u'1' : u'0';
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", n);
        text += QString::fromLatin1(row) + binary + u'\t' + QString::fromLatin1(hex) + u'\t' +
                AsciiDetail(n) + u'\n';
    }
    return text + Text(texts::kAsciiTableFooter);
}

// The flag is set on the three ranges whose second byte runs across 0x7F. The first two start at
// 0xA1 and cannot reach it.
const std::array<GbkLevel, 5>& GbkLevels() {
    static const std::array<GbkLevel, 5> levels = {{
        {0xA1, 0xA9, 0xA1, 0xFE, false},
        {0xB0, 0xF7, 0xA1, 0xFE, false},
        {0x81, 0xA0, 0x40, 0xFE, true},
        {0xAA, 0xFE, 0x40, 0xA0, true},
        {0xA8, 0xA9, 0x40, 0xA0, true},
    }};
    return levels;
}

QStringList BuildGbkTable(bool verbose) {
    QStringList portions;
    QString buffer;
    if (verbose) {
        buffer = Text(texts::kGbkTableHeader);
    }
    const int perLine = verbose ? 8 : 16;
    int level = 0;
    for (const GbkLevel& l : GbkLevels()) {
        ++level;
        if (verbose) {
            buffer += Text(texts::kGbkLevelLine)
                          .arg(QString::number(level), Hex(l.firstLow), Hex(l.secondLow),
                               Hex(l.firstHigh), Hex(l.secondHigh),
                               l.blank7F ? Text(texts::kGbkExcept7F) : QString());
        }
        for (unsigned f = l.firstLow; f <= l.firstHigh; ++f) {
            // Restarts for each first byte, so every one begins on a new line. With second bytes
            // 0xA1 to 0xFE there are 94 cells: five full lines of 16 and one of 14 in the compact
            // form.
            int count = 0;
            for (unsigned s = l.secondLow; s <= l.secondHigh; ++s) {
                // The skipped 0x7F position is filled with a full-width space instead of being
                // decoded, which keeps the later cells in their columns.
                const QChar c = l.blank7F && s == 0x7F ? QChar(kIdeographicSpace)
                                                       : DecodePair(static_cast<std::uint8_t>(f),
                                                                    static_cast<std::uint8_t>(s));
                if (verbose) {
                    buffer += u'(';
                    buffer += Hex(f);
                    buffer += u',';
                    buffer += Hex(s);
                    buffer += QStringLiteral(")[");
                    buffer += c;
                    buffer += u']';
                    buffer += QChar(kIdeographicSpace);
                } else {
                    buffer += c;
                }
                if (++count == perLine) {
                    buffer += u'\n';
                    count = 0;
                }
                if (buffer.size() >= kFlushAt) {
                    portions.append(buffer);
                    buffer.clear();
                }
            }
            // The first break ends the partly filled last line, and the second leaves an empty
            // line before the next first byte.
            buffer += QStringLiteral("\n\n");
        }
        buffer += QStringLiteral("\n\n");
        // The buffer is handed over at the end of each level whatever its size, so no portion
        // mixes two levels and nothing remains after the loop.
        portions.append(buffer);
        buffer.clear();
    }
    return portions;
}
