/*
 * Checks that breaks in text become the chosen line ending, and that an encoded line is cut into
 * chunks without splitting a multi-byte character.
 */
#include "send/LineEnding.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

TEST(LineEnding, EveryBreakAndTheLastLine) {
    struct Case {
        const char* text;
        SendLineEnding ending;
        const char* sent;
    };
    // Cr and CrLf also close an unterminated last line, so "AT" becomes "AT\r", while Lf leaves it
    // open. Text that already ends in a break gets no second one, and empty text stays empty.
    const Case cases[] = {
        {"AB\nCD", SendLineEnding::Lf, "AB\nCD"},
        {"AB\rCD\r", SendLineEnding::Lf, "AB\nCD\n"},
        {"AT", SendLineEnding::Cr, "AT\r"},
        {"AT\n", SendLineEnding::Cr, "AT\r"},
        {"AB\rCD", SendLineEnding::Cr, "AB\rCD\r"},
        {"AB\nCD", SendLineEnding::CrLf, "AB\r\nCD\r\n"},
        {"\n\n", SendLineEnding::CrLf, "\r\n\r\n"},
        {"", SendLineEnding::Cr, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplyLineEndingToText(QString::fromLatin1(c.text), c.ending),
                  QString::fromLatin1(c.sent))
            << c.text;
    }
    // Line by line, as the text send cuts it.
    EXPECT_EQ(ApplyLineEnding(u"AB\n", SendLineEnding::Cr, false), QStringLiteral("AB\r"));
    EXPECT_EQ(ApplyLineEnding(u"CD", SendLineEnding::CrLf, true), QStringLiteral("CD\r\n"));
    EXPECT_EQ(ApplyLineEnding(u"CD", SendLineEnding::Lf, true), QStringLiteral("CD"));
}

TEST(LineEnding, ChunksInEitherEncoding) {
    // The 49 letters plus 中 make 51 bytes in GBK and 52 in UTF-8. Both cuts fall after that
    // character, leaving 文 and the newline for the second chunk.
    const QString line = QString(49, u'a') + QString::fromUtf16(u"中文\n");
    const std::vector<QByteArray> gbk = EncodeLineChunksAs(line, TextEncoding::Gbk);
    ASSERT_EQ(gbk.size(), 2u);
    EXPECT_EQ(gbk[1], QByteArray::fromHex("cec40a"));
    const std::vector<QByteArray> utf8 = EncodeLineChunksAs(line, TextEncoding::Utf8);
    ASSERT_EQ(utf8.size(), 2u);
    EXPECT_EQ(utf8[0], QByteArray(49, 'a') + QByteArray::fromHex("e4b8ad"));
    EXPECT_EQ(utf8[1], QByteArray::fromHex("e696870a"));
}
