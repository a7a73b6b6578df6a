/*
 * Drives CTextBox through its own calls and through key, mouse, clipboard and drop events, then
 * checks text, selection, lines, undo, formats and signals. Positions are logical offsets: a
 * paragraph break is one '\r', whichever of "\n" or "\r\n" came in, and the place where a long
 * paragraph wraps is no character at all. SplitBox finds such a wrap in a long hex paragraph, and
 * its tests edit right around it. The other tests build their own boxes and show them where layout
 * or mouse events matter.
 */
#include "platform/ui/CTextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Makes predictable hex text of exactly the given length, three characters a byte: "0B 30 55 " for
// the first three. 12000 characters are 4000 whole groups ending in a blank; 20000 need 6667
// groups, 20001 characters, and the last blank is cut.
QString Hex(int chars) {
    QString out;
    for (int i = 0; out.size() < chars; ++i) {
        out += QString::asprintf("%02X ", (i * 37 + 11) & 0xFF);
    }
    out.truncate(chars);
    return out;
}

// A shown box holding one long hex paragraph, wrapped into many display lines.
class SplitBox : public ::testing::Test {
protected:
    void SetUp() override {
        box.resize(320, 200);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.AppendText(ref, true);
        ASSERT_GT(box.GetLineCount(), 3);
        breakLogical = box.LineIndex(2);
        ASSERT_GT(breakLogical, 0);
        ASSERT_EQ(ref[breakLogical - 1], ' ') << "the line before hangs its blank";
        box.setFocus();
    }

    CTextBox box;
    QString ref = Hex(12000);
    int breakLogical = 0; // the first character of display line 2
};

struct KeyCase {
    const char* name;
    bool caretAtLineStart; // else at the end of the line in front, reached with End
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // 1 can mean "none" because the removals here are at -2, -1 or 0. Example: Backspace at the
    // start removes the blank at b - 1 and leaves the caret there, hence -1, -1, -1.
    int removedAt; // offset from the line start of the removed character; 1 = none removed
    int selStart;  // expected selection, offsets from the line start
    int selEnd;
};

class SplitBoxKeys : public SplitBox, public ::testing::WithParamInterface<KeyCase> {};

// Keys at the start and end of a wrapped display line act on real characters: a wrap is
// never a character to delete or step on.
TEST_P(SplitBoxKeys, StepOverTheWrap) {
    const KeyCase& tc = GetParam();
    if (tc.caretAtLineStart) {
        box.SetSel(breakLogical, breakLogical);
    } else {
        box.SetSel(box.LineIndex(1) + 1, box.LineIndex(1) + 1);
        QTest::keyClick(&box, Qt::Key_End);
        ASSERT_EQ(box.GetSel().start, breakLogical - 1) << "End stops before the hanging blank";
    }
    QTest::keyClick(&box, tc.key, tc.modifiers);
    QString expected = ref;
    if (tc.removedAt != 1) {
        expected.remove(breakLogical + tc.removedAt, 1);
    }
    EXPECT_EQ(box.GetText(), expected);
    const TextRange sel = box.GetSel();
    // Start is the lower end whichever way the selection grew: Shift+Left from b and Shift+Right
    // from b - 1 both give b - 1 to b.
    EXPECT_EQ(sel.start, breakLogical + tc.selStart);
    EXPECT_EQ(sel.end, breakLogical + tc.selEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SplitBoxKeys,
    ::testing::Values(KeyCase{"BackspaceAtStart", true, Qt::Key_Backspace, {}, -1, -1, -1},
                      KeyCase{"BackspaceAtEnd", false, Qt::Key_Backspace, {}, -2, -2, -2},
                      KeyCase{"DeleteAtEnd", false, Qt::Key_Delete, {}, -1, -1, -1},
                      KeyCase{"DeleteAtStart", true, Qt::Key_Delete, {}, 0, 0, 0},
                      KeyCase{"LeftAtStart", true, Qt::Key_Left, {}, 1, -1, -1},
                      KeyCase{"RightAtEnd", false, Qt::Key_Right, {}, 1, 0, 0},
                      KeyCase{"ShiftLeftAtStart", true, Qt::Key_Left, Qt::ShiftModifier, 1, -1, 0},
                      KeyCase{"ShiftRightAtEnd", false, Qt::Key_Right, Qt::ShiftModifier, 1, -1,
                              0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplitBox, CopyHandsOutTheLogicalText) {
    // Five characters on each side of the wrap must come out as ten, with no line break added
    // between them.
    box.SetSel(breakLogical - 5, breakLogical + 5);
    box.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), ref.mid(breakLogical - 5, 10));
    EXPECT_EQ(box.GetTextRange(breakLogical - 5, breakLogical + 5), ref.mid(breakLogical - 5, 10));

    // The pair "\r\n" is stored as one '\r' and goes to the clipboard as '\n', so the box and the
    // clipboard differ here by design of the test.
    box.SetText("ab\r\ncd");
    box.SetSel(0, -1);
    box.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "ab\ncd");
    EXPECT_EQ(box.GetText(), "ab\rcd");
}

