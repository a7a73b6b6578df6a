#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

// The custom rate read from a selection as a decimal number (leading white space and a sign
// allowed, up to the first non-digit, 0 without digits), taken as its absolute value and
// saturated at 2147483647, the range of the 32-bit number it is read into.
std::uint32_t ParseCustomBaudRate(QStringView text);

// The question asked before the custom rate is replaced.
QString CustomBaudRatePrompt(std::uint32_t rate);
