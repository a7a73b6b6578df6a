/*
 * Checks the ASCII and GBK character tables and the clean-up of line breaks in clipboard text. The
 * GBK table arrives as a list of portions: Levels joins them back into the five levels for
 * counting cells, while one test looks at the portion sizes themselves. The plain and the verbose
 * form must hold the same number of cells per level. Expected characters are written out or come
 * from Decode, which uses the program's own code page conversion.
 */
#include "support/QtPrint.h"

#include "platform/sys/CCodePage.h"
#include "utils/ClipboardCleanup.h"
#include "utils/CodeTables.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Gives the character of a two-byte GBK code, such as 0xB0, 0xA1 for 啊. The casts keep the byte's
// bits even where char is signed.
QString Decode(unsigned first, unsigned second) {
    const char bytes[2] = {static_cast<char>(first), static_cast<char>(second)};
    return CCodePage::GbkToUnicode(QByteArrayView(bytes, 2)).left(1);
}

// The table split at the end of each level (a level's last portion ends its last block's
// blank line and the level's own).
std::vector<QString> Levels(const QStringList& portions) {
    // Starts with one open level. Each portion ending in four line breaks closes it and opens the
    // next, so after the last level an empty one is left over, which the pop_back below removes.
    std::vector<QString> levels(1);
    for (const QString& portion : portions) {
        levels.back() += portion;
        if (portion.endsWith(QStringLiteral("\n\n\n\n"))) {
            levels.emplace_back();
        }
    }
    levels.pop_back();
    return levels;
}

} // namespace

TEST(AsciiTable, HeaderRowsAndFooter) {
    const QString table = BuildAsciiTable(false);
    const QStringList lines = table.split(u'\n');
    // Five header lines, 128 rows, the closing rule and the empty piece that split leaves after
    // the final line break: 135.
    ASSERT_EQ(lines.size(), 5 + 128 + 1 + 1); // the text ends with a line break
    EXPECT_EQ(lines[0], QStringLiteral("ASCII TABLE"));
    EXPECT_EQ(lines[1], QStringLiteral("The American Standard Code for Information Interchange"));
    EXPECT_EQ(lines[2], QStringLiteral("................................."));
    EXPECT_EQ(lines[3], QStringLiteral("DEC\tBinary\t\tHEX\tDetail"));
    EXPECT_EQ(lines[4], QStringLiteral("================================="));
    struct Row {
        int code;
        const char* line;
    };
    const Row rows[] = {
        {0, "  0\t00000000\t00\tNUL,\\0,null character"},
        {3, "  3\t00000011\t03\tETX end of text"},
        {10, " 10\t00001010\t0A\tLF,\\n,new line,line feed"},
        {32, " 32\t00100000\t20\tSpace"},
        {33, " 33\t00100001\t21\t!"},
        {34, " 34\t00100010\t22\t\",\\\""},
        {39, " 39\t00100111\t27\t',\\'"},
        {65, " 65\t01000001\t41\tA"},
        {92, " 92\t01011100\t5C\t\\,\\\\"},
        {126, "126\t01111110\t7E\t~"},
        {127, "127\t01111111\t7F\tDEL,delete"},
    };
    for (const Row& row : rows) {
        // Rows follow the five header lines, so the row of code 65 is lines[70] and the closing
        // rule is lines[5 + 128].
        EXPECT_EQ(lines[5 + row.code], QString::fromLatin1(row.line)) << row.code;
    }
    EXPECT_EQ(lines[133], QStringLiteral("================================="));
    EXPECT_EQ(lines[134], QString());
}

TEST(AsciiTable, OneLineVariantHolds96Characters) {
    const QString line = BuildAsciiTable(true);
    // The characters 0x20 to 0x7F and a line break. The index is the code less 0x20, so '~' (0x7E)
    // is at 94.
    ASSERT_EQ(line.size(), 97);
    EXPECT_EQ(line[0], u' ');
    EXPECT_EQ(line[94], u'~');
    EXPECT_EQ(line[95], QChar(0x7F));
    EXPECT_EQ(line[96], u'\n');
}

TEST(GbkTable, PlainCellsPerLevelAndBlocks) {
    const QStringList portions = BuildGbkTable(false);
    const std::vector<QString> levels = Levels(portions);
    ASSERT_EQ(levels.size(), 5u);
    // Cells are lead bytes times second bytes: level 1, A1A1 to A9FE, has 9 * 94 = 846, and level
    // 3, 8140 to A0FE, has 32 * 191 = 6112, with the cell of 7F counted.
    const int expected[] = {846, 6768, 6112, 8245, 194};
    int total = 0;
    for (int l = 0; l < 5; ++l) {
        // In the plain form a cell is a single character, so whatever is not a line break is a
        // cell.
        const int cells = static_cast<int>(levels[l].size() - levels[l].count(u'\n'));
        EXPECT_EQ(cells, expected[l]) << "level " << l + 1;
        total += cells;
    }
    EXPECT_EQ(total, 22165);

    // Level 2 starts with the block of B0: 16 to a line, 94 in all, then an empty line.
    const QStringList lines = levels[1].split(u'\n');
    EXPECT_EQ(lines[0], QStringLiteral("啊阿埃挨哎唉哀皑癌蔼矮艾碍爱隘鞍"));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[i].size(), 16);
    }
    // 94 = 5 * 16 + 14. With the empty line after it the block takes seven lines, so the block of
    // B1 starts at lines[7].
    EXPECT_EQ(lines[5].size(), 14);
    EXPECT_EQ(lines[6], QString());
    // The rest of the line is taken from the line itself, so just its first two cells are
    // compared.
    EXPECT_EQ(lines[7], Decode(0xB1, 0xA1) + Decode(0xB1, 0xA2) + lines[7].mid(2));
    // Level 1 opens with the ideographic space of A1A1; level 3 shows 0x7F as one.
    EXPECT_EQ(levels[0][0], QChar(0x3000));
    // Second bytes start at 0x40, so 0x7F has 63 cells before it, with line breaks after the 16th,
    // 32nd and 48th.
    EXPECT_EQ(levels[2][63 + 3], QChar(0x3000)) << "0x7F is the 64th cell, after 3 breaks";
}

