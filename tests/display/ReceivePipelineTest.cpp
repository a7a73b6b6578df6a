#include "display/ReceivePipeline.h"

#include "platform/sys/CCodePage.h"
#include "support/ByteText.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <random>

namespace {

ReceiveClock At(std::int64_t steadyMs, std::int64_t wallMs = 0) {
    return {steadyMs, wallMs};
}

// A local time of 12:34:56.789 on some day, whatever the time zone.
std::int64_t Noonish() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 0;
    t.tm_mday = 15;
    t.tm_hour = 12;
    t.tm_min = 34;
    t.tm_sec = 56;
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t)) * 1000 + 789;
}

const QString kStamp = QStringLiteral("[12:34:56.789] ");

} // namespace

TEST(ReceivePipeline, DefaultOptionsGiveWhatTheFormatterGives) {
    // Random reads of GBK, controls, NULs and form feeds, in both views, split anywhere.
    std::mt19937 random(7);
    CReceivePipeline pipeline;
    CReceiveFormatter formatter;
    const ReceiveOptions defaults;
    for (int round = 0; round < 2000; ++round) {
        QByteArray read;
        const int n = 1 + static_cast<int>(random() % 24);
        for (int i = 0; i < n; ++i) {
            const unsigned pick = random() % 8;
            read.append(static_cast<char>(pick == 0  ? random() % 0x20
                                          : pick < 4 ? 0x81 + random() % 0x7E
                                                     : 0x20 + random() % 0x60));
        }
        const bool numbers = random() % 5 == 0;
        const ReceiveChunk got = pipeline.Format(read, numbers, defaults, At(round));
        const ReceiveOutput want = formatter.Format(read, numbers);
        ASSERT_EQ(got.clearBox, want.clearBox);
        ASSERT_EQ(got.text, want.text);
        ASSERT_TRUE(got.runs.empty());
    }
}

TEST(ReceivePipeline, Utf8TextHoldsSplitSequencesAndKeepsTheTextRules) {
    ReceiveOptions utf8;
    utf8.encoding = TextEncoding::Utf8;
    CReceivePipeline pipeline;
    EXPECT_EQ(pipeline.Format(Bytes({'O', 'K', 0xE4, 0xB8}), false, utf8, At(0)).text, "OK");
    EXPECT_EQ(pipeline.Format(Bytes({0xAD, '\r', '\n', 0, 0xFF, 'x'}), false, utf8, At(1)).text,
              QString::fromUtf16(u"中 \n\uFFFDx"));
    const ReceiveChunk cleared = pipeline.Format("abc\fdef\fg", false, utf8, At(2));
    EXPECT_TRUE(cleared.clearBox);
    EXPECT_EQ(cleared.text, QStringLiteral("def\fg"));
    // Held bytes belong to the bytes they came with: the hex view shows them first.
    pipeline.Format(Bytes({'y', 0xE4}), false, utf8, At(3));
    EXPECT_EQ(pipeline.Format(Bytes({0x41}), true, utf8, At(4)).text, QStringLiteral("E4 41 "));
    EXPECT_EQ(pipeline.Format(Bytes({0xB8, 'z'}), false, utf8, At(5)).text,
              QString::fromUtf16(u"\uFFFDz"));
    // Switching the encoding hands a held GBK lead byte to the new decoder (D6 then stands
    // alone; D0 waits for a continuation).
    const ReceiveOptions gbk;
    pipeline.Format(Bytes({0xD6}), false, gbk, At(6));
    EXPECT_EQ(pipeline.Format(Bytes({0xD0}), false, utf8, At(7)).text,
              QString::fromUtf16(u"\uFFFD"));
    EXPECT_EQ(pipeline.Format(Bytes({0xB0}), false, utf8, At(8)).text,
              QString::fromUtf16(u"\u0430"));
}

TEST(ReceivePipeline, AnsiRunsFollowTheText) {
    ReceiveOptions apply;
    apply.ansi = AnsiMode::Apply;
    apply.timestamps = true;
    CReceivePipeline pipeline;
    const std::int64_t t = Noonish();
    const ReceiveChunk a = pipeline.Format("\x1b[31mred\nmore\x1b[0m.\n", false, apply, At(0, t));
    EXPECT_EQ(a.text, kStamp + "red\n" + kStamp + "more.\n");
    ASSERT_EQ(a.runs.size(), 2u);
    EXPECT_EQ(a.runs[0].start, kStamp.size());
    EXPECT_EQ(a.runs[0].length, 4); // "red\n"
    EXPECT_EQ(a.runs[1].start, 2 * kStamp.size() + 4);
    EXPECT_EQ(a.runs[1].length, 4); // "more"
    EXPECT_EQ(a.runs[0].style.foreground, AnsiPaletteColour(1));
}

