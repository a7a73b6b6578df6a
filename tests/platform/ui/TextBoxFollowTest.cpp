// Following the stream, and what user input keeps of the box's rules.
#include "platform/ui/CTextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>

namespace {

// Each line carries its own number and ends in '\n', so Lines(0, 200) followed by Lines(200, 100)
// is the same text as Lines(0, 300). The tests use this to check old and received text as one
// string.
QString Lines(int from, int count) {
    QString out;
    for (int i = from; i < from + count; ++i) {
        out += QStringLiteral("line %1\n").arg(i);
    }
    return out;
}

class FollowBox : public ::testing::Test {
protected:
    void SetUp() override {
        box.resize(300, 120);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.AppendText(Lines(0, 200), true);
        QApplication::processEvents();
        // With no scroll range, value and maximum would both be 0 and the follow checks could pass
        // without any scrolling. A failed assertion in SetUp also keeps the test body from
        // running.
        ASSERT_GT(bar()->maximum(), 0);
        ASSERT_EQ(bar()->value(), bar()->maximum());
    }
    QScrollBar* bar() { return box.verticalScrollBar(); }
    // Appends as the receive thread does: from another thread, through the queue.
    void Receive(int from, int count) {
        // The join comes before Flush, so the whole piece is queued by then and the captured
        // references outlive the thread.
        std::thread reader([&] { box.AppendText(Lines(from, count), true); });
        reader.join();
        box.Flush();
        QApplication::processEvents();
    }
    QString Expected(int count) { return Lines(0, count).replace('\n', '\r'); }

    CTextBox box;
};

TEST_F(FollowBox, AtTheBottomTheViewFollows) {
    Receive(200, 100);
    EXPECT_EQ(box.GetText(), Expected(300));
    EXPECT_EQ(bar()->value(), bar()->maximum());
    EXPECT_EQ(box.GetSel().start, box.GetTextLength()) << "caret at the end";
}

TEST_F(FollowBox, ScrolledUpTheViewAndCaretStay) {
    box.SetSel(10, 10);
    box.Scroll(ScrollAction::Top);
    QApplication::processEvents();
    ASSERT_EQ(bar()->value(), 0);
    Receive(200, 100);
    EXPECT_EQ(box.GetText(), Expected(300));
    EXPECT_EQ(bar()->value(), 0);
    EXPECT_EQ(box.GetSel().start, 10);
    EXPECT_EQ(box.GetSel().end, 10);

    // Back at the bottom it follows again.
    box.Scroll(ScrollAction::Bottom);
    // The caret was last seen at 10 and no SetSel comes between, so being at the bottom is enough
    // to make the box follow again and take the caret along.
    Receive(300, 50);
    EXPECT_EQ(bar()->value(), bar()->maximum());
    EXPECT_EQ(box.GetSel().start, box.GetTextLength());
}

TEST_F(FollowBox, ASelectionIsHeldWhileTextArrives) {
    box.setFocus();
    // A selection made with the keys, reaching the very end of the text.
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(&box, Qt::Key_Left, Qt::ShiftModifier);
    }
    const int end = box.GetTextLength();
    ASSERT_EQ(box.GetSel().start, end - 5);
    ASSERT_EQ(box.GetSel().end, end);
    // The view is at the bottom, where it would normally follow, so an unchanged value later shows
    // that a selection takes precedence.
    const int value = bar()->value();
    Receive(200, 100);
    EXPECT_EQ(box.GetText(), Expected(300));
    EXPECT_EQ(box.GetSel().start, end - 5);
    // The selection ends exactly where the new text goes in; a plain QTextCursor at that position
    // would move along with the insertion.
    EXPECT_EQ(box.GetSel().end, end) << "the selection does not grow with the text";
    EXPECT_EQ(bar()->value(), value);
    box.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), " 199\n");

    // Letting the selection go makes the box follow again.
    box.SetSel(-1, -1);
    Receive(300, 10);
    EXPECT_EQ(bar()->value(), bar()->maximum());
}

// Typed and pasted text takes the box's default format, also once the box was emptied.
TEST(TextBoxInputFormat, TypedAndPastedTextKeepsTheBoxColour) {
    CTextBox box;
    box.resize(300, 100);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.SetCharFormat(CharFormat{.textColour = Rgb(0, 160, 0)}, FormatScope::Default);
    box.setFocus();
    const auto colourAt = [&](int pos) { return box.CharFormatAt(pos).textColour; };
    // The first round types into a new box, the second into one emptied by Clear. Within each
    // round the box is also emptied with Ctrl+A and Backspace.
    for (int round = 0; round < 2; ++round) {
        QTest::keyClicks(&box, "first");
        ASSERT_EQ(box.GetText(), "first");
        EXPECT_EQ(colourAt(0), Rgb(0, 160, 0)) << round;
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&box, Qt::Key_Backspace);
        ASSERT_EQ(box.GetText(), "");
        QTest::keyClicks(&box, "second");
        EXPECT_EQ(colourAt(0), Rgb(0, 160, 0)) << "typed after emptying, round " << round;
        QApplication::clipboard()->setText("a\r\nb\nc");
        box.SetSel(-1, -1);
        box.Paste();
        EXPECT_EQ(box.GetText(), "seconda\rb\rc") << "pasted CR LF and LF are breaks";
        // "second" fills positions 0 to 5, so position 7 lies in the pasted part.
        EXPECT_EQ(colourAt(7), Rgb(0, 160, 0));
        box.SetSel(0, -1);
        box.Clear();
    }
    box.SetText("one\rtwo");
    box.SetSel(0, -1);
    box.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "one\ntwo") << "LF line ends on the clipboard";
}

// No paste, drop or input-method path bypasses a box's filter.
TEST(TextBoxInputFilter, PasteDropAndInputMethodObeyIt) {
    CTextBox box;
    box.resize(300, 60);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.SetInputFilter([](const QString& text) {
        QString digits;
        for (QChar c : text) {
            if (c.isDigit()) {
                digits += c;
            }
        }
        return digits;
    });
    box.setFocus();

    QApplication::clipboard()->setText("x1y2\r\n3");
    box.Paste();
    EXPECT_EQ(box.GetText(), "123");

    QMimeData mime;
    mime.setText("ab4");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(box.viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(box.viewport(), &drop);
    // The drop point decides where in "123" the text lands, so the digit is counted instead of
    // comparing the whole string.
    EXPECT_EQ(box.GetText().count('4'), 1);
    EXPECT_FALSE(box.GetText().contains('a'));

    box.SetSel(-1, -1);
    QInputMethodEvent ime(QString(), {});
    ime.setCommitString(QStringLiteral("中5"));
    QApplication::sendEvent(&box, &ime);
    EXPECT_TRUE(box.GetText().endsWith('5'));
    EXPECT_FALSE(box.GetText().contains(QStringLiteral("中")));

    // The middle button never pastes here (X11's primary selection).
    const QString before = box.GetText();
    // A digit would pass the filter, so unchanged text shows that the button pasted nothing, not
    // that the filter removed it.
    QApplication::clipboard()->setText("9", QClipboard::Selection);
    QTest::mouseClick(box.viewport(), Qt::MiddleButton, {}, QPoint(5, 5));
    QTest::mouseDClick(box.viewport(), Qt::MiddleButton, {}, QPoint(5, 5));
    EXPECT_EQ(box.GetText(), before);
}

} // namespace
