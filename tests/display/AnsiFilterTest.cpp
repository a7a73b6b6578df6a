#include "display/AnsiFilter.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

namespace {

const QString kEsc = QStringLiteral("\x1b");

// "~" stands for ESC, which keeps the sequences readable and stops a hex escape from swallowing
// the digits after it. A real tilde cannot be written this way.
QString E(const char* text) {
    QString s = QString::fromLatin1(text);
    s.replace(u'~', QChar(0x1B));
    return s;
}

StyledText FilterAll(const QStringList& pieces, AnsiMode mode) {
    CAnsiFilter filter;
    StyledText all;
    for (const QString& piece : pieces) {
        StyledText out = filter.Filter(piece, mode);
        for (StyleRun run : out.runs) {
            // Run positions count from the start of their piece, so they are shifted by the text
            // gathered so far, which must happen before the piece is appended. After three
            // characters, a run at 1 lands at 4.
            AddRun(all.runs, all.text.size() + run.start, run.length, run.style);
        }
        all.text += out.text;
    }
    return all;
}

TextStyle Fg(int n) {
    TextStyle s;
    s.foreground = AnsiPaletteColour(n);
    return s;
}

} // namespace

TEST(AnsiFilter, RemovesAndShowsAsTheModeSays) {
    struct Case {
        const char* name;
        QStringList pieces;
        QString removed; // Remove and Apply give the same text
    };
    const Case cases[] = {
        {"plain", {"abc"}, "abc"},
        {"sgr", {E("~[32mOK~[0m done")}, "OK done"},
        {"cursor and erase", {E("a~[2J~[1;1Hb~[?25l~[K")}, "ab"},
        {"osc title by BEL", {E("~]0;title\x07x")}, "x"},
        {"osc title by ST", {E("~]2;t~\\y")}, "y"},
        {"dcs", {E("~Pq#0~\\z")}, "z"},
        {"two-character escapes", {E("~7~=k~8~(B")}, "k"},
        {"split in every part", {E("a~"), "[3", "1", "m", "b"}, "ab"},
        {"split osc", {E("~]0;ti"), "tle", QString(QChar(7)) + "c"}, "c"},
        {"split string end", {E("~]0;t~"), "\\d"}, "d"},
        // Ill-formed sequences are shown as they came and filtering goes on after them.
        {"control inside a sequence", {E("~[3\n1mx")}, E("~[3\n1mx")},
        {"not a sequence", {E("~\x01q")}, E("~\x01q")},
        // A sequence cut short by a new escape is dropped and the new one runs.
        {"nested escape", {E("~[1~[32mg")}, "g"},
        {"escape inside osc", {E("~]0;ab~[31mr")}, "r"},
        {"osc cut by a colour", {E("A~]0;title~[31mRED")}, "ARED"},
        {"escape after escape", {E("~~[1mb~(~7c")}, "bc"},
        {"escape cut across reads", {E("~]0;ab~"), E("[1"), E("~[0mx")}, "x"},
        // A line break ends a string sequence; the lines after it are shown.
        {"osc cut by a reset", {E("~]0;tit\r\nU-Boot 2024\r\n")}, "\r\nU-Boot 2024\r\n"},
        {"dcs cut by LF across reads", {E("~Pq#0;"), "2\nboot"}, "\nboot"},
        {"string escape then break", {E("~]0;t~"), "\rok"}, "\rok"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterAll(c.pieces, AnsiMode::Remove).text, c.removed) << c.name;
        EXPECT_EQ(FilterAll(c.pieces, AnsiMode::Apply).text, c.removed) << c.name;
        EXPECT_EQ(FilterAll(c.pieces, AnsiMode::Show).text, c.pieces.join(QString())) << c.name;
    }
}

