// The box as a widget: input methods, the mouse, painting, and user edits beside a stream.
#include "platform/ui/CTextBox.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <thread>

namespace {

class ShownBox : public ::testing::Test {
protected:
    void Show(int width, int height) {
        box.resize(width, height);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.setFocus();
        QApplication::processEvents();
    }
    QPoint Inside(int pos) { return box.PositionRect(pos).center() + QPoint(2, 0); }

    CTextBox box;
};

// Committed text goes in at the caret, over the selection; the pre-edit string is shown but
// never part of the text, and the input method is told where the caret is.
TEST_F(ShownBox, InputMethodCommitAndPreedit) {
    Show(300, 100);
    box.SetText(QStringLiteral("ab\rcd"));
    box.SetSel(4, 4);

    QInputMethodEvent preedit(QStringLiteral("zhong"), {});
    QApplication::sendEvent(&box, &preedit);
    EXPECT_EQ(box.GetText(), QStringLiteral("ab\rcd")) << "a pre-edit is no text";
    EXPECT_EQ(box.GetSel().start, 4);
    EXPECT_EQ(box.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("cd"));
    EXPECT_EQ(box.inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);
    EXPECT_TRUE(box.inputMethodQuery(Qt::ImEnabled).toBool());
    EXPECT_EQ(box.inputMethodQuery(Qt::ImFont).value<QFont>(), box.font());
    const QRect caret = box.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_EQ(caret.topLeft(), box.cursorRect().topLeft() + box.viewport()->pos());
    (void)box.grab(); // paints the pre-edit

    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(QStringLiteral("中文"));
    QApplication::sendEvent(&box, &commit);
    EXPECT_EQ(box.GetText(), QStringLiteral("ab\rc中文d"));
    EXPECT_EQ(box.GetSel().start, 6);
    EXPECT_EQ(box.GetSel().end, 6);
    EXPECT_GT(box.cursorRect().x(), caret.x() - box.viewport()->pos().x());

    // Over a selection, and with a replacement range before the caret.
    box.SetSel(0, 2);
    EXPECT_EQ(box.inputMethodQuery(Qt::ImCurrentSelection).toString(), QStringLiteral("ab"));
    EXPECT_EQ(box.inputMethodQuery(Qt::ImAnchorPosition).toInt(), 0);
    QInputMethodEvent over(QString(), {});
    over.setCommitString(QStringLiteral("X"));
    QApplication::sendEvent(&box, &over);
    EXPECT_EQ(box.GetText(), QStringLiteral("X\rc中文d"));
    QInputMethodEvent replace(QString(), {});
    replace.setCommitString(QStringLiteral("YZ"), -1, 1);
    QApplication::sendEvent(&box, &replace);
    EXPECT_EQ(box.GetText(), QStringLiteral("YZ\rc中文d"));
    EXPECT_EQ(box.GetSel().start, 2);
    box.Undo();
    EXPECT_NE(box.GetText(), QStringLiteral("YZ\rc中文d")) << "committed text is undoable";

    box.SetBoxReadOnly(true);
    const QString before = box.GetText();
    QInputMethodEvent refused(QString(), {});
    refused.setCommitString(QStringLiteral("no"));
    QApplication::sendEvent(&box, &refused);
    EXPECT_EQ(box.GetText(), before);
    EXPECT_FALSE(box.inputMethodQuery(Qt::ImEnabled).toBool());
}

TEST_F(ShownBox, MouseClickDragDoubleClickAndShiftClick) {
    Show(400, 120);
    box.SetText(QStringLiteral("alpha beta gamma\rdelta epsilon"));
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, Inside(7));
    EXPECT_EQ(box.GetSel().start, 7);
    EXPECT_EQ(box.GetSel().end, 7);

    // A drag from inside "beta" to the second paragraph.
    QTest::mousePress(box.viewport(), Qt::LeftButton, {}, box.PositionRect(6).center());
    QTest::mouseMove(box.viewport(), box.PositionRect(12).center());
    QTest::mouseMove(box.viewport(), box.PositionRect(20).center());
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, {}, box.PositionRect(20).center());
    EXPECT_EQ(box.GetSel().start, 6);
    EXPECT_EQ(box.GetSel().end, 20);
    box.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("beta gamma\ndel"));

    QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, Inside(12));
    EXPECT_EQ(box.GetSel().start, 11);
    EXPECT_EQ(box.GetSel().end, 16) << "the word under the pointer";

    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.PositionRect(2).center());
    QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      box.PositionRect(23).center());
    EXPECT_EQ(box.GetSel().start, 2);
    EXPECT_EQ(box.GetSel().end, 23);
}

