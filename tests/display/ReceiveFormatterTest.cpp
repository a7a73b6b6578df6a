/*
 * Checks how the receive formatter turns raw reads into box text, either decoded as GBK or as hex
 * numbers. A formatter keeps a lead byte that ends a read until the next read, so the tests feed
 * one object several reads in order and compare the text, the clear flag and the byte still held.
 * Tables cover single rules and mode switches, a stream cut at every pair of positions covers read
 * boundaries, and the last test calls the number formatting alone.
 */
#include "display/ReceiveFormatter.h"

#include "support/ByteText.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One read handed to the formatter, with the output it must give.
struct Batch {
    QByteArray bytes;
    bool numberMode = false;
    // True when a text read contains a form feed; the expected text is then only what follows the
    // first one. In number mode a form feed is just 0C and the flag stays false.
    bool clearBox = false; // expected
    QString text;          // expected
};

// A run of reads through one formatter, where a later batch may depend on a byte held by an
// earlier one.
struct Case {
    const char* name;
    std::vector<Batch> batches;
    // The lead byte still waiting after the last batch, or nullopt when nothing is held.
    std::optional<std::uint8_t> heldAfter;
};

// What the receive box holds after applying the outputs of a run of reads.
QString ApplyAll(CReceiveFormatter& formatter, const std::vector<QByteArray>& reads) {
    QString box;
    for (const auto& read : reads) {
        const ReceiveOutput out = formatter.Format(read, false);
        // Clearing comes before appending, because the text returned along with the flag is what
        // came after the form feed.
        if (out.clearBox) {
            box.clear();
        }
        box += out.text;
    }
    return box;
}

} // namespace

TEST(ReceiveFormatter, BatchesInSequence) {
    // In the view switch case, 78 B0 as text shows "x" and holds B0. The number batch then starts
    // with that byte, "B0 A1 41 42 ", and leaves nothing held, so 43 44 decode as plain "CD" in
    // the next text batch.
    const Case cases[] = {
        {"character split over two reads",
         {{Bytes({'A', 0xC4}), false, false, u"A"_s},
          {Bytes({0xE3, 'B'}), false, false, Units({0x4F60, u'B'})}},
         std::nullopt},
        {"only a lead byte shows nothing", {{Bytes({0xC4}), false, false, QString()}}, 0xC4},
        {"NUL no longer hides the rest", {{"AB\0CD"_ba, false, false, u"ABCD"_s}}, std::nullopt},
        {"1024 NULs show nothing",
         {{QByteArray(1024, '\0'), false, false, QString()}},
         std::nullopt},
        {"CR becomes a space, LF stays", {{"OK\r\n"_ba, false, false, u"OK \n"_s}}, std::nullopt},
        {"form feed clears, text after it stays",
         {{"abc\fdef"_ba, false, true, u"def"_s}},
         std::nullopt},
        {"only the earliest form feed clears",
         {{"x\fy\fz"_ba, false, true, u"y\fz"_s}},
         std::nullopt},
        {"form feed as the last character clears",
         {{"abc\f"_ba, false, true, QString()}},
         std::nullopt},
        {"a lone form feed clears", {{"\f"_ba, false, true, QString()}}, std::nullopt},
        {"form feed after a NUL", {{Bytes({0, 0x0C, 'A'}), false, true, u"A"_s}}, std::nullopt},
        {"form feed then CR", {{"a\f\r"_ba, false, true, u" "_s}}, std::nullopt},
        {"number mode shows zero bytes",
         {{Bytes({0x00, 0x0D, 0x41}), true, false, u"00 0D 41 "_s}},
         std::nullopt},
        {"number mode upper-case digits",
         {{Bytes({0xAB, 0xFF, 0x0C}), true, false, u"AB FF 0C "_s}},
         std::nullopt},
        {"number mode never clears", {{"\f"_ba, true, false, u"0C "_s}}, std::nullopt},
        // A held lead byte belongs to the bytes it came with: number mode shows it as its
        // value, and text decoding starts afresh after it.
        {"view switches while a lead byte is held",
         {{Bytes({0x78, 0xB0}), false, false, u"x"_s},
          {Bytes({0xA1, 0x41, 0x42}), true, false, u"B0 A1 41 42 "_s},
          {Bytes({0x43, 0x44, 0x0A}), false, false, u"CD\n"_s}},
         std::nullopt},
        {"held byte goes out with the next number batch",
         {{Bytes({0xC4}), false, false, QString()},
          {Bytes({0x41}), true, false, u"C4 41 "_s},
          {Bytes({0xE3}), false, false, QString()}},
         0xE3},
        {"number batch after a held byte holds nothing",
         {{Bytes({0xC4}), false, false, QString()}, {Bytes({0xBA}), true, false, u"C4 BA "_s}},
         std::nullopt},
        {"bad trail is one replacement and is shown itself",
         {{Bytes({0xC4, 0x20, 0x81, 0x7F, 'A'}), false, false,
           Units({0xFFFD, u' ', 0xFFFD, 0x7F, u'A'})}},
         std::nullopt},
        {"held byte before a bad trail",
         {{Bytes({0xC4}), false, false, QString()},
          {Bytes({'\r', 'x'}), false, false, Units({0xFFFD, u' ', u'x'})}},
         std::nullopt},
        {"lead byte before a NUL",
         {{Bytes({0xC4, 0x00, 'A'}), false, false, Units({0xFFFD, u'A'})}},
         std::nullopt},
        {"held byte then a read starting with NUL",
         {{Bytes({0xC4}), false, false, QString()},
          {Bytes({0x00, 'A'}), false, false, Units({0xFFFD, u'A'})}},
         std::nullopt},
        {"lead byte as a trail, then a held lead",
         {{Bytes({0xC4, 0xE3, 0xC4}), false, false, Units({0x4F60})}},
         0xC4},
        {"single-byte specials",
         {{Bytes({0x80, 0xFF}), false, false, Units({0x20AC, 0xF8F5})}},
         std::nullopt},
    };
    for (const auto& c : cases) {
        // A new formatter for each case, so that a byte held at the end of one cannot leak into
        // the next.
        CReceiveFormatter formatter;
        for (std::size_t i = 0; i < c.batches.size(); ++i) {
            const auto& batch = c.batches[i];
            const ReceiveOutput out = formatter.Format(batch.bytes, batch.numberMode);
            EXPECT_EQ(out.clearBox, batch.clearBox) << c.name << " batch " << i;
            EXPECT_EQ(out.text, batch.text) << c.name << " batch " << i;
        }
        // Checked only after the last batch; a byte held in between shows through the text of the
        // batch that follows it.
        EXPECT_EQ(formatter.HeldLeadByte(), c.heldAfter) << c.name;
    }
}