TEST_F(SplitBox, EnterAtTheBreakMakesOneParagraphBreak) {
    box.SetSel(breakLogical, breakLogical);
    const int lines = box.GetLineCount();
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.GetText(), ref.left(breakLogical) + '\r' + ref.mid(breakLogical));
    EXPECT_EQ(box.GetLineCount(), lines) << "the break already started a display line";
    // The character that stood at the wrap has moved one place on, behind the new break, and must
    // begin a display line of its own.
    EXPECT_EQ(box.LineIndex(box.LineFromChar(breakLogical + 1)), breakLogical + 1);
    EXPECT_GT(box.LineLength(breakLogical - 1), 0);
    box.Undo();
    EXPECT_EQ(box.GetText(), ref);
}

TEST_F(SplitBox, UndoOfAClearRestoresTheTextWithoutBreaks) {
    // Takes out 8900 characters across many wraps. Had a wrap been saved as a break, the text
    // after Undo would be longer than the 12000 characters of ref.
    box.SetSel(100, 9000);
    box.ReplaceSel("x", true);
    ASSERT_EQ(box.GetText(), ref.left(100) + 'x' + ref.mid(9000));
    box.Undo();
    EXPECT_EQ(box.GetText(), ref);
    box.SetSel(0, -1);
    box.Clear();
    EXPECT_EQ(box.GetTextLength(), 0);
    box.Undo();
    EXPECT_EQ(box.GetText(), ref);
    EXPECT_EQ(box.GetTextLength(), ref.size());
}

// A removal from a block start to past a paragraph break must not turn the invisible
// break in front into a real one.
TEST_F(SplitBox, RemovalFromABreakKeepsItInvisible) {
    box.AppendText("\nnext", false);
    const QString all = ref + "\rnext";
    // The break is at offset 12000, so the cut is at 12001, the n of "next".
    const int cut = ref.size() + 1; // just after the paragraph break
    // Runs both the recorded and the unrecorded replace, with the text set afresh each time. A
    // wrap turned into a real break would leave a '\r' in front of "next".
    for (bool undoable : {true, false}) {
        box.SetText(all.left(ref.size()) + "\n" + all.mid(cut));
        box.SetSel(breakLogical, cut);
        box.ReplaceSel("", undoable);
        EXPECT_EQ(box.GetText(), ref.left(breakLogical) + "next") << undoable;
    }
}

// Each rule that clears the history is tried right after an undoable edit, so that CanUndo has
// something to lose.
TEST(TextBoxUndo, Rules) {
    CTextBox box;
    box.ReplaceSel("abc", true);
    EXPECT_TRUE(box.CanUndo()) << "undoable replace";
    box.Undo();
    EXPECT_EQ(box.GetText(), "");

    box.ReplaceSel("abc", true);
    // Puts the caret at the end with nothing selected, so "def" is added after "abc" instead of
    // replacing text.
    box.SetSel(-1, -1);
    box.ReplaceSel("def", false);
    EXPECT_FALSE(box.CanUndo()) << "a non-undoable replace clears the history";
    EXPECT_EQ(box.GetText(), "abcdef");

    box.ReplaceSel("g", true);
    box.AppendText("h", true);
    EXPECT_FALSE(box.CanUndo()) << "appended text is never undone";

    box.ReplaceSel("i", true);
    box.SetText("new");
    EXPECT_FALSE(box.CanUndo()) << "replacing the whole text";

    box.SetUndoLimit(0);
    box.ReplaceSel("j", true);
    EXPECT_FALSE(box.CanUndo()) << "undo off";
    // -1 turns recording back on, for edits made from here; "j" was typed in while it was off.
    box.SetUndoLimit(-1);
    box.ReplaceSel("k", true);
    EXPECT_TRUE(box.CanUndo());
}

