/*
 * Checks that text fed piece by piece to CStreamedLines and CStreamedHex gives the same output as
 * handling the whole text at once. Random texts are joined from parts that make awkward boundaries
 * likely, Cut splits them, and the result is compared with WholeTextChunks or HexTextToBytes. The
 * seeds are fixed, so a failing round comes back on every run.
 */
#include "send/StreamedSend.h"

#include "send/HexText.h"
#include "send/TextSegments.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <random>

namespace {

// The chunks a send of the whole text at once writes.
QStringList WholeTextChunks(const QString& text, SendLineEnding ending) {
    QStringList chunks;
    const QString lines = NormaliseLineBreaks(text);
    for (qsizetype pos = 0; pos < lines.size();) {
        const qsizetype end = FindLineEnd(lines, pos);
        const QString line =
            ApplyLineEnding(QStringView(lines).sliced(pos, end - pos), ending, end == lines.size());
        for (QStringView rest = line; !rest.isEmpty();) {
            const qsizetype n = NextChunkLength(rest);
            chunks << rest.first(n).toString();
            rest = rest.sliced(n);
        }
        pos = end;
    }
    return chunks;
}

// The pieces are views into text, so text must outlive them and stay unchanged. An empty text
// gives no pieces.
std::vector<QStringView> Cut(const QString& text, std::mt19937& rng, int most) {
    std::vector<QStringView> pieces;
    for (qsizetype at = 0; at < text.size();) {
        // With most at 7 the remainder is 0 to 6, so a piece has 1 to 7 units, or fewer where the
        // text ends; a length of 0 would loop forever.
        const qsizetype n = std::min<qsizetype>(text.size() - at, 1 + rng() % most);
        pieces.push_back(QStringView(text).sliced(at, n));
        at += n;
    }
    return pieces;
}

} // namespace

// Fed in pieces of any size, a text send writes the chunks of the whole-text send: lines
// longer than a chunk, breaks and surrogate pairs across pieces, every line ending.
TEST(StreamedSend, LinesGoOutInTheChunksOfTheWholeText) {
    std::mt19937 rng(8);
    const QString parts[] = {
        "abc", "\r", "\n", "\r\n", u"中"_qs, u"\U0001F600"_qs, QString(70, u'z')};
    const std::atomic<bool> busy{true};
    for (int round = 0; round < 200; ++round) {
        QString text;
        const int size = static_cast<int>(rng() % 400);
        while (text.size() < size) {
            text += parts[rng() % std::size(parts)];
        }
        for (SendLineEnding ending :
             {SendLineEnding::Lf, SendLineEnding::Cr, SendLineEnding::CrLf}) {
            QStringList sent;
            CStreamedLines lines(ending);
            const auto send = [&](QStringView chunk) { sent << chunk.toString(); };
            // Odd rounds cut pieces of at most 7 units, even ones up to 130, so a piece may be a
            // small part of a chunk or span several.
            for (QStringView piece : Cut(text, rng, round % 2 ? 7 : 130)) {
                lines.Take(piece, send, busy);
            }
            lines.Finish(send, busy);
            ASSERT_EQ(sent, WholeTextChunks(text, ending)) << round;
        }
    }
}

TEST(StreamedSend, HexBytesAsFromTheWholeText) {
    std::mt19937 rng(2);
    const QString parts[] = {"0D", " ", "0x1F", "a", "FFF", ",", "0x", "x", "\r", "123456789"};
    for (int round = 0; round < 300; ++round) {
        QString text;
        // The bound is drawn again on every turn, so the text stops growing at the first draw that
        // is not above its length.
        while (text.size() < static_cast<qsizetype>(rng() % 120)) {
            text += parts[rng() % std::size(parts)];
        }
        CStreamedHex hex;
        QByteArray bytes;
        for (QStringView piece : Cut(text, rng, 6)) {
            bytes += hex.Take(piece);
        }
        bytes += hex.Finish();
        ASSERT_EQ(bytes, HexTextToBytes(text)) << text.toStdString();
    }
}
