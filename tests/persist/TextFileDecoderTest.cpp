// A text file decoded piece by piece, and loaded on a thread of its own, gives exactly the
// text the whole-file decoding gives, whatever the piece size.
#include "persist/TextFileDecoder.h"
#include "persist/CTextLoader.h"
#include "persist/TextFile.h"
#include "support/ProcessProbe.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The pieces of the bytes at one piece size; checks what every piece promises on the way:
// never a CR LF or a surrogate pair cut apart.
QString DecodeInPieces(const QByteArray& bytes, qsizetype pieceBytes, const char* name) {
    CTextFileDecoder decoder(bytes);
    QString text;
    // Length of the text joined before the current piece, so text[lastCut - 1] is the last unit of
    // the piece before it. The first piece has none to compare with and skips the check.
    qsizetype lastCut = -1;
    // Bounds the loop, so a decoder that keeps giving empty pieces without reaching its end fails
    // the test instead of hanging it.
    int guard = 0;
    while (!decoder.AtEnd() && ++guard < 1'000'000) {
        const QString piece = decoder.Next(pieceBytes);
        EXPECT_FALSE(piece.isEmpty()) << name << " piece size " << pieceBytes;
        if (lastCut > 0 && !piece.isEmpty()) {
            const QChar before = text[lastCut - 1];
            EXPECT_FALSE(before == u'\r' && piece.front() == u'\n') << name << " CR LF cut";
            EXPECT_FALSE(before.isHighSurrogate() && piece.front().isLowSurrogate())
                << name << " pair cut";
        }
        text += piece;
        lastCut = text.size();
    }
    EXPECT_TRUE(decoder.Next(pieceBytes).isEmpty());
    return text;
}

// Writes UTF-16 with the low byte first whatever the host's byte order, up to the zero unit that
// ends the literal: u"A" gives ff fe 41 00. Pass mark as false for text appended to bytes that
// already start with the mark.
QByteArray Utf16(const char16_t* text, bool mark = true) {
    QByteArray out = mark ? QByteArray::fromHex("fffe") : QByteArray();
    for (const char16_t* p = text; *p != 0; ++p) {
        out.append(static_cast<char>(*p & 0xFF));
        out.append(static_cast<char>(*p >> 8));
    }
    return out;
}

// Draws each byte on its own, so characters of several bytes come out broken or joined by chance.
// The generator is taken by reference; a copy would give the same bytes again on the next call.
QByteArray RandomFrom(const QByteArray& alphabet, int size, QRandomGenerator& random) {
    QByteArray out;
    for (int i = 0; i < size; ++i) {
        out.append(alphabet[random.bounded(alphabet.size())]);
    }
    return out;
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Everything the loader hands out until it ends.
QString TakeAll(CTextLoader& loader) {
    QString text;
    QString piece;
    for (;;) {
        const CTextLoader::Poll poll = loader.Take(piece);
        if (poll == CTextLoader::Poll::Ended) {
            return text;
        }
        if (poll == CTextLoader::Poll::Piece) {
            EXPECT_FALSE(piece.isEmpty());
            text += piece;
        }
    }
}

} // namespace

// The expected text comes from DecodeTextFileBytes itself, so this test proves that the two ways
// agree, not that the text is right. The DecodingRules test holds fixed texts for the rules.
TEST(TextFileDecoder, PiecesJoinToTheWholeFileText) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // An array whose literal holds a zero byte needs its length given, or it would end there. The
    // literal with the UTF-8 mark is split before its "a" because the hex escape would otherwise
    // take that letter as another digit.
    const Case cases[] = {
        {"utf16 pairs, breaks and a NUL", Utf16(u"a\r\nb\U0001F600\r\n\r\u4E2D\xD800x\0tail")},
        {"utf16 odd last byte", QByteArray::fromHex("fffe4100420043")},
        {"utf16 lone high surrogate at the end", Utf16(u"ab\xD83D")},
        {"utf16 NUL unit at once", QByteArray::fromHex("fffe0000410042")},
        {"only the mark", QByteArray::fromHex("fffe")},
        {"GBK with breaks", QByteArray("\xD6\xD0\r\n\xCE\xC4 A\r\n\xB0\xA1\r")},
        {"GBK invalid pairs and single bytes",
         QByteArray("\x81\x30\x80\xFF\xB0\xA1\x81\x81\x41\x81")},
        {"GBK cut by a zero byte", QByteArray("\xD6\xD0\0\xCE\xC4", 5)},
        {"UTF-8 mark and broken tail", QByteArray("\xEF\xBB\xBF"
                                                  "a\xE4\xB8\xAD\r\n\xF0\x9F\x98\x80\xE4\xB8")},
        {"UTF-8 mark with invalid bytes", QByteArray("\xEF\xBB\xBF\xFF\xC0\xAF\xED\xA0\x80z")},
        {"valid UTF-8", QByteArray("\xE4\xB8\xAD\xE6\x96\x87\r\n\xF0\x9F\x98\x80 end")},
        {"not valid UTF-8 is GBK", QByteArray("\xE4\xB8\xAD\xD6\xD0\r\n")},
        {"ASCII", QByteArray("plain\r\ntext\r")},
        {"a lone CR at the end", QByteArray("x\r")},
    };
    for (const Case& c : cases) {
        const QString whole = DecodeTextFileBytes(c.bytes);
        // A size of 1 is less than one UTF-16 unit or GBK pair, and a CR LF in UTF-16 takes four
        // bytes, so the decoder has to go past the size asked for to keep them whole. The largest
        // size covers each case in one piece.
        for (qsizetype size : {1, 2, 3, 4, 5, 7, 16, 1 << 20}) {
            EXPECT_EQ(DecodeInPieces(c.bytes, size, c.name), whole) << c.name << " at " << size;
        }
    }

    // Random files of each kind, cut at random sizes.
    QRandomGenerator random(20261224);
    // The length 14 is the 13 bytes spelled out plus the literal's closing zero, so a random file
    // can also be cut short by a zero byte. The UTF-8 alphabet takes in its zero the same way with
    // 15.
    const QByteArray gbk("\x81\x30\x40\x7F\x80\xA1\xB0\xD6\xFE\xFF\r\nA", 14);
    const QByteArray utf8("\xE4\xB8\xAD\xF0\x9F\x98\x80\xC3\xA9\r\nA\x80\xBF", 15);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        switch (round % 3) {
        case 0:
            bytes = RandomFrom(gbk, random.bounded(1, 400), random);
            break;
        case 1:
            bytes = RandomFrom(utf8, random.bounded(1, 400), random);
            // Of the rounds that come here (1, 4, 7, 10 and so on) the even ones get the mark. The
            // odd ones leave the choice between UTF-8 and GBK to the validity of the bytes.
            if (round % 2 == 0) {
                bytes.prepend("\xEF\xBB\xBF");
            }
            break;
        default:
            bytes = QByteArray::fromHex("fffe") +
                    RandomFrom(QByteArray("\x0D\x0A\x3D\xD8\x00\xDE\x41\x4E", 8),
                               random.bounded(1, 400), random);
            break;
        }
        const qsizetype size = random.bounded(1, 64);
        EXPECT_EQ(DecodeInPieces(bytes, size, "random"), DecodeTextFileBytes(bytes))
            << "round " << round << " size " << size << " " << bytes.toHex().constData();
    }
}