// Emptying the box is undoable, except for a capture too large to keep a copy of: then its
// memory goes back at once.
TEST(TextBoxUndo, EmptyingAHugeBoxKeepsNoCopy) {
    CTextBox box;
    box.AppendText("small\n", true);
    box.SetSel(0, -1);
    box.ReplaceSel("", true);
    EXPECT_TRUE(box.CanUndo());
    box.Undo();
    EXPECT_EQ(box.GetText(), "small\r");

    const QString line(99, QChar('x'));
    QString chunk;
    for (int i = 0; i < 1000; ++i) {
        chunk += line + '\n';
    }
    // Each chunk is 1000 lines of 100 characters. The loop stops only above the limit, since a
    // text of exactly that length is still within it.
    while (box.GetTextLength() <= CTextBox::kLargestUndoableClear) {
        box.AppendText(chunk, true);
    }
    box.SetSel(0, -1);
    box.ReplaceSel("", true);
    EXPECT_EQ(box.GetTextLength(), 0);
    // The appends had already left no history, so this shows that the removal itself was not
    // recorded.
    EXPECT_FALSE(box.CanUndo());
    EXPECT_EQ(box.GetLineCount(), 1);
}

// The two flag combinations every writer uses, as the interface calls they stand for.
TEST(TextBoxWrites, AppendAndReplaceCombinations) {
    CTextBox box;
    box.resize(300, 60);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.SetText("first line\rsecond");
    box.SetSel(2, 5);

    // 3: caret to the end, insert, scroll to the bottom.
    const auto append3 = [&](const QString& text) {
        // Without this the first insert would overwrite the selected characters 2 to 4.
        box.SetSel(-1, -1);
        box.ReplaceSel(text, false);
        box.Scroll(ScrollAction::Bottom);
    };
    for (int i = 0; i < 30; ++i) {
        append3(QString("\nline %1").arg(i));
    }
    QString expected = "first line\rsecond";
    for (int i = 0; i < 30; ++i) {
        expected += QString("\rline %1").arg(i);
    }
    EXPECT_EQ(box.GetText(), expected);
    EXPECT_EQ(box.GetSel().start, expected.size());
    EXPECT_EQ(box.GetSel().end, expected.size());
    EXPECT_EQ(box.verticalScrollBar()->value(), box.verticalScrollBar()->maximum());
    // 32 paragraphs do not fit in 60 pixels; without a range to scroll, the check above would hold
    // trivially as 0 equals 0.
    EXPECT_GT(box.verticalScrollBar()->maximum(), 0);

    // 46 (0x2E): select all, delete, caret to the end, insert, caret to the start.
    box.SetSel(5, 7);
    box.SetSel(0, -1);
    box.ReplaceSel("", false);
    box.SetSel(-1, -1);
    box.ReplaceSel("replaced\r\nwhole", false);
    box.SetSel(0, 0);
    EXPECT_EQ(box.GetText(), "replaced\rwhole");
    EXPECT_EQ(box.GetSel().start, 0);
    EXPECT_EQ(box.GetSel().end, 0);
    EXPECT_FALSE(box.CanUndo());
}

// Line and character arguments of -1 mean the caret's line, a missing line has index -1, and even
// an empty box has one line.
TEST(TextBoxLines, EmptyBoxAndCaretLine) {
    CTextBox box;
    box.resize(300, 100);
    EXPECT_EQ(box.GetLineCount(), 1);
    EXPECT_EQ(box.LineIndex(0), 0);
    EXPECT_EQ(box.LineIndex(1), -1);
    EXPECT_EQ(box.GetLine(0), "");
    EXPECT_EQ(box.LineLength(0), 0);
    EXPECT_EQ(box.LineFromChar(-1), 0);

    box.SetText("ab\rcdef\r\rgh");
    box.SetSel(5, 5);
    EXPECT_EQ(box.GetLineCount(), 4);
    EXPECT_EQ(box.LineFromChar(-1), 1);
    EXPECT_EQ(box.LineIndex(-1), 3);
    EXPECT_EQ(box.LineLength(-1), 4);
    EXPECT_EQ(box.GetLine(-1), "cdef");
    EXPECT_EQ(box.GetLine(2), "");
    EXPECT_EQ(box.LineIndex(3), 9);
    // An offset past the end counts as the last line.
    EXPECT_EQ(box.LineFromChar(999), 3);
    EXPECT_EQ(box.GetTextRange(1, 4), "b\rc");
    EXPECT_EQ(box.GetTextRange(8, -1), "\rgh");
}

