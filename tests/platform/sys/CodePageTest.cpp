/*
 * Checks the conversion between GBK bytes and UTF-16 text in both directions. Tables fix the
 * results for single cases, above all for damaged input: decoding puts U+FFFD where bytes do not
 * form a character, and encoding puts a question mark. Loops then cover the whole range of
 * double-byte codes and of lead bytes. The remaining tests show that a call keeps nothing for the
 * next one, neither in sequence nor between threads.
 */
#include "platform/sys/CCodePage.h"

#include "support/ByteText.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Both values carry their own length, which the rows with a zero inside need.
struct DecodeCase {
    const char* name;
    QByteArray bytes;
    QString text;
};

} // namespace

TEST(CodePage, DecodesGbkAsCodePage936) {
    // Only one-byte and two-byte codes exist here. 81 30 81 30 would be a single four-byte
    // character in GB18030, but code page 936 reads it as two bad pairs, each giving a replacement
    // and the digit.
    const DecodeCase cases[] = {
        {"ascii", "OK\r\n", u"OK\r\n"_qs},
        {"two characters", Bytes({0xC4, 0xE3, 0xBA, 0xC3}), Units({0x4F60, 0x597D})},
        {"euro single byte", Bytes({0x80}), Units({0x20AC})},
        {"0xFF maps to private use", Bytes({0xFF, 0x41}), Units({0xF8F5, u'A'})},
        {"user-defined area", Bytes({0xAA, 0xA1}), Units({0xE000})},
        {"middle dot and dash", Bytes({0xA1, 0xA4, 0xA1, 0xAA}), Units({0x00B7, 0x2014})},
        {"embedded NUL kept", Bytes({0x41, 0x00, 0x42}), Units({u'A', 0, u'B'})},
        // A bad trail byte is one replacement and is then read again on its own.
        {"bad trail space", Bytes({0xC4, 0x20}), Units({0xFFFD, u' '})},
        {"bad trail 0x7F", Bytes({0x81, 0x7F}), Units({0xFFFD, 0x7F})},
        {"bad trail digit twice", Bytes({0x81, 0x30, 0x81, 0x30}),
         Units({0xFFFD, u'0', 0xFFFD, u'0'})},
        {"lead before NUL", Bytes({0xC4, 0x00, 0x41}), Units({0xFFFD, 0, u'A'})},
        {"lone lead at the end", Bytes({0x41, 0xC4}), Units({u'A', 0xFFFD})},
        {"only a lead byte", Bytes({0xFE}), Units({0xFFFD})},
        {"empty", QByteArray(), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CCodePage::GbkToUnicode(c.bytes), c.text) << c.name;
    }
}

// ASCII input takes a shorter path than the converter; both give the same characters.
TEST(CodePage, AsciiAloneDecodesAsWithinGbkText) {
    // Starts at 0, so the size check below also shows that a NUL does not end the text.
    QByteArray ascii;
    for (int b = 0; b < 0x80; ++b) {
        ascii.append(static_cast<char>(b));
    }
    const QString alone = CCodePage::GbkToUnicode(ascii);
    EXPECT_EQ(alone.size(), 0x80);
    // The added character C4 E3 makes the input more than ASCII; the 128 characters must come out
    // the same before it and, in the next line, after it.
    EXPECT_EQ(CCodePage::GbkToUnicode(ascii + Bytes({0xC4, 0xE3})), alone + QChar(0x4F60));
    EXPECT_EQ(CCodePage::GbkToUnicode(Bytes({0xC4, 0xE3}) + ascii), QChar(0x4F60) + alone);
}

TEST(CodePage, CallsAreIndependent) {
    // A lead byte at the end of one call must not pair with the first byte of the next.
    EXPECT_EQ(CCodePage::GbkToUnicode(Bytes({0x41, 0xC4})), Units({u'A', 0xFFFD}));
    // Had the C4 of the call above been kept, E3 would complete it to U+4F60.
    EXPECT_EQ(CCodePage::GbkToUnicode(Bytes({0xE3})), Units({0xFFFD}));
}

TEST(CodePage, EncodesAndSubstitutesQuestionMark) {
    struct Case {
        const char* name;
        QString text;
        QByteArray bytes;
    } const cases[] = {
        {"ascii and chinese", Units({u'A', 0x4F60, 0x597D}), Bytes({0x41, 0xC4, 0xE3, 0xBA, 0xC3})},
        {"euro", Units({0x20AC}), Bytes({0x80})},
        {"U+0080 unmappable", Units({0x0080, u'x'}), Bytes({'?', 'x'})},
        {"emoji", Units({0xD83D, 0xDE00, u'!'}), Bytes({'?', '!'})},
        {"lone low surrogate", Units({0xDC00, u'A'}), Bytes({'?', 'A'})},
        {"lone high surrogate inside", Units({0xD83D, u'A'}), Bytes({'?', 'A'})},
        {"lone high surrogate at the end", Units({u'A', 0xD83D}), Bytes({'A', '?'})},
        {"NUL kept", Units({u'A', 0, u'B'}), Bytes({'A', 0, 'B'})},
        {"empty", QString(), QByteArray()},
    };
    // The question mark stands for a character, not for a unit: the pair D83D DE00 gives one,
    // while a lone surrogate gives one of its own and leaves the next character intact.
    for (const auto& c : cases) {
        EXPECT_EQ(CCodePage::UnicodeToGbk(c.text), c.bytes) << c.name;
    }
}

TEST(CodePage, EveryDoubleByteCharacterRoundTrips) {
    int mapped = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) {
                continue;
            }
            const QByteArray bytes = Bytes({lead, trail});
            const QString text = CCodePage::GbkToUnicode(bytes);
            // A pair with a valid trail byte but no character is replaced as a whole, by one
            // U+FFFD. The trail byte is not read again, unlike a bad trail such as a space.
            ASSERT_EQ(text.size(), 1) << std::hex << lead << ' ' << trail;
            if (text[0] == QChar(0xFFFD)) {
                continue;
            }
            ++mapped;
            // Getting the same two bytes back also proves that no two of the mapped codes share a
            // character.
            EXPECT_EQ(CCodePage::UnicodeToGbk(text), bytes) << std::hex << lead << ' ' << trail;
        }
    }
    // The loops visit 126 x 190 = 23940 codes and skip the unmapped ones, so without this floor a
    // decoder that replaced everything would pass.
    EXPECT_GT(mapped, 21000); // GBK's 21886 characters plus the user-defined areas
}

TEST(CodePage, LeadBytes) {
    // An int counter, because an 8-bit one would wrap before reaching 256. 80 and FF fall outside
    // the lead range, as each is a character by itself.
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(CCodePage::IsGbkLeadByte(static_cast<std::uint8_t>(b)), b >= 0x81 && b <= 0xFE)
            << b;
    }
}

TEST(CodePage, ConcurrentCallsDoNotShareState) {
    // Each thread decodes text ending in a lone lead byte; shared state would leak it into
    // another thread's result.
    const QByteArray input = Bytes({0xC4, 0xE3, 0x41, 0xC4});
    const QString expected = Units({0x4F60, u'A', 0xFFFD});
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                // The encoding check leaves out the final replacement character, which would not
                // turn back into C4: the first two characters must give the first three bytes.
                if (CCodePage::GbkToUnicode(input) != expected ||
                    CCodePage::UnicodeToGbk(expected.left(2)) != input.left(3)) {
                    ++failures;
                }
            }
        });
    }
    // The threads use input, expected and failures by reference, so they must end before the count
    // is read and before these go out of scope.
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(failures.load(), 0);
}
