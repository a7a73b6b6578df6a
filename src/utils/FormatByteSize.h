#pragma once

#include <QString>
#include <cstdint>

// A byte count as two decimals and a unit: divided by 1024 while it stays above 1024
// (strictly, so 1024 bytes read "1024.00B"), at most up to the twelfth unit.
// 0 -> "0.00B", 1025 -> "1.00kB", 1536 -> "1.50kB", 1048576 -> "1024.00kB".
QString FormatByteSize(std::uint64_t bytes);
