/*
 * Gives the same text to a box and to a plain QPlainTextEdit, then requires both to have the same
 * display lines. The plain widget's layout is the expected answer: LinesOf reads it and
 * ExpectSameLines compares it with the box's line queries. The text comes from seeded generators,
 * so a failure can be repeated. The three suites check text and lines after appends and a resize,
 * line counts kept during appends, and edits that move or re-wrap later text. The comparison holds
 * only while both widgets share font, wrap mode, width and scroll bar policy.
 */
#include "platform/ui/CTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <random>

namespace {

// Bytes as the receive box shows them in number mode: "%02X " without line breaks.
QString HexText(int chars, unsigned seed) {
    // The output of std::mt19937 is fixed by the standard, so a seed gives the same bytes on each
    // platform.
    std::mt19937 rng(seed);
    QString out;
    // The loop adds three characters at a time and can overshoot by two, for example from chars -
    // 1 to chars + 2. The truncation may cut a byte short: 4097 characters are 1365 whole groups
    // and two digits.
    out.reserve(chars + 3);
    while (out.size() < chars) {
        out += QString::asprintf("%02X ", static_cast<unsigned>(rng() & 0xFF));
    }
    out.truncate(chars);
    return out;
}

// Lines of mixed width with Chinese text, long words, runs of blanks and a CR LF now and then
// (no slashes or digits: where Qt breaks around those the box does not follow it).
QString MixedText(int chars, unsigned seed) {
    std::mt19937 rng(seed);
    const QStringList words{
        "abc", "abcdefghij",      u"中文字符"_qs,
        "x",   "www.example.org", "averyveryverylongwordwithoutanybreakopportunityatall",
        "  "};
    QString out;
    while (out.size() < chars) {
        // Of the 40 values, 0 gives a CR LF and 1 a lone LF; the other 38 add a word and a blank,
        // so a paragraph averages about 19 words.
        const unsigned r = rng() % 40;
        if (r == 0) {
            out += "\r\n";
        } else if (r == 1) {
            out += '\n';
        } else {
            out += words[rng() % words.size()] + ' ';
        }
    }
    out.truncate(chars);
    // Truncating can cut a surrogate pair in half, and a high surrogate alone is not a valid
    // character.
    if (!out.isEmpty() && out.back().isHighSurrogate()) {
        out.chop(1);
    }
    return out;
}

// The same text in a plain widget that never splits: the display lines a box must match.
struct ReferenceLines {
    QList<int> starts;
    QList<int> lengths;
};

ReferenceLines LinesOf(QPlainTextEdit& plain) {
    ReferenceLines ref;
    for (QTextBlock b = plain.document()->firstBlock(); b.isValid(); b = b.next()) {
        // Called for its side effect: the plain layout lays out blocks lazily, and a block not yet
        // laid out has no lines to count.
        plain.document()->documentLayout()->blockBoundingRect(b);
        for (int k = 0; k < b.layout()->lineCount(); ++k) {
            // textStart counts from the start of the block, so the block's position is added: line
            // start 40 in a block at 100 is document position 140.
            ref.starts << b.position() + b.layout()->lineAt(k).textStart();
            ref.lengths << b.layout()->lineAt(k).textLength();
        }
    }
    return ref;
}

// The text as the box reports it, with each break as one '\r'. This keeps its indexes equal to the
// plain document's positions, where a block separator also takes one position. CR LF must be
// replaced first, or it would turn into two breaks.
QString Logical(const QString& text) {
    QString out = text;
    out.replace("\r\n", "\r");
    out.replace('\n', '\r');
    return out;
}

// The ASSERT macros return only from this function, so a caller goes on after a mismatch.
void ExpectSameLines(CTextBox& box, QPlainTextEdit& plain, const QString& logical) {
    const ReferenceLines ref = LinesOf(plain);
    // Empty text still counts as one line, because a QTextDocument has at least one block and that
    // block has a line of length 0.
    ASSERT_EQ(box.GetLineCount(), ref.starts.size());
    for (int i = 0; i < ref.starts.size(); ++i) {
        ASSERT_EQ(box.LineIndex(i), ref.starts[i]) << "line " << i;
        ASSERT_EQ(box.LineLength(ref.starts[i]), ref.lengths[i]) << "line " << i;
        ASSERT_EQ(box.GetLine(i), logical.mid(ref.starts[i], ref.lengths[i])) << "line " << i;
        ASSERT_EQ(box.LineFromChar(ref.starts[i]), i) << "line " << i;
    }
    // Lines are numbered from 0, so the line count itself is the first index past the end.
    EXPECT_EQ(box.LineIndex(static_cast<int>(ref.starts.size())), -1);
}

// One input: the text length in characters, the widget width in pixels, and whether HexText or
// MixedText makes the text. The name becomes part of the test's name.
struct Case {
    const char* name;
    int chars;
    int width;
    bool hex;
};

class TextBoxLayout : public ::testing::TestWithParam<Case> {};

// Every index, text and display line exactly as a plain widget of the same width has them.
TEST_P(TextBoxLayout, MatchesUnsplitWidget) {
    const Case& tc = GetParam();
    const QString text = tc.hex ? HexText(tc.chars, 7) : MixedText(tc.chars, 11);
    const QString logical = Logical(text);

    CTextBox box;
    box.resize(tc.width, 200);
    box.show();
    QPlainTextEdit plain;
    plain.setFont(box.font());
    plain.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    plain.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the bar on in both widgets from the start, the room for text does not shrink when the
    // text outgrows the view, which would change the wrapping.
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    plain.resize(tc.width, 200);
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));

    // Append in uneven pieces, as reads arrive.
    std::mt19937 rng(3);
    for (qsizetype at = 0; at < text.size();) {
        qsizetype n = std::min<qsizetype>(text.size() - at, 1 + rng() % 3500);
        // A piece is made one longer rather than end between the halves of a surrogate pair or of
        // a CR LF. A '\r' that ends the whole text is left alone, since ++n would then run past
        // the end.
        if (text[at + n - 1].isHighSurrogate() ||
            (text[at + n - 1] == '\r' && at + n < text.size()))
            ++n;
        box.AppendText(text.mid(at, n), true);
        at += n;
    }
    QTextCursor pc(plain.document());
    pc.insertText(QString(text).replace("\r\n", "\n"));
    QApplication::processEvents();
    box.FinishReflow();

    ASSERT_EQ(box.GetTextLength(), logical.size());
    ASSERT_EQ(box.GetText(), logical);
    // Empty text is skipped because rng() % 0 is undefined.
    for (int i = 0; i < 40 && !logical.isEmpty(); ++i) {
        const int a = static_cast<int>(rng() % logical.size());
        // The end may lie up to 5999 past the start and so beyond the text, and must then be cut
        // to its length: in 4095 characters, 4000..5000 gives 4000..4095.
        const int b = a + static_cast<int>(rng() % 6000);
        ASSERT_EQ(box.GetTextRange(a, b), logical.mid(a, b - a)) << a << ".." << b;
        box.SetSel(a, b);
        const TextRange sel = box.GetSel();
        ASSERT_EQ(sel.start, a);
        ASSERT_EQ(sel.end, std::min<int>(b, logical.size()));
    }
    ExpectSameLines(box, plain, logical);

    // A narrower box re-flows; the lines follow the new width.
    box.resize(tc.width * 2 / 3, 200);
    plain.resize(tc.width * 2 / 3, 200);
    QApplication::processEvents();
    box.FinishReflow();
    ASSERT_EQ(box.GetText(), logical);
    ExpectSameLines(box, plain, logical);
}

