/*
 * Tests the built-in sample texts, the random choice among them, the toggle between two fixed
 * pairs, and the help text together with the manual page. Texts that come with a hex form are
 * checked from both sides: GbkHexText() gives the expected hex, and BytesOfHex() turns hex back
 * into bytes for decoding. Line counts are asserted before lines are indexed, so a changed layout
 * stops the test instead of reading past the list.
 */
#include "support/QtPrint.h"

#include "platform/sys/CCodePage.h"
#include "res/Texts.h"
#include "utils/CRuntimeRandom.h"
#include "utils/TestTexts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Reads "B0 A1 " back to two bytes. Empty parts are skipped because the trailing space would
// otherwise add a token that converts to a 00 byte.
QByteArray BytesOfHex(const QString& hex) {
    QByteArray bytes;
    for (const QString& token : hex.split(u' ', Qt::SkipEmptyParts)) {
        bytes.append(static_cast<char>(token.toUInt(nullptr, 16)));
    }
    return bytes;
}

} // namespace

TEST(TestTexts, HexFormOfText) {
    // The Chinese character takes two bytes in GBK, the newline stays a single 0A with no 0D
    // before it, and a space follows the last byte too.
    EXPECT_EQ(GbkHexText(QStringLiteral("啊A\n")), QStringLiteral("B0 A1 41 0A "));
    EXPECT_EQ(GbkHexText(QString()), QString());
}

// Every paragraph is mixed text with inner line breaks, survives the code page unchanged
// (its hex is exactly what a text send emits), and its hex form reads back to it.
TEST(TestTexts, ParagraphsAreWholeGbkText) {
    const QRegularExpression hexForm(QStringLiteral("^([0-9A-F]{2} )+$"));
    int total = 0;
    for (int i = 0; i < kTestParagraphCount; ++i) {
        const RandomTestText t = TestParagraph(i);
        EXPECT_EQ(t.index, i);
        SCOPED_TRACE(i);
        EXPECT_GE(t.text.size(), 44);
        EXPECT_LE(t.text.size(), 401);
        EXPECT_TRUE(t.text.endsWith(u'\n'));
        // The final newline is cut off first, so only an inner line break can satisfy this.
        EXPECT_TRUE(t.text.chopped(1).contains(u'\n'));
        EXPECT_EQ(CCodePage::GbkToUnicode(CCodePage::UnicodeToGbk(t.text)), t.text);
        EXPECT_TRUE(hexForm.match(t.hex).hasMatch());
        EXPECT_EQ(CCodePage::GbkToUnicode(BytesOfHex(t.hex)), t.text);
        total += static_cast<int>(t.text.size());
    }
    EXPECT_GT(total, 7500);
    // The index wraps in both directions: 75 comes round to 0 and -1 to 74, where a plain -1 % 75
    // in C++ would give -1.
    EXPECT_EQ(TestParagraph(75).index, 0);
    EXPECT_EQ(TestParagraph(-1).index, 74);
}

TEST(TestTexts, RandomChoiceFollowsTheRuntimeGenerator) {
    // The picks below depend on this seed and on their order: 41, 18467 and 6334 give the indexes
    // 41, 17 and 34. Another draw from the generator in between would shift them.
    SeedRandom(1);
    // rand() after srand(1) yields 41, 18467, 6334, ...
    EXPECT_EQ(PickRandomTestText().index, 41 % 75);
    EXPECT_EQ(PickRandomTestText().index, 18467 % 75);
    const RandomTestText t = PickRandomTestText();
    EXPECT_EQ(t.index, 6334 % 75);
    EXPECT_EQ(t.hex, GbkHexText(t.text));
}