TEST(ReceivePipeline, TimestampsMarkEachLineByItsFirstRead) {
    ReceiveOptions stamps;
    stamps.timestamps = true;
    CReceivePipeline pipeline;
    const std::int64_t t = Noonish();
    EXPECT_EQ(pipeline.Format("ab", false, stamps, At(0, t)).text, kStamp + "ab");
    // The rest of the line has no prefix; the line it starts gets this read's time.
    EXPECT_EQ(pipeline.Format("c\nd", false, stamps, At(5, t + 1000)).text,
              "c\n" + TimestampPrefix(t + 1000) + "d");
    // A break at the end of a read leaves the next line to the read that starts it.
    EXPECT_EQ(pipeline.Format("\n", false, stamps, At(6, t + 2000)).text, QStringLiteral("\n"));
    EXPECT_EQ(pipeline.Format("e", false, stamps, At(7, t)).text, kStamp + "e");
    // A form feed empties the box: what follows starts a line.
    const ReceiveChunk cleared = pipeline.Format("x\fy", false, stamps, At(8, t));
    EXPECT_TRUE(cleared.clearBox);
    EXPECT_EQ(cleared.text, kStamp + "y");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] $"))
                    .match(TimestampPrefix(0))
                    .hasMatch());
}

TEST(ReceivePipeline, IsoAndDeltaTimestampsCountFromTheLineBefore) {
    const std::int64_t t = Noonish();
    ReceiveOptions iso;
    iso.timestamps = true;
    iso.stampFormat = TimestampFormat::Iso8601;
    CReceivePipeline isoPipeline;
    const QString isoText = isoPipeline.Format("a\nb", false, iso, At(0, t)).text;
    const QRegularExpression isoLine(
        QStringLiteral("^\\[2026-01-15T12:34:56\\.789[+-]\\d\\d:\\d\\d\\] "
                       "a\\n\\[2026-01-15T12:34:56\\.789[+-]\\d\\d:\\d\\d\\] b$"));
    EXPECT_TRUE(isoLine.match(isoText).hasMatch()) << isoText.toStdString();

    // A delta is the gap since the line before, 0 for the first line and for the later lines
    // of one read; the text view, the hex stream and hex lines count on from each other.
    ReceiveOptions delta;
    delta.timestamps = true;
    delta.stampFormat = TimestampFormat::Delta;
    CReceivePipeline pipeline;
    EXPECT_EQ(pipeline.Format("a\nb\n", false, delta, At(1000, t)).text,
              QStringLiteral("[+0.000] a\n[+0.000] b\n"));
    EXPECT_EQ(pipeline.Format("c", false, delta, At(3500, t)).text, QStringLiteral("[+2.500] c"));
    EXPECT_EQ(pipeline.Format("d\n", false, delta, At(3600, t)).text, QStringLiteral("d\n"));
    EXPECT_EQ(pipeline.Format("e\n", false, delta, At(65432, t)).text,
              QStringLiteral("[+61.932] e\n"));
    EXPECT_EQ(pipeline.Format("A", true, delta, At(65500, t)).text, QStringLiteral("[+0.068] 41 "));

    ReceiveOptions lines = delta;
    lines.hexLayout = HexLayout::Lines16;
    CReceivePipeline hex;
    const QString two = hex.Format(QByteArray(32, 'x'), true, lines, At(100, t)).text;
    EXPECT_TRUE(two.startsWith(QStringLiteral("[+0.000] 00000000  78 ")));
    EXPECT_TRUE(two.contains(QStringLiteral("\n[+0.000] 00000010  78 "))) << two.toStdString();
    // Bytes that only top up a held line stamp nothing: the next line counts from the line.
    EXPECT_TRUE(hex.Format("y", true, lines, At(200, t)).text.isEmpty());
    EXPECT_TRUE(hex.Format("z", true, lines, At(205, t)).text.isEmpty());
    EXPECT_TRUE(hex.Format("w", true, lines, At(300, t))
                    .text.startsWith(QStringLiteral("[+0.100] 00000000  79 7A ")));
    EXPECT_TRUE(hex.Idle(At(400, t)).text.startsWith(QStringLiteral("[+0.100] 00000000  77 ")));
}

TEST(ReceivePipeline, HexStreamWithTimestampsStartsAFrameAfterAGap) {
    ReceiveOptions stamps;
    stamps.timestamps = true;
    CReceivePipeline pipeline;
    const std::int64_t t = Noonish();
    EXPECT_EQ(pipeline.Format("AB", true, stamps, At(100, t)).text, kStamp + "41 42 ");
    EXPECT_EQ(pipeline.Format("C", true, stamps, At(110, t)).text, QStringLiteral("43 "));
    EXPECT_EQ(pipeline.Format("D", true, stamps, At(130, t)).text, "\n" + kStamp + "44 ");
}