TEST(AnsiFilter, AppliesSgrColoursBoldAndReset) {
    // 22 ends bold and 39 drops the red, so "b" has only its blue background. 92 is the bright
    // range, palette entry 10. The background for "y" is added to the foreground of "x", and the
    // bare "~[m" resets, so "." gets no run.
    const StyledText out =
        FilterAll({E("n~[31mr~[1mR~[22m~[39m~[44mb~[0m~[92mg~[38;5;196mx~[48;2;1;2;3my~[m.")},
                  AnsiMode::Apply);
    EXPECT_EQ(out.text, QStringLiteral("nrRbgxy."));
    TextStyle boldRed = Fg(1);
    boldRed.bold = true;
    TextStyle blueBack;
    blueBack.background = AnsiPaletteColour(4);
    TextStyle x;
    x.foreground = AnsiPaletteColour(196);
    TextStyle y = x;
    y.background = Rgb(1, 2, 3);
    const std::vector<StyleRun> expected = {
        {1, 1, Fg(1)}, {2, 1, boldRed}, {3, 1, blueBack}, {4, 1, Fg(10)}, {5, 1, x}, {6, 1, y},
    };
    EXPECT_EQ(out.runs, expected);
    // In the 256-colour cube 196 - 16 = 180 = 5 * 36, which is full red with no green or blue. 232
    // is the first grey step.
    EXPECT_EQ(AnsiPaletteColour(196), Rgb(255, 0, 0));
    EXPECT_EQ(AnsiPaletteColour(232), Rgb(8, 8, 8));

    // The style lasts across reads, and colon forms work too.
    CAnsiFilter filter;
    // This call yields no text; the colour has to wait in the filter for the next one. The empty
    // field before 10 is not taken for the red value.
    filter.Filter(E("~[38:2::10:20:30m"), AnsiMode::Apply);
    const StyledText next = filter.Filter(QStringLiteral("ab"), AnsiMode::Apply);
    ASSERT_EQ(next.runs.size(), 1u);
    EXPECT_EQ(next.runs[0].style.foreground, Rgb(10, 20, 30));
    EXPECT_EQ(next.runs[0].length, 2);
    // Remove never makes runs, whatever the style.
    EXPECT_TRUE(filter.Filter(QStringLiteral("c"), AnsiMode::Remove).runs.empty());
}

TEST(AnsiFilter, HostileSequencesStayBoundedAndLoseNothing) {
    // A megabyte-long OSC, a control sequence that never ends, and a thousand nested
    // escapes: what is held never passes the bounds, every character of what was not a
    // well-formed sequence comes out, and each escape cut short by the next one is dropped.
    CAnsiFilter filter;
    qsizetype shown = 0;
    const QString longOsc = E("~]0;") + QString(1 << 20, QChar(u'a'));
    for (qsizetype at = 0; at < longOsc.size(); at += 1024) {
        shown += filter.Filter(QStringView(longOsc).mid(at, 1024), AnsiMode::Remove).text.size();
        ASSERT_LE(filter.HeldSize(), CAnsiFilter::kMaxStringSequence);
    }
    EXPECT_EQ(shown + filter.HeldSize(), longOsc.size());
    filter.Filter(QString(QChar(7)), AnsiMode::Remove);
    EXPECT_EQ(filter.HeldSize(), 0);

    const QString endless = E("~[") + QString(100000, QChar(u'1'));
    const StyledText a = filter.Filter(endless, AnsiMode::Apply);
    EXPECT_LE(filter.HeldSize(), CAnsiFilter::kMaxControlSequence);
    EXPECT_EQ(a.text.size() + filter.HeldSize(), endless.size());

    CAnsiFilter nested;
    QString many;
    for (int i = 0; i < 1000; ++i) {
        many += E("~[");
    }
    many += QStringLiteral("0mq");
    const StyledText b = nested.Filter(many, AnsiMode::Remove);
    EXPECT_EQ(b.text, QStringLiteral("q"));
    EXPECT_EQ(nested.HeldSize(), 0);
}

TEST(AnsiFilter, ShowingAgainGivesBackWhatWasHeld) {
    CAnsiFilter filter;
    EXPECT_EQ(filter.Filter(E("x~[3"), AnsiMode::Remove).text, QStringLiteral("x"));
    // The held "~[3" comes out ahead of the new piece, so changing the mode in the middle of a
    // sequence loses nothing.
    EXPECT_EQ(filter.Filter(QStringLiteral("1my"), AnsiMode::Show).text, E("~[31my"));
    EXPECT_EQ(filter.HeldSize(), 0);
}
