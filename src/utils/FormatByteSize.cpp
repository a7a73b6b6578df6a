/*
 * Scales a byte count by 1024 into a short text with a unit.
 */
#include "utils/FormatByteSize.h"

#include <array>
#include <cstdio>

namespace {

constexpr std::array<const char*, 12> kUnits = {"B",  "kB", "MB", "GB", "TB", "PB",
                                                "EB", "ZB", "YB", "BB", "NB", "DB"};

} // namespace

QString FormatByteSize(std::uint64_t bytes) {
    double x = static_cast<double>(bytes);
    std::size_t unit = 0;
    // A 64-bit count gets to "EB" at most, since 2^64 is 16 times 1024^6; the size check keeps the
    // index inside the table regardless.
    while (x > 1024.0 && unit < kUnits.size() - 1) {
        x = x * (1.0 / 1024.0);
        ++unit;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f%s", x, kUnits[unit]);
    return QString::fromLatin1(text);
}
