#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// The ASCII table as it is appended to a box. oneLine: the 96 characters 32 to 127 in a
// row and a line break, nothing else.
QString BuildAsciiTable(bool oneLine);

// One of the five GBK code areas.
struct GbkLevel {
    std::uint8_t firstLow, firstHigh, secondLow, secondHigh;
    bool blank7F; // second byte 0x7F is shown as an ideographic space
};
const std::array<GbkLevel, 5>& GbkLevels();

// The GBK table in the portions in which it reaches the box: the buffer is flushed each
// time it holds 800 characters or more after an entry, and at the end of every level.
// verbose: a header, a line per level, and "(F,S)[c]　" entries 8 to a line instead of
// the bare characters 16 to a line.
QStringList BuildGbkTable(bool verbose);