// The first line after a switch between the views starts a line of its own with its time,
// whichever way the switch went.
TEST(ReceivePipeline, TimestampsStartTheFirstLineAfterAViewSwitch) {
    ReceiveOptions stamps;
    stamps.timestamps = true;
    CReceivePipeline pipeline;
    const std::int64_t t = Noonish();
    EXPECT_EQ(pipeline.Format("AB", true, stamps, At(100, t)).text, kStamp + "41 42 ");
    EXPECT_EQ(pipeline.Format("login:", false, stamps, At(105, t)).text, "\n" + kStamp + "login:");
    EXPECT_EQ(pipeline.Format("\x01", true, stamps, At(108, t)).text, "\n" + kStamp + "01 ");
    // At a line start nothing more is needed.
    EXPECT_EQ(pipeline.Format("ok\n", false, stamps, At(110, t)).text, "\n" + kStamp + "ok\n");
    EXPECT_EQ(pipeline.Format("C", true, stamps, At(112, t)).text, kStamp + "43 ");
    // Without timestamps a switch adds nothing.
    CReceivePipeline plain;
    const ReceiveOptions none;
    EXPECT_EQ(plain.Format("AB", true, none, At(100, t)).text, QStringLiteral("41 42 "));
    EXPECT_EQ(plain.Format("x", false, none, At(101, t)).text, QStringLiteral("x"));
}

TEST(ReceivePipeline, HexLinesOfSixteenWithOffsetAndAscii) {
    ReceiveOptions lines;
    lines.hexLayout = HexLayout::Lines16;
    CReceivePipeline pipeline;
    const QByteArray frame = QByteArray("Hello, world!\r\n\x01XYZ");
    // A full line is written at once; the rest waits for the line to fill or the gap.
    EXPECT_EQ(pipeline.Format(frame, true, lines, At(1000)).text,
              QStringLiteral("00000000  48 65 6C 6C 6F 2C 20 77 6F 72 6C 64 21 0D 0A 01  "
                             "Hello, world!...\n"));
    EXPECT_EQ(pipeline.IdleDueInMs(At(1010)), 10);
    EXPECT_TRUE(pipeline.Idle(At(1010)).text.isEmpty());
    EXPECT_EQ(pipeline.Idle(At(1020)).text,
              QStringLiteral("00000010  58 59 5A") + QString(13 * 3, u' ') + "  XYZ\n");
    EXPECT_EQ(pipeline.IdleDueInMs(At(1020)), -1);
    // After a gap a frame starts at offset 0; a gap also ends a held line before new bytes.
    EXPECT_EQ(pipeline.Format("ab", true, lines, At(2000)).text, QString());
    EXPECT_EQ(pipeline.Format("c", true, lines, At(2100)).text,
              QStringLiteral("00000000  61 62") + QString(14 * 3, u' ') + "  ab\n");
    // Text after a held hex line starts below it.
    ReceiveOptions textLines = lines;
    textLines.timestamps = true;
    const std::int64_t t = Noonish();
    EXPECT_EQ(pipeline.Format("ok", false, textLines, At(2105, t)).text,
              QStringLiteral("00000000  63") + QString(15 * 3, u' ') + "  c\n" + kStamp + "ok");
    // Hex after text that did not end its line starts a new one, with its time.
    EXPECT_EQ(pipeline.Format(QByteArray(16, '\0'), true, textLines, At(2200, t)).text,
              "\n" + kStamp + "00000000  " + QString("00 ").repeated(16) + " " + QString(16, u'.') +
                  "\n");
}