TEST(TextBoxSignals, TextUpdatedOncePerChange) {
    CTextBox box;
    box.resize(300, 200);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QSignalSpy spy(&box, &CTextBox::TextUpdated);
    box.AppendText(Hex(20000), true); // many pieces and breaks, one operation
    EXPECT_EQ(spy.count(), 1);
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_A);
    EXPECT_EQ(spy.count(), 2) << "typing";
    box.SetSel(0, 50);
    box.SetCharFormat(CharFormat{.textColour = Rgb(255, 0, 0)}, FormatScope::Selection);
    EXPECT_EQ(spy.count(), 2) << "a colour is no text change";
    box.resize(200, 200);
    QApplication::processEvents();
    // Completes whatever re-wrapping the events left over, so that a signal sent late would still
    // be counted.
    box.FinishReflow();
    EXPECT_EQ(spy.count(), 2) << "re-wrapping is no text change";
    box.SetText("1");
    EXPECT_EQ(spy.count(), 3);
}

TEST(TextBoxFormats, DefaultAndSelection) {
    CTextBox box;
    box.SetText("abcdef");
    box.SetSel(0, -1);
    box.SetCharFormat(CharFormat{.textColour = Rgb(0, 0, 255)}, FormatScope::Selection);
    box.SetSel(-1, -1);
    // Sets the format for text to come: "gh" at 6 and 7 takes it, while "abcdef" keeps its blue.
    // 190 twips are 9.5 points.
    box.SetCharFormat(CharFormat{.faces = QStringList{"DejaVu Sans Mono"},
                                 .heightTwips = 190,
                                 .textColour = Rgb(255, 0, 0)},
                      FormatScope::Default);
    box.AppendText("gh", true);
    box.SetSel(1, 3);
    box.SetCharFormat(CharFormat{.bold = true, .backColour = Rgb(255, 255, 155)},
                      FormatScope::Selection);

    const auto formatAt = [&](int pos) { return box.CharFormatAt(pos); };
    EXPECT_EQ(formatAt(0).textColour, Rgb(0, 0, 255));
    EXPECT_EQ(formatAt(6).textColour, Rgb(255, 0, 0)) << "later text";
    EXPECT_EQ(formatAt(6).heightTwips, 190);
    EXPECT_EQ(formatAt(6).faces, QStringList{"DejaVu Sans Mono"});
    EXPECT_EQ(formatAt(1).bold, true);
    EXPECT_EQ(formatAt(1).backColour, Rgb(255, 255, 155));
    // The selection 1 to 3 ends before character 3, which must stay untouched.
    EXPECT_EQ(formatAt(3).bold, false);
    EXPECT_EQ(formatAt(3).backColour, std::nullopt);

    box.SetBackground(Rgb(1, 2, 3));
    EXPECT_EQ(box.palette().color(QPalette::Base), QColor(1, 2, 3));
    box.SetBackground(std::nullopt);
    EXPECT_EQ(box.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
}

// A colour change of the whole box over a long coloured log shows at once and is carried out
// a slice per event-loop turn; text that arrives meanwhile takes the box's own format.
TEST(TextBoxFormats, AWholeBoxColourChangeOverManyRunsGoesOnInSlices) {
    CTextBox box;
    QString text;
    std::vector<TextRun> runs;
    // Three slices' worth of runs, so one turn of the event loop cannot finish the change. Bold
    // alternates to keep neighbouring runs different.
    const int count = 3 * static_cast<int>(CTextDoc::kRestyleSliceRuns);
    for (int i = 0; i < count; ++i) {
        // The size is read before the piece is added, which makes it the start of this run.
        runs.push_back(TextRun{text.size(), 4, CharFormat{.bold = i % 2 == 0}});
        text += QStringLiteral("abc ");
    }
    box.AppendStyledText(text, runs, true);
    box.SetSel(0, -1);
    box.SetCharFormat(CharFormat{.textColour = Rgb(0, 128, 0)}, FormatScope::Selection);
    box.SetSel(-1, -1);
    box.AppendText(QStringLiteral("later"), true);
    const int last = count * 4 - 1;
    // Nothing since the colour change has returned to the event loop, so the slices are still
    // waiting.
    EXPECT_TRUE(box.IsRestylePending());
    EXPECT_EQ(box.CharFormatAt(last).textColour, Rgb(0, 128, 0)) << "shown done at once";
    // last - 4 is in run count - 2, which is bold only if count is even.
    EXPECT_EQ(box.CharFormatAt(last - 4).bold, true) << "the weight kept";
    EXPECT_NE(box.CharFormatAt(last + 2).textColour, Rgb(0, 128, 0)) << "later text is not in it";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box.IsRestylePending(); }, 30000));
    for (const int pos : {0, 5, count * 2, last}) {
        EXPECT_EQ(box.CharFormatAt(pos).textColour, Rgb(0, 128, 0)) << pos;
        // Runs are 4 characters long and the even ones are bold, so the pattern repeats every 8:
        // position 5 is in run 1 and not bold.
        EXPECT_EQ(box.CharFormatAt(pos).bold, pos % 8 < 4) << pos;
    }
}

