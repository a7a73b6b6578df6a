#include "send/TextSegments.h"
#include "platform/sys/CCodePage.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The lines of a text as a send cuts them (after the CR to LF change).
QStringList Lines(const QString& raw) {
    const QString text = NormaliseLineBreaks(raw);
    QStringList lines;
    for (qsizetype pos = 0; pos < text.size();) {
        const qsizetype end = FindLineEnd(text, pos);
        lines << text.mid(pos, end - pos);
        pos = end;
    }
    return lines;
}

TEST(TextSegments, LinesEndWithOneLineFeed) {
    struct Case {
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {u"AB\rCD"_qs, {u"AB\n"_qs, u"CD"_qs}},
        {u"AB\nCD\n"_qs, {u"AB\n"_qs, u"CD\n"_qs}},
        // A CR LF pair ends two lines: the second one is empty.
        {u"AB\r\nCD"_qs, {u"AB\n"_qs, u"\n"_qs, u"CD"_qs}},
        {u"\r\r"_qs, {u"\n"_qs, u"\n"_qs}},
        {u"X"_qs, {u"X"_qs}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lines(c.text), c.lines) << c.text.toStdString();
    }
}

TEST(TextSegments, ChunksOfFiftyUnitsInGbk) {
    const QString line = QString(120, u'a');
    const auto chunks = EncodeLineChunks(line);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].size(), 50);
    EXPECT_EQ(chunks[1].size(), 50);
    EXPECT_EQ(chunks[2].size(), 20);

    // Chinese characters are one unit and two GBK bytes each.
    const QString chinese = QString(60, QChar(0x4E2D)); // 中
    const auto gbk = EncodeLineChunks(chinese);
    ASSERT_EQ(gbk.size(), 2u);
    EXPECT_EQ(gbk[0].size(), 100);
    EXPECT_EQ(gbk[1].size(), 20);
    EXPECT_EQ(gbk[0].left(2), QByteArray("\xd6\xd0", 2));
    EXPECT_EQ(gbk[0] + gbk[1], CCodePage::UnicodeToGbk(chinese));
}

TEST(TextSegments, SurrogatePairIsNeverCutApart) {
    // 49 units, then a pair straddling the 50-unit boundary.
    QString line = QString(49, u'a') + QString::fromUcs4(U"\U0001F600") + u"b"_qs;
    ASSERT_EQ(line.size(), 52);
    EXPECT_EQ(NextChunkLength(line), 49);
    EXPECT_EQ(NextChunkLength(QStringView(line).sliced(49)), 3);
    // A pair wholly inside the first 50 units changes nothing.
    QString inside = QString(48, u'a') + QString::fromUcs4(U"\U0001F600") + u"bc"_qs;
    EXPECT_EQ(NextChunkLength(inside), 50);

    // Whatever the cut, the chunks together are the conversion of the whole line.
    for (int lead = 40; lead < 60; ++lead) {
        const QString text = QString(lead, u'x') + QString::fromUcs4(U"\U0001F600\U0001F601") +
                             QString(lead, QChar(0x6587));
        QByteArray joined;
        for (const QByteArray& chunk : EncodeLineChunks(text)) {
            joined += chunk;
        }
        EXPECT_EQ(joined, CCodePage::UnicodeToGbk(text)) << lead;
    }
}

TEST(TextSegments, ProgressFormats) {
    EXPECT_EQ(TextProgressText(3, 5), u"0003/5B"_qs);
    EXPECT_EQ(TextProgressText(5, 5), u"0005/5B"_qs);
    EXPECT_EQ(TextProgressText(12345, 123456), u"12345/123456B"_qs);
    EXPECT_EQ(HexProgressText(1, 1, 3), u"0001/1L 0003B"_qs);
    EXPECT_EQ(HexProgressText(1, 1, 0), u"0001/1L 0000B"_qs);
    EXPECT_EQ(HexProgressText(10000, 20000, 123456), u"10000/20000L 123456B"_qs);
}

} // namespace