TEST(ReceivePipeline, EchoStandsAmongTheReceivedBytesWithoutTouchingThem) {
    TextStyle echo;
    echo.foreground = kLocalEchoColour;
    const ReceiveOptions plain;
    CReceivePipeline pipeline;
    // A lead byte held from the far side waits for its trail across what was sent.
    EXPECT_EQ(pipeline.Format("\xD6", false, plain, At(0)).text, QString());
    const ReceiveChunk sent = pipeline.Echo("AT\r\n", false, plain, At(1));
    EXPECT_EQ(sent.text, QStringLiteral("AT \n"));
    EXPECT_EQ(sent.runs, (std::vector<StyleRun>{{0, 4, echo}}));
    EXPECT_EQ(pipeline.Format("\xD0ok", false, plain, At(2)).text, QString::fromUtf16(u"中ok"));
    // A sent form feed never clears the box; a NUL is dropped as a received one is.
    const ReceiveChunk controls = pipeline.Echo(QByteArray("a\fb\0c", 5), false, plain, At(3));
    EXPECT_FALSE(controls.clearBox);
    EXPECT_EQ(controls.text, QStringLiteral("a\fbc"));
    // A CR held for the LF that may follow it is given at the end, still as sent.
    ReceiveOptions crLf;
    crLf.cr = CrMapping::CrLfOneBreak;
    EXPECT_EQ(pipeline.Echo("x\r", false, crLf, At(4)).text, QStringLiteral("x"));
    EXPECT_EQ(pipeline.Finish().text, QString()) << "nothing of it among the received rest";
    const ReceiveChunk rest = pipeline.FinishEcho();
    EXPECT_EQ(rest.text, QStringLiteral(" "));
    EXPECT_EQ(rest.runs, (std::vector<StyleRun>{{0, 1, echo}}));

    // Lines of what was sent get their timestamps as received lines do.
    ReceiveOptions stamps;
    stamps.timestamps = true;
    const std::int64_t t = Noonish();
    CReceivePipeline stamped;
    EXPECT_EQ(stamped.Format("ab", false, stamps, At(0, t)).text, kStamp + "ab");
    EXPECT_EQ(stamped.Echo("x\n", false, stamps, At(1, t)).text, QStringLiteral("x\n"));
    EXPECT_EQ(stamped.Format("c", false, stamps, At(2, t)).text, kStamp + "c");
    const ReceiveChunk line = stamped.Echo("\ny", false, stamps, At(3, t));
    EXPECT_EQ(line.text, "\n" + kStamp + "y");
    EXPECT_EQ(line.runs, (std::vector<StyleRun>{{0, 1, echo}, {1 + kStamp.size(), 1, echo}}));

    // The hex view shows the values; the lines layout gives them a line of their own after
    // the held line.
    CReceivePipeline hex;
    EXPECT_EQ(hex.Echo("AT", true, plain, At(0)).text, QStringLiteral("41 54 "));
    ReceiveOptions lines;
    lines.hexLayout = HexLayout::Lines16;
    CReceivePipeline hexLines;
    EXPECT_EQ(hexLines.Format("xyz", true, lines, At(0)).text, QString());
    const ReceiveChunk after = hexLines.Echo("A", true, lines, At(1));
    EXPECT_EQ(after.text, FormatHexLine(0, "xyz") + "41 \n");
    EXPECT_EQ(after.runs, (std::vector<StyleRun>{{FormatHexLine(0, "xyz").size(), 3, echo}}));
}

// The thread leaves with bytes still held: each is shown, in the order it came.
TEST(ReceivePipeline, FinishGivesWhatIsHeldInTheOrderItCame) {
    const QString bad(QChar(0xFFFD));
    struct Case {
        const char* name;
        TextEncoding encoding;
        CrMapping cr;
        AnsiMode ansi;
        QByteArray bytes;
        QString shown; // after Format, then Finish
    };
    const Case cases[] = {
        {"a GBK lead byte", TextEncoding::Gbk, CrMapping::Space, AnsiMode::Show, Bytes({'A', 0xC4}),
         QStringLiteral("A") + bad},
        {"a GBK lead byte, then a CR", TextEncoding::Gbk, CrMapping::CrLfOneBreak, AnsiMode::Show,
         Bytes({'A', 0xC4, '\r'}), QStringLiteral("A") + bad + u' '},
        {"an escape, a lead byte", TextEncoding::Gbk, CrMapping::Space, AnsiMode::Remove,
         Bytes({0x1B, '[', '3', 0xC4}), QStringLiteral("\x1b[3") + bad},
        {"UTF-8 cut, then a CR", TextEncoding::Utf8, CrMapping::CrLfOneBreak, AnsiMode::Show,
         Bytes({'A', 0xE4, '\r'}), QStringLiteral("A") + bad + u' '},
    };
    for (const Case& c : cases) {
        CReceivePipeline pipeline;
        ReceiveOptions options;
        options.encoding = c.encoding;
        options.cr = c.cr;
        options.ansi = c.ansi;
        QString shown = pipeline.Format(c.bytes, false, options, At(0)).text;
        shown += pipeline.Finish().text;
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(pipeline.Finish().text, QString()) << c.name << ": given once";
    }

    // The view turned to hex after the lead byte came: its value.
    CReceivePipeline pipeline;
    const ReceiveOptions options;
    EXPECT_EQ(pipeline.Format(Bytes({'A', 0xC4}), false, options, At(0)).text, u"A");
    EXPECT_EQ(pipeline.Finish(true).text, QStringLiteral("C4 "));
}