TEST(GbkTable, PortionsFlushAt800Characters) {
    for (const bool verbose : {false, true}) {
        const QStringList portions = BuildGbkTable(verbose);
        int levelEnds = 0;
        for (const QString& portion : portions) {
            // The last portion of a level is flushed at whatever size it has, so the size limits
            // do not apply to it.
            if (portion.endsWith(QStringLiteral("\n\n\n\n"))) {
                ++levelEnds;
                continue;
            }
            // Flushed as soon as an entry (and its line break) brought it to 800.
            EXPECT_GE(portion.size(), 800) << verbose;
            EXPECT_LT(portion.size(), 800 + 12) << verbose;
        }
        EXPECT_EQ(levelEnds, 5) << verbose;
    }
    // Seven 101-character blocks of level 1, then 88 cells and 5 breaks of A8.
    const QStringList plain = BuildGbkTable(false);
    ASSERT_EQ(plain[0].size(), 800);
    // The 88th cell of the block has the second byte 0xA1 + 87 = 0xF8.
    EXPECT_EQ(plain[0].right(1), Decode(0xA8, 0xF8));
}

TEST(GbkTable, VerboseEntriesAndLevelLines) {
    const QStringList portions = BuildGbkTable(true);
    const QString table = portions.join(QString());
    EXPECT_TRUE(table.startsWith(
        QStringLiteral("GBK 汉字内码扩展规范编码表 Chinese Internal Code Specification\n\n"
                       "GBK Level 1:(first byte,second byte)A1A1~A9FE \n"
                       "(A1,A1)[　]　(A1,A2)[、]　(A1,A3)[。]　")));
    EXPECT_TRUE(table.contains(
        QStringLiteral("\nGBK Level 3:(first byte,second byte)8140~A0FE EXCEPT **7F\n")));
    EXPECT_TRUE(table.contains(QStringLiteral("(81,7F)[　]　")));
    EXPECT_TRUE(table.contains(QStringLiteral("(B0,A1)[啊]　")));
    const std::vector<QString> levels = Levels(portions);
    ASSERT_EQ(levels.size(), 5u);
    const int expected[] = {846, 6768, 6112, 8245, 194};
    // The dot takes exactly one character, so an entry whose code decoded to nothing or to two
    // characters would be missing from the count.
    const QRegularExpression entry(
        QStringLiteral("\\(([0-9A-F]{2}),([0-9A-F]{2})\\)\\[.\\]\u3000"));
    for (int l = 0; l < 5; ++l) {
        EXPECT_EQ(static_cast<int>(levels[l].count(entry)), expected[l]) << "level " << l + 1;
    }
    // Eight entries to a line.
    const QStringList lines = levels[1].split(u'\n');
    EXPECT_EQ(lines[0].count(entry), 0); // the level line
    EXPECT_EQ(lines[1].count(entry), 8);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("(B0,A1)[啊]　(B0,A2)[阿]　")));
}

TEST(ClipboardCleanup, CollapsesOrJoinsLineBreaks) {
    struct Case {
        const char* name;
        QString in;
        QString collapsed;
        QString joined;
    };
    // Both "\r\n" and a bare "\n" count as breaks, and of a run the first one stays in its own
    // form. Joining goes on until no break is left: in "x\r\r\n\ny", taking out "\r\n" puts the
    // first "\r" before the last "\n", and that new pair goes as well, giving "xy".
    const Case cases[] = {
        {"three blank lines", "one\r\n\r\n\r\n\r\ntwo", "one\r\ntwo", "onetwo"},
        {"no line break", "plain text", "plain text", "plain text"},
        {"single breaks stay", "a\r\nb\r\nc", "a\r\nb\r\nc", "abc"},
        {"text copied on Linux", "a\n\n\nb\n", "a\nb\n", "ab"},
        {"mixed breaks", "a\r\n\nb", "a\r\nb", "ab"},
        {"trailing blank lines", "a\r\n\r\n", "a\r\n", "a"},
        {"a CR brought next to a LF by a removal", "x\r\r\n\ny", "x\r\r\ny", "xy"},
        {"lone CRs are not breaks", "a\r\rb", "a\r\rb", "a\r\rb"},
        {"empty", "", "", ""},
    };
    for (const Case& c : cases) {
        const ClipboardCleanup collapsed = CleanClipboardText(c.in, false);
        EXPECT_EQ(collapsed.text, c.collapsed) << c.name;
        // The flag must be set exactly when the text differs, so text without surplus breaks has
        // to report no change.
        EXPECT_EQ(collapsed.changed, c.collapsed != c.in) << c.name;
        const ClipboardCleanup joined = CleanClipboardText(c.in, true);
        EXPECT_EQ(joined.text, c.joined) << c.name;
        EXPECT_EQ(joined.changed, c.joined != c.in) << c.name;
    }
}