// Dragging past the bottom edge scrolls on and selects what comes into view.
TEST_F(ShownBox, DragPastTheEdgeScrolls) {
    Show(300, 100);
    QString text;
    for (int i = 0; i < 100; ++i) {
        text += QStringLiteral("row %1\n").arg(i);
    }
    box.SetText(text);
    QScrollBar* bar = box.verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    QTest::mousePress(box.viewport(), Qt::LeftButton, {}, box.PositionRect(1).center());
    const QPoint below(20, box.viewport()->height() + 20);
    for (int i = 0; i < 5; ++i) {
        QTest::mouseMove(box.viewport(), below);
    }
    // The drag's timer scrolls while the pointer stays below the box.
    EXPECT_TRUE(WaitUntil([&] { return bar->value() > 0; }));
    QTest::mouseMove(box.viewport(), below);
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, {}, below);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(box.GetSel().start, 1);
    EXPECT_GT(box.GetSel().end, box.LineIndex(bar->value()));
}

// User edits, selections and undo beside a stream from another thread: the received text
// is never undone and never lands inside what the user typed.
TEST_F(ShownBox, AppendsInterleavedWithEditsAndUndo) {
    Show(300, 120);
    QString expected;
    const auto receive = [&](const QString& piece) {
        std::thread reader([&] { box.AppendText(piece, true); });
        reader.join();
        box.Flush();
        expected += QString(piece).replace('\n', '\r');
    };
    receive(QStringLiteral("first\n"));
    box.SetSel(-1, -1);
    QTest::keyClicks(&box, "typed");
    expected += QStringLiteral("typed");
    EXPECT_EQ(box.GetText(), expected);
    EXPECT_TRUE(box.CanUndo());
    receive(QStringLiteral(" more\n"));
    EXPECT_FALSE(box.CanUndo()) << "an append clears the history";
    EXPECT_EQ(box.GetText(), expected);

    // A selection is held while text arrives, and editing it works on the held range.
    box.SetSel(0, 5);
    receive(QStringLiteral("third\n"));
    EXPECT_EQ(box.GetSel().start, 0);
    EXPECT_EQ(box.GetSel().end, 5);
    QTest::keyClicks(&box, "F");
    expected.replace(0, 5, QStringLiteral("F"));
    EXPECT_EQ(box.GetText(), expected);
    box.Undo();
    expected.replace(0, 1, QStringLiteral("first"));
    EXPECT_EQ(box.GetText(), expected);
    // Redo with the keys, then a Ctrl+Z again.
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(box.GetText().startsWith('F'));
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.GetText(), expected);

    // Cut and paste through the keys.
    box.SetSel(0, 5);
    QTest::keyClick(&box, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("first"));
    box.SetSel(-1, -1);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    expected = expected.mid(5) + QStringLiteral("first");
    EXPECT_EQ(box.GetText(), expected);
    receive(QStringLiteral("end"));
    EXPECT_TRUE(box.GetText().endsWith(QStringLiteral("firstend")));
}

// Keys of a read-only box move and copy, never edit.
TEST_F(ShownBox, ReadOnlyBoxNavigatesAndCopies) {
    Show(300, 100);
    box.SetText(QStringLiteral("one two\rthree"));
    box.SetBoxReadOnly(true);
    box.SetSel(0, 0);
    QTest::keyClick(&box, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(box.GetSel().end, 4) << "a word and its blank";
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("one "));
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_A, Qt::Key_Return}) {
        QTest::keyClick(&box, key);
    }
    QTest::keyClick(&box, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.GetText(), QStringLiteral("one two\rthree"));
    QTest::keyClick(&box, Qt::Key_Down);
    QTest::keyClick(&box, Qt::Key_End);
    EXPECT_EQ(box.GetSel().start, 13);
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(box.GetSel().start, 0);
}

bool HasColour(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

// Colours, a character background, a selection, a link and characters the first face
// lacks all paint; a styled run's colour shows up.
TEST_F(ShownBox, PaintsStyledRunsSelectionAndFallback) {
    box.SetLinkDetection(true);
    Show(400, 150);
    box.SetBackground(Rgb(250, 250, 240));
    box.AppendStyledText(QStringLiteral("plain RED 25℃ 中文 http://x.org\nback\n"),
                         {TextRun{6, 3, CharFormat{.bold = true, .textColour = Rgb(250, 0, 0)}},
                          TextRun{30, 4, CharFormat{.backColour = Rgb(0, 0, 250)}}},
                         true);
    box.SetSel(0, 5);
    const QImage image = box.grab().toImage();
    EXPECT_TRUE(HasColour(image, QColor(250, 250, 240))) << "the box background";
    EXPECT_TRUE(HasColour(image, QColor(0, 0, 250))) << "a character background";
    const QColor highlight = box.palette().color(QPalette::Highlight);
    EXPECT_TRUE(HasColour(image, highlight)) << "the selection";
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 80 && c.blue() < 80;
        }
    }
    EXPECT_GT(red, 5) << "the red run";
}

