#include "send/HexText.h"

#include <algorithm>
#include <cstdint>

namespace {

int HexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return -1;
}

constexpr std::uint32_t kLongMax = 0x7FFFFFFF;

} // namespace

QByteArray HexTextToBytes(QStringView text) {
    QByteArray bytes;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        if (HexDigitValue(text[i].unicode()) < 0) {
            ++i;
            continue;
        }
        // "0x" counts as a prefix only when a digit follows, so "0x" alone reads as 0.
        if (text[i] == u'0' && i + 2 < size && (text[i + 1] == u'x' || text[i + 1] == u'X') &&
            HexDigitValue(text[i + 2].unicode()) >= 0) {
            i += 2;
        }
        std::uint32_t value = 0;
        while (i < size) {
            const int digit = HexDigitValue(text[i].unicode());
            if (digit < 0) {
                break;
            }
            // Saturate like a 32-bit strtol; once there, further digits keep it there.
            value = value > (kLongMax >> 4) ? kLongMax
                                            : std::min<std::uint32_t>(kLongMax, value * 16 + digit);
            ++i;
        }
        bytes.append(static_cast<char>(value & 0xFF));
    }
    return bytes;
}
