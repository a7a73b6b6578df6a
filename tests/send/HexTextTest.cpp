#include "send/HexText.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct HexCase {
    const char16_t* text;
    QByteArray bytes;
};

class HexTextToBytesTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexTextToBytesTest, ReadsNumbersAndSkipsTheRest) {
    const HexCase& c = GetParam();
    EXPECT_EQ(HexTextToBytes(QStringView(c.text)).toHex(' '), c.bytes.toHex(' '))
        << QString::fromUtf16(c.text).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HexTextToBytesTest,
    ::testing::Values(
        HexCase{u"", {}}, HexCase{u"  ,;\r\n", {}}, HexCase{u"xyz GHI", {}},
        HexCase{u"12 3 ab", QByteArray("\x12\x03\xab", 3)},
        HexCase{u"01 02 03", QByteArray("\x01\x02\x03", 3)},
        // Longest run, low 8 bits.
        HexCase{u"1234", QByteArray("\x34", 1)}, HexCase{u"100", QByteArray("\x00", 1)},
        HexCase{u"7,5", QByteArray("\x07\x05", 2)},
        // Prefix only before a digit; otherwise the 0 is a number and the x a separator.
        HexCase{u"0x1F,0x20", QByteArray("\x1f\x20", 2)}, HexCase{u"0X7f", QByteArray("\x7f", 1)},
        HexCase{u"0x", QByteArray("\x00", 1)}, HexCase{u"0xG1", QByteArray("\x00\x01", 2)},
        HexCase{u"00x1F", QByteArray("\x00\x1f", 2)}, HexCase{u"1x5", QByteArray("\x01\x05", 2)},
        HexCase{u"G7", QByteArray("\x07", 1)},
        // Saturation at 0x7FFFFFFF gives 0xFF; just below it keeps the low byte.
        HexCase{u"123456789", QByteArray("\xff", 1)}, HexCase{u"7FFFFFFE", QByteArray("\xfe", 1)},
        HexCase{u"80000000", QByteArray("\xff", 1)},
        HexCase{u"00000000000000000012", QByteArray("\x12", 1)},
        HexCase{u"ffffffffffffffffffffffff00", QByteArray("\xff", 1)},
        // Signs are separators, not part of a number.
        HexCase{u"-1 +2", QByteArray("\x01\x02", 2)},
        // Non-ASCII digits and letters separate.
        HexCase{u"\uff11\uff12 A\u4e2dB", QByteArray("\x0a\x0b", 2)},
        HexCase{u"ab\rcd\ref", QByteArray("\xab\xcd\xef", 3)}));

} // namespace