// The loader thread reads, decides and decodes as LoadTextFile does, for every outcome.
TEST(TextFileDecoder, LoaderGivesWhatLoadTextFileGives) {
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.txt");
    ASSERT_TRUE(WriteAll(empty, {}));
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = dir.filePath("big.txt");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(static_cast<qint64>(kTextLoadLimit) + 1)); // sparse
    }
    // Larger than a read and than many pieces: GBK lines, then UTF-16 with pairs.
    QByteArray gbkBytes;
    // The number in each line makes every stretch of the file different, so a block read twice,
    // lost or out of order would show in the text.
    for (int i = 0; gbkBytes.size() < 3 * int(CTextLoader::kReadBytes); ++i) {
        gbkBytes += QByteArray::number(i) + " \xD6\xD0\xCE\xC4 \x81\x30 line\r\n";
    }
    const QString gbk = dir.filePath("gbk.txt");
    ASSERT_TRUE(WriteAll(gbk, gbkBytes));
    QByteArray utf16Bytes = QByteArray::fromHex("fffe");
    // Each turn adds five units, which are ten bytes, so after the two bytes of the mark it takes
    // 61440 turns to reach 614400 bytes.
    for (int i = 0; utf16Bytes.size() < 600 * 1024; ++i) {
        utf16Bytes += Utf16(u"\U0001F600\u4E2D\r\n", false);
    }
    const QString utf16 = dir.filePath("utf16.txt");
    ASSERT_TRUE(WriteAll(utf16, utf16Bytes));
    const QString small = dir.filePath("small.txt");
    ASSERT_TRUE(WriteAll(small, "\xE4\xB8\xAD"));

    for (const QString& path :
         {dir.filePath("missing"), empty, fifo, dir.path(), big, gbk, utf16, small}) {
        const TextLoadResult expected = LoadTextFile(path);
        CTextLoader loader;
        ASSERT_TRUE(loader.Start(path));
        EXPECT_EQ(TakeAll(loader), expected.text) << path.toStdString();
        EXPECT_EQ(loader.Status(), expected.status) << path.toStdString();
    }

    // Stopped midway: the thread ends, and what was handed out is the start of the text.
    const QString whole = LoadTextFile(gbk).text;
    for (int round = 0; round < 3; ++round) {
        CTextLoader loader;
        ASSERT_TRUE(loader.Start(gbk));
        QString got;
        // Once got holds a piece, the first test is true and Take is not called again. Another
        // call could overwrite that piece and leave a gap at the start of the text.
        ASSERT_TRUE(WaitUntil(
            [&] { return !got.isEmpty() || loader.Take(got) == CTextLoader::Poll::Piece; },
            probe::Scaled(10000)));
        loader.Stop();
        // Draining after the stop must still come to an end, and pieces not yet taken must follow
        // on from the first without a gap. How many there are depends on timing, hence the three
        // rounds.
        got += TakeAll(loader);
        EXPECT_TRUE(whole.startsWith(got)) << got.size();
    }
    // A loader destroyed while its thread runs ends it first.
    auto running = std::make_unique<CTextLoader>();
    ASSERT_TRUE(running->Start(gbk));
    running.reset();
}