TEST(TestTexts, ToggleAlternatesTheFixedPairs) {
    CTestTextToggle toggle;
    EXPECT_TRUE(toggle.ShowsEnglish());

    const TestTextPair first = toggle.Toggle();
    EXPECT_FALSE(toggle.ShowsEnglish());
    ASSERT_EQ(first.hex.size(), 256 * 3);
    EXPECT_TRUE(first.hex.startsWith(QStringLiteral("00 01 02 ")));
    EXPECT_TRUE(first.hex.endsWith(QStringLiteral("FE FF ")));
    const QStringList lines = first.text.split(u'\n');
    // 33 starred lines, the empty one at index 17, and the empty part that split() yields after
    // the final newline.
    ASSERT_EQ(lines.size(), 33 + 1 + 1);
    for (int i = 0; i < 34; ++i) {
        if (i == 17) {
            EXPECT_EQ(lines[i], QString()) << "the empty line after the 17th";
        } else {
            EXPECT_TRUE(lines[i].startsWith(u'*')) << i;
        }
    }
    EXPECT_EQ(lines.last(), QString());

    const TestTextPair second = toggle.Toggle();
    EXPECT_TRUE(toggle.ShowsEnglish());
    const QString pattern = QString::fromUtf16(texts::kHexTestPattern);
    EXPECT_EQ(pattern.split(u' ').size(), 80);
    EXPECT_FALSE(pattern.endsWith(u' '));
    // The codes 20 to 7D are 94 bytes of three characters each, 282 in all, and the pattern
    // follows directly. The last of them, 7D, therefore starts at 93 * 3 = 279.
    ASSERT_EQ(second.hex.size(), 94 * 3 + pattern.size());
    EXPECT_TRUE(second.hex.startsWith(QStringLiteral("20 21 ")));
    EXPECT_EQ(second.hex.mid(93 * 3, 3), QStringLiteral("7D "));
    EXPECT_TRUE(second.hex.endsWith(pattern));
    const QStringList english = second.text.split(u'\n');
    ASSERT_EQ(english.size(), 14 + 1);
    EXPECT_EQ(english[0], QStringLiteral("0123456789"));
    EXPECT_EQ(english[1], QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(english[2], QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_EQ(english[11], QStringLiteral(" "));
    EXPECT_GT(english[12].size(), 300);
    EXPECT_GT(english[13].size(), 300);

    EXPECT_EQ(toggle.Toggle().hex, first.hex) << "and round again";
}

TEST(TestTexts, HelpTextLayout) {
    const QString help = HelpText(QStringLiteral("Nivra"));
    ASSERT_TRUE(help.endsWith(u'\n'));
    // Without chopped(1) the final newline would add an empty 78th entry.
    const QStringList lines = help.chopped(1).split(u'\n');
    ASSERT_EQ(lines.size(), 77);
    EXPECT_EQ(lines[0], QStringLiteral("    Nivra串口调试助手帮助说明    "));
    EXPECT_EQ(lines[1], QString(46, u'+'));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("1.")));
    EXPECT_TRUE(lines[13].startsWith(QStringLiteral("11.")));
    EXPECT_EQ(lines[14], QString());
    EXPECT_TRUE(lines[15].contains(QStringLiteral("快捷键列表")));
    // The shortcuts fill indexes 16 to 43, between their heading at 15 and this empty line.
    EXPECT_EQ(lines[44], QString()) << "28 shortcut lines";
    EXPECT_TRUE(lines[45].contains(QStringLiteral("更新说明")));
    EXPECT_TRUE(lines[46].startsWith(QStringLiteral("1.")));
    EXPECT_TRUE(lines[68].startsWith(QStringLiteral("23.")));
    EXPECT_TRUE(lines[69].startsWith(QStringLiteral("....")));
    EXPECT_EQ(lines[70], QStringLiteral("最低配置:装有Qt 6.4的Linux系统"));
    EXPECT_FALSE(help.contains(QStringLiteral("Windows")));
    EXPECT_TRUE(help.contains(QStringLiteral("在状态栏上按鼠标中键")));
}

// The manual page lists every key the help lists, and says what the exit status means.
TEST(TestTexts, TheManualPageHasEveryKeyOfTheHelp) {
    QFile page(QDir::cleanPath(QStringLiteral(NIVRA_TEST_DATA_DIR "/../../docs/nivra.1")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString manual = QString::fromUtf8(page.readAll());
    const QString help = HelpText(QStringLiteral("Nivra"));
    const qsizetype from = help.indexOf(QStringLiteral("快捷键列表"));
    const qsizetype to = help.indexOf(QStringLiteral("更新说明"));
    // indexOf() gives -1 for a missing heading, so both checks must pass before the section
    // between the headings is cut out.
    ASSERT_GT(from, 0);
    ASSERT_GT(to, from);
    // One optional modifier prefix, then a key. The lookahead refuses a capital that begins a
    // longer word, so "Enter" does not yield the key E.
    static const QRegularExpression key(
        QStringLiteral("(?:Ctrl\\+Shift\\+|Alt\\+Shift\\+|Alt\\+|Ctrl\\+|Shift\\+)?"
                       "(?:F[1-9]|Tab|[A-Z])(?![A-Za-z0-9])"));
    QStringList keys;
    for (const QRegularExpressionMatch& m : key.globalMatch(help.mid(from, to - from))) {
        keys << m.captured();
    }
    // Keeps the loop below from passing merely because the pattern found few keys or none.
    EXPECT_GE(keys.size(), 20) << keys.join(' ').toStdString();
    for (const QString& k : keys) {
        EXPECT_TRUE(manual.contains(k)) << k.toStdString() << " is not in the manual page";
    }
    EXPECT_TRUE(manual.contains(QStringLiteral(".SH EXIT STATUS")));
}
