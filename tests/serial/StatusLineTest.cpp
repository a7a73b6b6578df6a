/*
 * Checks the status text, the port lines and list, and the colours against expected values written
 * out in full. Inputs start from one common open port and are varied by case, and tables of cases
 * drive the loops. The text from BuildStatusText goes on to WriteStatusLine together with a pair
 * of colours, and a recording box then shows what was written and which character ranges were
 * formatted.
 */
#include "serial/StatusLine.h"

#include "support/CRecordingTextBox.h"
#include "utils/CRuntimeRandom.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

namespace {

QString U(const char16_t* text) {
    return QString::fromUtf16(text);
}

StatusLineInput OpenCom5() {
    StatusLineInput in;
    in.portOpen = true;
    in.position = 3;
    in.portCount = 3;
    in.portText = QStringLiteral("USB-SERIAL CH340 (COM5)");
    in.baudRate = 115200;
    in.dataBits = 8;
    in.stopBitsLabel = QStringLiteral("1");
    in.parityLabel = QStringLiteral("None");
    return in;
}

} // namespace

TEST(StatusLine, Texts) {
    StatusLineInput custom = OpenCom5();
    custom.customRate = true;
    custom.baudRate = 250000;
    custom.dataBits = 7;
    custom.stopBitsLabel = QStringLiteral("1.5");
    custom.parityLabel = QStringLiteral("Even");

    // The open flag, position and port count stay at their defaults, which the expected text shows
    // as a hollow star and [0/0].
    StatusLineInput vanished;
    vanished.portText = VanishedPortText(QStringLiteral("COM100"));
    vanished.baudRate = 115200;
    vanished.dataBits = 8;
    vanished.stopBitsLabel = QStringLiteral("1");
    vanished.parityLabel = QStringLiteral("None");

    // Outside text is never read as a format.
    StatusLineInput odd = OpenCom5();
    // With chained QString::arg calls, values filled in later would land in the %1 and %2 of this
    // name, so the expected text repeats the name unchanged.
    odd.portText = QStringLiteral("Odd %2 %s %% (%1)");

    // The brackets of a custom rate take the place of two spaces: ": 115200  " and ":[250000] "
    // are equally wide, so the fields behind the rate do not shift.
    const struct Case {
        const char* name;
        StatusLineInput input;
        QString text;
    } cases[] = {
        {"open, listed", OpenCom5(),
         U(u"\u2605[3/3]USB-SERIAL CH340 (COM5) \n\u25c7\u6ce2\u7279\u7387: 115200  "
           u"\u25c7\u6570\u636e\u4f4d: 8 \u25c7\u505c\u6b62\u4f4d: 1 \u25c7\u6821\u9a8c: None")},
        {"custom rate in brackets", custom,
         U(u"\u2605[3/3]USB-SERIAL CH340 (COM5) \n\u25c7\u6ce2\u7279\u7387:[250000] "
           u"\u25c7\u6570\u636e\u4f4d: 7 \u25c7\u505c\u6b62\u4f4d: 1.5 \u25c7\u6821\u9a8c: Even")},
        {"closed, vanished", vanished,
         U(u"\u2606[0/0]\u7aef\u53e3COM100\u5df2\u795e\u79d8\u6d88\u5931! \n"
           u"\u25c7\u6ce2\u7279\u7387: 115200  \u25c7\u6570\u636e\u4f4d: 8 "
           u"\u25c7\u505c\u6b62\u4f4d: 1 \u25c7\u6821\u9a8c: None")},
        {"format characters in a name", odd,
         U(u"\u2605[3/3]Odd %2 %s %% (%1) \n\u25c7\u6ce2\u7279\u7387: 115200  "
           u"\u25c7\u6570\u636e\u4f4d: 8 \u25c7\u505c\u6b62\u4f4d: 1 \u25c7\u6821\u9a8c: None")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuildStatusText(c.input), c.text) << c.name;
    }

    EXPECT_EQ(PortArrivedLine(QStringLiteral("/tmp/p/a%1")),
              U(u">>>\u53d1\u73b0[/tmp/p/a%1]<<<\n"));
    EXPECT_EQ(PortRemovedLine(QStringLiteral("COM5")), U(u">>>[COM5]\u6d88\u5931<<<\n"));
}