TEST(TextBoxLinks, AddressSplitBetweenAppendsIsOneLink) {
    CTextBox box(TextBoxOptions{.detectLinks = true});
    box.resize(500, 200);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // The address is cut after 13 characters, in the middle of the host name; the second append
    // has to complete it.
    box.AppendText("go http://exa", true);
    box.AppendText("mple.com/a?b=1 then file:///etc/passwd javascript:x() www.x.org.", true);
    QSignalSpy spy(&box, &CTextBox::LinkClicked);

    const auto clickAt = [&](int logical) {
        const QRect r = box.PositionRect(logical);
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, r.center() + QPoint(3, 0));
    };
    clickAt(10);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toString(), "http://example.com/a?b=1");
    EXPECT_EQ(spy[0][1].toInt(), 3);
    // The signal carries the address, its start and its exclusive end: 24 characters from 3 to 27.
    EXPECT_EQ(spy[0][2].toInt(), 3 + 24);
    clickAt(45); // inside file:///etc/passwd
    clickAt(60); // inside javascript:
    EXPECT_EQ(spy.count(), 1) << "only web addresses are links";
    clickAt(67);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[1][0].toString(), "www.x.org") << "trailing full stop is no part of it";
}

TEST(TextBoxDrops, FilesOnlyWhenAccepted) {
    CTextBox box;
    box.resize(300, 200);
    box.show();
    QSignalSpy spy(&box, &CTextBox::FilesDropped);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/a.bin"), QUrl::fromLocalFile("/tmp/b.bin")});
    // Sends the enter event before the drop, as a real drag does. Both rounds are the same, so
    // only the accept setting can make the difference.
    const auto drop = [&] {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(box.viewport(), &enter);
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(box.viewport(), &dropped);
    };
    drop();
    EXPECT_EQ(spy.count(), 0);
    box.SetAcceptFileDrops(true);
    drop();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toStringList(), (QStringList{"/tmp/a.bin", "/tmp/b.bin"}));
    EXPECT_EQ(box.GetText(), "") << "a drop never inserts text";
}

TEST(TextBoxSingleLine, EnterIsNotInserted) {
    CTextBox box(TextBoxOptions{.singleLine = true, .rightAligned = true});
    box.resize(80, 24);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.SetText("12\r\n34");
    // A single-line box keeps what stands before the first break and drops the rest.
    EXPECT_EQ(box.GetText(), "12");
    box.setFocus();
    box.SetSel(-1, -1);
    QTest::keyClick(&box, Qt::Key_Return);
    // The digit after Return shows that keys do reach the box and that the caret stayed at the
    // end.
    QTest::keyClick(&box, Qt::Key_5);
    EXPECT_EQ(box.GetText(), "125");
    EXPECT_GT(box.cursorRect().x(), box.viewport()->width() / 2) << "right-aligned";
}

} // namespace
