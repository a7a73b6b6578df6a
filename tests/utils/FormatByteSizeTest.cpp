/*
 * Checks how byte counts are turned into text with two decimals and a unit, above all at the
 * points where the unit changes.
 */
#include "utils/FormatByteSize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(FormatByteSize, UnitsAndBoundaries) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    // The value is divided by 1024 while it is greater than 1024: 1536 gives 1.50kB, 1025 gives
    // 1.00kB after rounding, and the largest 64-bit value, about 2^64 / 2^60, gives 16.00EB.
    const Case cases[] = {
        {0, "0.00B"},
        {1, "1.00B"},
        {1023, "1023.00B"},
        {1024, "1024.00B"}, // the test is strictly greater: 1024 stays in bytes
        {1025, "1.00kB"},
        {1536, "1.50kB"},
        {1048576, "1024.00kB"},
        {1048577, "1.00MB"},
        {5ull * 1024 * 1024 * 1024 + 512ull * 1024 * 1024, "5.50GB"},
        {1ull << 50, "1024.00TB"},
        {(1ull << 50) + (1ull << 40), "1.00PB"},
        {std::numeric_limits<std::uint64_t>::max(), "16.00EB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatByteSize(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
    }
}