// Each piece is complete in itself, with invalid pairs included whole, so its text does not depend
// on its neighbours and the expected string is a plain concatenation.
TEST(ReceiveFormatter, ReadBoundariesNeverChangeTheText) {
    // Pieces of a stream with the text each must show: ASCII, double-byte characters,
    // single-byte specials, NULs, CR and invalid sequences.
    const std::pair<QByteArray, QString> pieces[] = {
        {"Hi ", u"Hi "_s},
        {Bytes({0xC4, 0xE3, 0xBA, 0xC3}), Units({0x4F60, 0x597D})},
        {Bytes({0x00, 0x00}), QString()},
        {Bytes({0xA3, 0xAC}), Units({0xFF0C})},
        {Bytes({0x80}), Units({0x20AC})},
        {Bytes({0xC4, 0x20}), Units({0xFFFD, u' '})},
        {Bytes({0xCA, 0xC0, 0xBD, 0xE7}), Units({0x4E16, 0x754C})},
        {"\r\n", u" \n"_s},
        {Bytes({0x81, 0x30}), Units({0xFFFD, u'0'})},
        {Bytes({0xAA, 0xA1}), Units({0xE000})},
        {Bytes({0xC4, 0x00}), Units({0xFFFD})},
        {Bytes({0xB2, 0xE2, 0xCA, 0xD4}), Units({0x6D4B, 0x8BD5})},
    };
    // The stream holds no form feed, because only the first one in a read clears the box and the
    // result would then depend on the cuts.
    QByteArray stream;
    QString expected;
    for (const auto& [bytes, text] : pieces) {
        stream += bytes;
        expected += text;
    }
    const auto n = stream.size();

    {
        // The uncut stream comes first, so a wrong table entry fails here and not as a boundary
        // error.
        CReceiveFormatter formatter;
        EXPECT_EQ(ApplyAll(formatter, {stream}), expected);
    }
    // The stream is 30 bytes, which gives 496 pairs of cuts. With p and q equal the middle read is
    // empty: at 4 and 4 the first read ends in the lead byte C4, which must survive the empty read
    // and join E3 to give U+4F60.
    for (qsizetype p = 0; p <= n; ++p) {
        for (qsizetype q = p; q <= n; ++q) {
            CReceiveFormatter formatter;
            const QString shown =
                ApplyAll(formatter, {stream.left(p), stream.mid(p, q - p), stream.mid(q)});
            ASSERT_EQ(shown, expected) << "cut at " << p << " and " << q;
            // The last piece ends with a whole character, so nothing may stay held wherever the
            // cuts fall.
            ASSERT_FALSE(formatter.HeldLeadByte().has_value());
        }
    }
    // One byte per read makes every double-byte character and every invalid pair pass through the
    // held byte.
    std::vector<QByteArray> single;
    for (const char c : stream) {
        single.push_back(QByteArray(1, c));
    }
    CReceiveFormatter formatter;
    EXPECT_EQ(ApplyAll(formatter, single), expected);
}

TEST(ReceiveFormatter, NumberModeOfEveryByte) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        all.append(static_cast<char>(b));
    }
    const QString text = FormatNumbers(all);
    ASSERT_EQ(text.size(), 3 * 256);
    // Each byte takes two digits and a space, so byte b starts at 3 * b; 0xAB, for example, is "AB
    // " at 513. The size is asserted first so that these offsets are valid.
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(text.mid(3 * b, 3), QStringLiteral("%1 ").arg(b, 2, 16, QChar(u'0')).toUpper());
    }
    // QString compares null and empty as equal, so either result passes.
    EXPECT_EQ(FormatNumbers(QByteArray()), QString());
}
