// Wrapping by cached advances against Qt's own layout of the same text, face and width.
#include "platform/ui/CTextLayout.h"

#include "support/TextSamples.h"
#include <QFontMetricsF>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <random>

namespace {

using samples::BoxFont;
const auto Hex = samples::RandomHex;

// Gives the starts of all lines but the first, the same form as CLineWrapper::Breaks, so the two
// vectors compare directly.
std::vector<qsizetype> QtBreaks(const QString& text, const QFont& font, qreal width) {
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaks between words where it can, and inside a word only when the word alone is too wide
    // for the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<qsizetype> breaks;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text the line takes, so it must be set before createLine is
        // called for the next one, which starts where this one ends.
        line.setLineWidth(width);
        if (line.textStart() > 0) {
            breaks.push_back(line.textStart());
        }
    }
    layout.endLayout();
    return breaks;
}

// Unlike the words of the document test, these hold no tabs or line breaks: the wrapper is given a
// single paragraph.
QString Mixed(int chars, unsigned seed) {
    std::mt19937 rng(seed);
    const QStringList words{"abc",
                            "0123456789",
                            u"中文字符"_qs,
                            "x",
                            "averyveryverylongwordwithoutanybreakopportunityatall",
                            "  ",
                            u"é"_qs};
    QString out;
    while (out.size() < chars) {
        out += words[rng() % words.size()] + (rng() % 3 ? " " : "");
    }
    return out;
}

struct Case {
    const char* name;
    QString text;
};

TEST(TextLayout, MatchesQtAtEveryWidth) {
    const QFont font = BoxFont();
    CCharAdvances advances(font);
    const Case cases[] = {
        {"hex", Hex(3000, 1)},
        {"hexOdd", Hex(3001, 2)},
        {"mixed", Mixed(4000, 3)},
        {"mixedOther", Mixed(4000, 4)},
        {"cjk", QString::fromUtf16(u"中文字符串测试，这是一个很长的句子。").repeated(40)},
        {"longWord", QString(500, 'w')},
        {"spaces", "a" + QString(300, ' ') + "b  c"},
    };
    for (const Case& c : cases) {
        for (const qreal width : {97.0, 120.0, 333.0, 350.0, 433.0, 800.0}) {
            // The wrapper counts in 64ths of a pixel: 97 px becomes 6208. The widths are whole
            // pixels, so the cast loses nothing.
            const CLineWrapper wrapper(advances, static_cast<std::int32_t>(width * 64));
            EXPECT_EQ(wrapper.Breaks(c.text), QtBreaks(c.text, font, width))
                << c.name << " at " << width << " px";
        }
    }
}

// A character the first faces lack or draw blank comes from a face that draws it, and its
// width is that face's.
TEST(TextLayout, FallbackPerCharacter) {
    CCharAdvances advances(BoxFont());
    ASSERT_FALSE(advances.Faces().empty());
    // Face gives an index into Faces(), so a larger number means a face later in the list.
    const int latin = advances.Face(U'A');
    const int cjk = advances.Face(U'中');
    const int celsius = advances.Face(U'\u2103');
    EXPECT_GE(latin, 0);
    EXPECT_GT(cjk, latin) << "the CJK face comes after the Latin one";
    // Asserted, not just expected, because the index is used on Faces() below.
    ASSERT_GE(celsius, 0) << "a listed face draws ℃";
    EXPECT_NE(celsius, cjk) << "the CJK face draws ℃ blank";
    EXPECT_GT(advances.Advance(U'中'), advances.Advance(U'A')) << "CJK is wider";
    const QFont& face = advances.Faces()[static_cast<size_t>(celsius)];
    // The advance is the face's own width rounded to the nearest 64th of a pixel; a width of 14.5
    // px would be 928.
    EXPECT_EQ(advances.Advance(U'\u2103'),
              qRound(QFontMetricsF(face).horizontalAdvance(QStringLiteral("\u2103")) * 64));
}

} // namespace

// The one advance rule: a tab runs to the next stop from wherever the pen is, a surrogate pair
// is one character of its code point, a lone half is a character of its own.
TEST(TextLayout, AdvanceAtPenRule) {
    CCharAdvances advances(BoxFont());
    constexpr std::int32_t kTab = 80 * 64;
    QString text = u"\ta\U0001F600"_qs;
    text += QChar(0xD800); // a lone half
    text += u'b';
    int units = 0;
    EXPECT_EQ(AdvanceAtPen(advances, kTab, text, 0, 0, units), kTab);
    EXPECT_EQ(units, 1);
    EXPECT_EQ(AdvanceAtPen(advances, kTab, text, 0, 100, units), kTab - 100);
    EXPECT_EQ(AdvanceAtPen(advances, kTab, text, 0, kTab, units), kTab);
    EXPECT_EQ(AdvanceAtPen(advances, kTab, text, 1, 7, units), advances.Advance(u'a'));
    EXPECT_EQ(AdvanceAtPen(advances, kTab, text, 2, 0, units), advances.Advance(U'\U0001F600'));
    EXPECT_EQ(units, 2);
    EXPECT_EQ(AdvanceAtPen(advances, kTab, text, 4, 0, units), advances.Advance(0xD800));
    EXPECT_EQ(units, 1);
}
