#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>

// The program's ANSI code page: GBK as code page 936 maps it (0x80 is the euro sign, the
// user-defined areas map to the private use area). Every call is self-contained: no state is
// kept between calls or shared between threads, so any thread may call at any time.
class CCodePage {
public:
    // Decodes the whole input. Each invalid sequence, including a lead byte left without its
    // trail byte at the end, becomes one U+FFFD; the bytes after it are decoded normally. NUL
    // bytes decode as U+0000.
    static QString GbkToUnicode(QByteArrayView bytes);
    // Encodes the whole input; a character GBK cannot hold (also a lone surrogate) becomes '?'.
    static QByteArray UnicodeToGbk(QStringView text);
    // The first byte of a double-byte character: 0x81 to 0xFE.
    static bool IsGbkLeadByte(std::uint8_t byte) { return byte >= 0x81 && byte <= 0xFE; }
};