// The lengths 4095, 4096 and 4097 test both sides of that size, and 0 and 1 the smallest texts.
INSTANTIATE_TEST_SUITE_P(
    SizesAndWidths, TextBoxLayout,
    ::testing::Values(Case{"empty", 0, 300, true}, Case{"one", 1, 300, true},
                      Case{"short", 4095, 300, true}, Case{"medium", 4096, 300, true},
                      Case{"longer", 4097, 300, true}, Case{"hexNarrow", 30000, 97, true},
                      Case{"hexWide", 60000, 900, true}, Case{"hexOdd", 45001, 433, true},
                      Case{"mixed", 40000, 350, false}, Case{"mixedNarrow", 20000, 120, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

class TextBoxSplitCounts : public ::testing::TestWithParam<Case> {};

// Appends keep the display-line counts as they go, in uneven pieces; the counts must be the
// ones a fresh layout gives, and the scroll range built from them a plain widget's.
TEST_P(TextBoxSplitCounts, MatchFreshLayout) {
    const Case& tc = GetParam();
    const QString text = tc.hex ? HexText(tc.chars, 5) : MixedText(tc.chars, 9);

    CTextBox box;
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box.resize(tc.width, 200);
    box.show();
    QPlainTextEdit plain;
    plain.setFont(box.font());
    plain.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    plain.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    plain.resize(tc.width, 200);
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QApplication::processEvents(); // the box knows its width before the first split

    std::mt19937 rng(8);
    for (qsizetype at = 0; at < text.size();) {
        qsizetype n = std::min<qsizetype>(text.size() - at, 1 + rng() % 5000);
        if (text[at + n - 1].isHighSurrogate() ||
            (text[at + n - 1] == '\r' && at + n < text.size()))
            ++n;
        box.AppendText(text.mid(at, n), true);
        at += n;
    }
    QTextCursor pc(plain.document());
    pc.insertText(QString(text).replace("\r\n", "\n"));
    QApplication::processEvents();

    const int plainLines = LinesOf(plain).starts.size();
    // FinishReflow is not called in this test, so a count still outstanding would show here.
    EXPECT_FALSE(box.IsReflowPending()) << "the appends kept the counts themselves";
    EXPECT_EQ(box.verticalScrollBar()->maximum(), plain.verticalScrollBar()->maximum());
    EXPECT_EQ(box.verticalScrollBar()->value(), box.verticalScrollBar()->maximum())
        << "appends scrolled to the last line";
    EXPECT_EQ(box.GetLineCount(), plainLines);
    // The last line is in view at the bottom.
    const QRect last = box.PositionRect(box.LineIndex(plainLines - 1));
    EXPECT_LE(last.bottom(), box.viewport()->height());
    EXPECT_GE(last.top(), 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, TextBoxSplitCounts,
                         ::testing::Values(Case{"hexNarrow", 30000, 97, true},
                                           Case{"hexDialog", 90000, 420, true},
                                           Case{"hexOdd", 45001, 433, true},
                                           Case{"mixed", 40000, 350, false},
                                           Case{"mixedNarrow", 20000, 120, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// BreakAcrossHeads changes the text and its length, BoldAcrossHeads only the character widths, and
// Narrower only the room for each line.
enum class EarlyEdit { BreakAcrossHeads, BoldAcrossHeads, Narrower };

struct EditCase {
    const char* name;
    EarlyEdit edit;
};

class TextBoxEarlyEdit : public ::testing::TestWithParam<EditCase> {};

// An edit near the start of a long paragraph, or a new width, must re-count the lines after
// it, or the line queries that follow would trust counts of text that has moved.
TEST_P(TextBoxEarlyEdit, LinesFollowTheEdit) {
    const EditCase& tc = GetParam();
    const QString text = HexText(30000, 4);

    CTextBox box;
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box.resize(300, 200);
    box.show();
    QPlainTextEdit plain;
    plain.setFont(box.font());
    plain.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    plain.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    plain.resize(300, 200);
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QApplication::processEvents();

    // Hex text has no surrogates or CR LF, so fixed cuts need no adjusting; 30000 characters make
    // 12 appends.
    for (qsizetype at = 0; at < text.size(); at += 2500) {
        box.AppendText(text.mid(at, 2500), true);
    }
    QTextCursor pc(plain.document());
    pc.insertText(text);
    QApplication::processEvents();
    QString logical = text;
    const int from = 1000;
    const int to = 7000; // many display lines on
    switch (tc.edit) {
    case EarlyEdit::BreakAcrossHeads: {
        const QString inserted = "AB\r\nCD CD";
        box.SetSel(from, to);
        // Eight characters replace 6000, as the CR LF counts once, so the character at 7000 moves
        // to 1008 and the text shrinks to 24008.
        box.ReplaceSel(inserted, false);
        QTextCursor c(plain.document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        c.insertText("AB\nCD CD");
        logical = text.left(from) + "AB\rCD CD" + text.mid(to);
        break;
    }
    case EarlyEdit::BoldAcrossHeads: {
        // Bold leaves the characters as they are, so logical stays unchanged, but wider glyphs can
        // move the wraps.
        CharFormat bold;
        bold.bold = true;
        box.SetSel(from, to);
        box.SetCharFormat(bold, FormatScope::Selection);
        QTextCharFormat f;
        f.setFontWeight(QFont::Bold);
        QTextCursor c(plain.document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        c.mergeCharFormat(f);
        break;
    }
    case EarlyEdit::Narrower:
        box.resize(200, 200);
        plain.resize(200, 200);
        break;
    }
    QApplication::processEvents();
    box.FinishReflow();
    // Checked before the lines, so that a later mismatch points to the wrapping and not to wrong
    // text.
    ASSERT_EQ(box.GetText(), logical);
    ExpectSameLines(box, plain, logical);
}

INSTANTIATE_TEST_SUITE_P(Edits, TextBoxEarlyEdit,
                         ::testing::Values(EditCase{"breakAcrossHeads",
                                                    EarlyEdit::BreakAcrossHeads},
                                           EditCase{"boldAcrossHeads", EarlyEdit::BoldAcrossHeads},
                                           EditCase{"narrower", EarlyEdit::Narrower}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