TEST(StatusLine, ColoursInSinglePrecision) {
    // Fractions are cut, not rounded. For hue 220 and lightness 44 the strongest channel is 0.88 *
    // 255 = 224.4, giving 224, and the middle one is a third of that, 74.8, giving 74. Hue 64 at
    // lightness 25 comes to exactly 119 on paper, yet the table holds 118.
    const struct Case {
        int hue, lightness;
        COLORREF colour;
    } cases[] = {
        {107, 16, Rgb(17, 81, 0)},
        {220, 44, Rgb(0, 74, 224)},
        {0, 42, Rgb(214, 0, 0)},
        {330, 17, Rgb(86, 0, 43)},
        {277, 38, Rgb(119, 0, 193)},
        // Where double precision would give one less or more.
        {60, 30, Rgb(153, 153, 0)},
        {60, 10, Rgb(51, 51, 0)},
        {64, 25, Rgb(118, 127, 0)},
        {20, 30, Rgb(153, 51, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HslToColour(c.hue, 100, c.lightness), c.colour) << c.hue << "," << c.lightness;
    }
    // Full lightness and no saturation are the clamped extremes.
    EXPECT_EQ(HslToColour(0, 0, 100), Rgb(255, 255, 255));
    EXPECT_EQ(HslToColour(123, 0, 0), Rgb(0, 0, 0));
}

TEST(StatusLine, ColoursFromKnownSeeds) {
    const struct Case {
        std::uint32_t seed;
        StatusColours colours;
    } cases[] = {
        {1, {Rgb(17, 81, 0), Rgb(0, 74, 224)}},
        {0, {Rgb(0, 66, 43), Rgb(119, 0, 193)}},
        {12345, {Rgb(104, 173, 0), Rgb(0, 51, 38)}},
        {0xDEADBEEF, {Rgb(214, 0, 0), Rgb(86, 0, 43)}},
    };
    for (const auto& c : cases) {
        CRuntimeRandom random(c.seed);
        EXPECT_EQ(DrawStatusColours(random), c.colours) << c.seed;
        // The overload without a generator draws from shared state, so it is seeded right before
        // the draw; another draw in between would shift the result. Both ways must give the same
        // pair in the same order.
        SeedRandom(c.seed);
        EXPECT_EQ(DrawStatusColours(), c.colours) << c.seed;
    }
}

TEST(StatusLine, WritesAndColoursBothLines) {
    CRecordingTextBox box;
    box.SetText(QStringLiteral("previous\ncontent"));
    // Drops the record of the set-up call, so that the formats checked below come from
    // WriteStatusLine alone. The old content stays in the box and must be replaced, not added to.
    box.ClearCalls();
    const QString text = BuildStatusText(OpenCom5());
    const StatusColours colours = {Rgb(1, 2, 3), Rgb(4, 5, 6)};
    WriteStatusLine(box, text, colours);

    QString expected = text;
    // The box gives a line break back as a carriage return. That is one character for one, so
    // offsets found in the text hold for the box too.
    expected.replace(u'\n', u'\r');
    EXPECT_EQ(box.GetText(), expected);
    const auto formats = box.FormatCalls();
    ASSERT_EQ(formats.size(), 2u);
    const int split = static_cast<int>(text.indexOf(u'\n'));
    // The first range ends at the break and the second starts one past it, so the break itself
    // belongs to neither.
    EXPECT_EQ(formats[0].range.start, 0);
    EXPECT_EQ(formats[0].range.end, split);
    EXPECT_EQ(formats[1].range.start, split + 1);
    EXPECT_EQ(formats[1].range.end, static_cast<int>(text.size()));
    for (int j = 0; j < 2; ++j) {
        const CharFormat& f = formats[static_cast<std::size_t>(j)].format;
        EXPECT_EQ(f.textColour, colours[static_cast<std::size_t>(j)]);
        // A twip is a twentieth of a point, so 180 means 9 points.
        EXPECT_EQ(f.heightTwips, 180);
        ASSERT_TRUE(f.faces.has_value());
        EXPECT_EQ(f.faces->value(0), QStringLiteral("BatangChe"));
    }
}

TEST(StatusLine, PortList) {
    const QString header = U(u"...............\u4e32\u53e3\u5217\u8868..............\n");
    const QString footer =
        U(u"...........\u6309F1\u67e5\u770b\u66f4\u591a\u5e2e\u52a9...........\n");
    const struct Case {
        const char* name;
        QStringList names;
        QString shown;
    } cases[] = {
        {"none", {}, header + U(u"\u672a\u53d1\u73b0\u4e32\u53e3!\n") + footer},
        {"two",
         {QStringLiteral("Bluetooth Serial (COM12)"), QStringLiteral("X %1 (COM5)")},
         header + "1.Bluetooth Serial (COM12) \n2.X %1 (COM5) \n" + footer},
    };
    for (const auto& c : cases) {
        CRecordingTextBox box;
        WritePortList(box, c.names);
        QString expected = c.shown;
        expected.replace(u'\n', u'\r');
        EXPECT_EQ(box.GetText(), expected) << c.name;
        const QStringList calls = box.Calls();
        // Guards the index size - 2 below. The scroll has to follow the last append, or the end of
        // the list could stay out of view.
        ASSERT_GE(calls.size(), 2);
        EXPECT_TRUE(calls[calls.size() - 2].startsWith(QStringLiteral("AppendText("))) << c.name;
        EXPECT_EQ(calls.back(), QStringLiteral("Scroll(Bottom)")) << c.name;
    }
}

// A port named with controls (an entry of the virtual-port directory may be named anything)
// never reaches the box as a sequence.
TEST(StatusLine, PortNamesShowTheirControlsEscaped) {
    const QString hostile = QString::fromUtf16(u"/tmp/ports/a\x1b[2J\u202ex");
    const QString shown = QStringLiteral("/tmp/ports/a\\x1b[2J\\u202ex");
    for (const QString& line : {PortArrivedLine(hostile), PortRemovedLine(hostile),
                                VanishedPortText(hostile), PortListEntry(1, hostile)}) {
        // Finding the escaped name would not rule out a raw control elsewhere in the line, so the
        // raw characters are looked for as well.
        EXPECT_TRUE(line.contains(shown)) << line.toStdString();
        EXPECT_FALSE(line.contains(QChar(0x1b)));
        EXPECT_FALSE(line.contains(QChar(0x202e)));
    }
}