// A new width re-wraps the text; the view keeps the character it showed first, and a view
// at the bottom stays there.
TEST_F(ShownBox, ReflowKeepsTheFirstShownCharacter) {
    Show(400, 150);
    QString text;
    for (int i = 0; i < 400; ++i) {
        text += QStringLiteral("%1 ").arg(i, 3, 10, QChar('0'));
        if (i % 37 == 36) {
            text += '\n';
        }
    }
    box.AppendText(text, true);
    QScrollBar* bar = box.verticalScrollBar();
    ASSERT_EQ(bar->value(), bar->maximum());
    bar->setValue(bar->maximum() / 2);
    const int first = box.LineIndex(bar->value());
    box.resize(250, 150);
    QApplication::processEvents();
    box.FinishReflow();
    EXPECT_EQ(box.LineFromChar(first), bar->value()) << "the same character on the top line";
    box.Scroll(ScrollAction::Bottom);
    box.resize(330, 150);
    QApplication::processEvents();
    box.FinishReflow();
    EXPECT_EQ(bar->value(), bar->maximum());
}

// A box that does not wrap scrolls sideways so the caret stays in view, in both directions.
TEST_F(ShownBox, SingleLineKeepsTheCaretInView) {
    CTextBox single(TextBoxOptions{.singleLine = true});
    single.resize(80, 24);
    single.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&single));
    single.setFocus();
    QTest::keyClicks(&single, "0123456789abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(single.GetText(), "0123456789abcdefghijklmnopqrstuvwxyz");
    const QRect room = single.viewport()->rect();
    EXPECT_TRUE(room.contains(single.cursorRect().center()));
    QTest::keyClick(&single, Qt::Key_Home);
    EXPECT_EQ(single.GetSel().start, 0);
    EXPECT_TRUE(room.contains(single.cursorRect().center()));
    QTest::keyClick(&single, Qt::Key_Down);
    EXPECT_EQ(single.GetSel().start, 0) << "no other line to go to";
}

// What the screen shows after a stream of appends (moved pixels and the lines painted
// afresh) is what a whole repaint of the same view shows.
TEST_F(ShownBox, StreamedViewMatchesAFullRepaint) {
    Show(300, 160);
    for (int i = 0; i < 60; ++i) {
        std::thread reader([&] {
            box.AppendText(
                QStringLiteral("line %1 of the stream %2\n").arg(i).arg(QString(i % 7, 'x')), true);
        });
        reader.join();
        QApplication::processEvents();
        if (i % 3 == 0) {
            QTest::qWait(5);
        }
    }
    box.Flush();
    QApplication::processEvents();
    QScreen* screen = box.screen();
    const QImage shown =
        screen->grabWindow(box.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    box.viewport()->repaint();
    const QImage full =
        screen->grabWindow(box.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shown.isNull());
    // The caret blinks on its own clock: its place is left out.
    const QRect caret = box.cursorRect().translated(box.viewport()->mapTo(&box, QPoint()));
    QImage a = shown;
    QImage b = full;
    for (QImage* image : {&a, &b}) {
        QPainter p(image);
        p.fillRect(caret.adjusted(-2, -2, 2, 2), Qt::black);
    }
    EXPECT_EQ(a, b);
}

// While a stream is shown a frame at a time, a wheel turn steps from the view as it is.
TEST_F(ShownBox, WheelDuringAStreamStepsFromTheBottom) {
    Show(300, 120);
    std::thread reader([&] {
        for (int i = 0; i < 400; ++i) {
            box.AppendText(QStringLiteral("streamed line %1\n").arg(i), true);
        }
    });
    reader.join();
    QApplication::processEvents(); // a slice of the queue, shown a frame later
    QScrollBar* bar = box.verticalScrollBar();
    const QPoint at = box.viewport()->rect().center();
    QWheelEvent up(at, box.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box.viewport(), &up);
    const int value = bar->value();
    const int top = box.LineIndex(value);
    EXPECT_LT(value, bar->maximum());
    EXPECT_GE(value, bar->maximum() - 2 * QApplication::wheelScrollLines()) << "a step, not a jump";
    std::thread more([&] { box.AppendText(QStringLiteral("later\n"), true); });
    more.join();
    box.Flush();
    EXPECT_EQ(box.LineIndex(bar->value()), top) << "scrolled up, the view holds";
}

} // namespace
