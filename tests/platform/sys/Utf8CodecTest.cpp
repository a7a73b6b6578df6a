/*
 * Checks the UTF-8 decoder against fixed tables, against itself and, for valid input, against Qt.
 * The tables pin how many replacement characters each kind of ill-formed input gives; the
 * streaming tests then only have to show that cutting the input leaves the text unchanged.
 * Decode() keeps an unfinished sequence in the decoder for the next call, while ToUnicode() takes
 * its input as complete and replaces an unfinished end.
 */
#include "platform/sys/CUtf8Codec.h"

#include "support/ByteText.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr char16_t kBad = 0xFFFD;

} // namespace

TEST(Utf8Codec, DecodesAndReplacesIllFormedParts) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    // The longest start of a sequence that is still valid gives one replacement, and decoding
    // resumes at the byte that broke it. E4 B8 'A' thus gives one for two bytes, while E0 80 80
    // gives three: 80 cannot follow E0, and each 80 left is a stray.
    const Case cases[] = {
        {"ascii and NUL", Bytes({'O', 'K', 0, '\n'}), Units({u'O', u'K', 0, u'\n'})},
        {"two, three and four bytes", Bytes({0xC3, 0xA9, 0xE4, 0xB8, 0xAD, 0xF0, 0x9F, 0x98, 0x80}),
         Units({0xE9, 0x4E2D, 0xD83D, 0xDE00})},
        {"stray continuation", Bytes({'a', 0x80, 'b'}), Units({u'a', kBad, u'b'})},
        {"never a lead byte", Bytes({0xC0, 0xC1, 0xF5, 0xFF, 'x'}),
         Units({kBad, kBad, kBad, kBad, u'x'})},
        {"broken sequence keeps the next byte", Bytes({0xE4, 0xB8, 'A'}), Units({kBad, u'A'})},
        {"broken by a new lead", Bytes({0xE4, 0xC3, 0xA9}), Units({kBad, 0xE9})},
        {"overlong", Bytes({0xE0, 0x80, 0x80}), Units({kBad, kBad, kBad})},
        {"surrogate", Bytes({0xED, 0xA0, 0x80}), Units({kBad, kBad, kBad})},
        {"above U+10FFFF", Bytes({0xF4, 0x90, 0x80, 0x80}), Units({kBad, kBad, kBad, kBad})},
        {"unfinished at the end", Bytes({'z', 0xF0, 0x9F}), Units({u'z', kBad})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CUtf8Decoder::ToUnicode(c.bytes), c.text) << c.name;
        // Validity is read off the expected text. That works as long as no row holds a genuine
        // U+FFFD (EF BF BD) in its bytes.
        EXPECT_EQ(CUtf8Decoder::IsValid(c.bytes),
                  !c.text.contains(QChar(kBad)) && c.bytes.size() > 0)
            << c.name;
    }
    EXPECT_TRUE(CUtf8Decoder::IsValid({}));
}

TEST(Utf8Codec, StreamingHoldsASplitSequenceAtEveryCut) {
    const QByteArray input = Bytes({'A', 0xE4, 0xB8, 0xAD, 0xF0, 0x9F, 0x98, 0x80, 0xC3, 0xA9, 0x80,
                                    0xE4, 0xB8, 'B', 0xED, 0xA0, 0x80, 'C'});
    const QString whole = CUtf8Decoder::ToUnicode(input);
    // The first and last cut leave one half empty, so empty input is fed as well.
    for (qsizetype cut = 0; cut <= input.size(); ++cut) {
        CUtf8Decoder decoder;
        QString got = decoder.Decode(input.first(cut));
        // Three bytes are the most that can wait, since a fourth completes the longest sequence.
        EXPECT_LE(decoder.Held().size(), 3);
        got += decoder.Decode(input.sliced(cut));
        EXPECT_EQ(got, whole) << "cut at " << cut;
        // The input ends in 'C', which closes whatever came before it.
        EXPECT_TRUE(decoder.Held().isEmpty());
    }
    // A four-byte character fed byte by byte appears only with its last byte.
    CUtf8Decoder decoder;
    EXPECT_EQ(decoder.Decode(Bytes({0xF0})), QString());
    EXPECT_EQ(decoder.Decode(Bytes({0x9F})), QString());
    EXPECT_EQ(decoder.Decode(Bytes({0x98})), QString());
    EXPECT_EQ(decoder.Held(), QByteArrayView(Bytes({0xF0, 0x9F, 0x98})));
    EXPECT_EQ(decoder.Decode(Bytes({0x80})), Units({0xD83D, 0xDE00}));
    // What is held can be taken back as bytes.
    decoder.Decode(Bytes({0xE4, 0xB8}));
    // TakeHeld() also empties the decoder: were E4 B8 still held, the 'x' below would come out
    // behind a replacement character.
    EXPECT_EQ(decoder.TakeHeld(), Bytes({0xE4, 0xB8}));
    EXPECT_EQ(decoder.Decode(Bytes({'x'})), QStringLiteral("x"));
}

TEST(Utf8Codec, RandomSplitsNeverChangeTheText) {
    // A fixed seed, so a failing round comes back on the next run.
    std::mt19937 random(15);
    for (int round = 0; round < 300; ++round) {
        QByteArray input;
        const int length = static_cast<int>(random() % 64);
        for (int i = 0; i < length; ++i) {
            // Biased towards bytes that make sequences, valid or not.
            const unsigned pick = random() % 4;
            input.append(static_cast<char>(pick == 0   ? random() % 0x80
                                           : pick == 1 ? 0x80 + random() % 0x40
                                                       : 0xC0 + random() % 0x40));
        }
        input.append('.'); // ends every sequence, so the whole decode holds nothing back
        CUtf8Decoder decoder;
        QString streamed;
        qsizetype at = 0;
        while (at < input.size()) {
            const qsizetype take = std::min<qsizetype>(1 + random() % 5, input.size() - at);
            streamed += decoder.Decode(input.sliced(at, take));
            at += take;
        }
        ASSERT_EQ(streamed, CUtf8Decoder::ToUnicode(input)) << input.toHex().toStdString();
        // Valid input decodes as Qt decodes it.
        if (CUtf8Decoder::IsValid(input)) {
            ASSERT_EQ(streamed, QString::fromUtf8(input));
        }
    }
}

TEST(Utf8Codec, EncodesWithLoneSurrogatesReplaced) {
    EXPECT_EQ(CUtf8Decoder::FromUnicode(Units({u'A', 0x4E2D, 0xD83D, 0xDE00})),
              Bytes({'A', 0xE4, 0xB8, 0xAD, 0xF0, 0x9F, 0x98, 0x80}));
    // The halves of a valid pair, kept apart by 'x': each is alone and becomes EF BF BD, which is
    // U+FFFD.
    EXPECT_EQ(CUtf8Decoder::FromUnicode(Units({0xD83D, u'x', 0xDE00})),
              Bytes({0xEF, 0xBF, 0xBD, 'x', 0xEF, 0xBF, 0xBD}));
}
