/*
 * Checks how a line of text becomes plot values and how text arriving in pieces becomes lines.
 * Show runs one line through ParsePlotLine and renders the result as text, so whole results
 * compare as strings. SplitAll feeds pieces to a splitter its caller owns, so the part held after
 * the last line end can still be examined. The last test joins both stages: a line cut at the
 * length limit must still parse.
 */
#include "plot/PlotLineParser.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace {

// A parsed line as text: "name=value" or "#position=value", NaN as "nan", joined by spaces.
std::string Show(const QString& line) {
    std::vector<PlotValue> values;
    ParsePlotLine(line, values);
    std::string out;
    for (const PlotValue& v : values) {
        if (!out.empty())
            out += ' ';
        out += v.name.isNull() ? "#" + std::to_string(v.position) : v.name.toString().toStdString();
        out += '=';
        // printf may write a NaN as "-nan", so the text is fixed here.
        if (std::isnan(v.value)) {
            out += "nan";
        } else {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%g", double(v.value));
            out += buffer;
        }
    }
    return out;
}

// Positions count unnamed values only, so in "x:1 7" the 7 is #0. A damaged or out-of-range number
// keeps its place as NaN ("12a3,4" puts 4 at #1), while a plain word takes none.
TEST(PlotLineParser, EveryFormatAsATable) {
    const struct {
        const char16_t* line;
        const char* values;
    } cases[] = {
        {u"12.5,3,-7", "#0=12.5 #1=3 #2=-7"},
        {u"1 2\t3;4", "#0=1 #1=2 #2=3 #3=4"},
        {u"1, 2 ;\t 3", "#0=1 #1=2 #2=3"},
        {u"temp:25.1 hum:60", "temp=25.1 hum=60"},
        {u"a=1,b=2;c=3", "a=1 b=2 c=3"},
        {u"temp: 25.1 hum = 60", "temp=25.1 hum=60"},
        {u"x:1 7", "x=1 #0=7"},
        {u"a =1 b= 2 c = 3 =4", "a=1 b=2 c=3 #0=4"},
        {u"1e3 -2.5E-2 +4 .5 5.", "#0=1000 #1=-0.025 #2=4 #3=0.5 #4=5"},
        {u"0x1F 0XfF -0x10", "#0=31 #1=255 #2=-16"},
        {u"12ms 3.3V 25%", "#0=12 #1=3.3 #2=25"},
        {u"nan,1,inf,-INF,NaN", "#0=nan #1=1 #2=nan #3=nan #4=nan"},
        {u"1e400,2,1e39,3", "#0=nan #1=2 #2=nan #3=3"},
        {u"0x123456789ABCDEF0123,4", "#0=nan #1=4"},
        {u"1.2.3,4", "#0=nan #1=4"},
        {u"12a3,4", "#0=nan #1=4"},
        {u"ADC value 512 ok", "#0=512"},
        {u"温度:23.5 湿度=40", "温度=23.5 湿度=40"},
        {u"１２,3", "#0=3"},
        {u"state:on v:1", "v=1"},
        {u"[12:30:05.250] t:1 2", "t=1 #0=2"},
        {u"[2027-01-03T12:30:05.250+08:00] 5,6", "#0=5 #1=6"},
        {u"[+0.250] 5,6", "#0=5 #1=6"},
        {u"hello world", ""},
        {u"", ""},
        {u" , ; ", ""},
        {u"-", ""},
        {u"0x", "#0=0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(QString::fromUtf16(c.line)), c.values)
            << QString::fromUtf16(c.line).toStdString();
}

TEST(PlotLineParser, DecimalsIgnoreTheLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, since a later setlocale call may overwrite the string behind the returned pointer.
    const std::string saved = old ? old : "C";
    // Any comma-decimal locale the machine has; the C locale alone still checks the path.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name))
            break;
    }
    EXPECT_EQ(Show(u"1.5,2,5"_qs), "#0=1.5 #1=2 #2=5");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

std::vector<QString> SplitAll(const QStringList& pieces, CPlotLineSplitter& splitter) {
    std::vector<QString> lines;
    for (const QString& piece : pieces)
        splitter.Feed(piece, [&](QStringView line) { lines.push_back(line.toString()); });
    return lines;
}

// The \r ends a line by itself, so the \n opening the next piece ends an empty one, the u"" in the
// expected list. The empty piece changes nothing, and "5" stays held because no line end follows
// it.
TEST(PlotLineParser, LinesCutByReadsAreJoined) {
    CPlotLineSplitter splitter;
    const std::vector<QString> lines =
        SplitAll({u"12.5,3"_qs, u"4,-7\r"_qs, u"\na:1"_qs, u""_qs, u" b:2\n3\r4\n5"_qs}, splitter);
    EXPECT_EQ(lines,
              (std::vector<QString>{u"12.5,34,-7"_qs, u""_qs, u"a:1 b:2"_qs, u"3"_qs, u"4"_qs}));
    EXPECT_TRUE(splitter.HoldsPart());
    EXPECT_EQ(splitter.TakeHeld(), u"5"_qs);
    EXPECT_FALSE(splitter.HoldsPart());
}

TEST(PlotLineParser, AVeryLongLineKeepsItsStartAndTheNextLine) {
    QString longLine;
    for (int i = 0; i < 100000; ++i)
        longLine += QString::number(i % 10) + u',';
    // Shared by both passes, so the second also shows that the first left nothing behind.
    CPlotLineSplitter splitter;
    // Whole in one read, and in pieces of 1000 characters.
    for (const bool pieces : {false, true}) {
        QStringList feed;
        const QString text = longLine + u"\n1,2\n"_qs;
        if (pieces) {
            // The text has 200,005 characters, so the 201st piece is exactly "\n1,2\n" and the
            // long line's end arrives in a read of its own.
            for (qsizetype i = 0; i < text.size(); i += 1000)
                feed << text.mid(i, 1000);
        } else {
            feed << text;
        }
        const std::vector<QString> lines = SplitAll(feed, splitter);
        // The characters past the limit must not come out as a line of their own.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].size(), CPlotLineSplitter::kMaxLineChars);
        EXPECT_TRUE(longLine.startsWith(lines[0]));
        EXPECT_EQ(lines[1], u"1,2"_qs);
        std::vector<PlotValue> values;
        ASSERT_TRUE(ParsePlotLine(lines[0], values));
        EXPECT_EQ(values[9].value, 9.0f);
    }
}

} // namespace
