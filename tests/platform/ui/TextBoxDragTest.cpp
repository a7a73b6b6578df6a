// Triple-click, and where a press on a selection starts a drag.
#include "platform/ui/CTextBox.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DragBox : public ::testing::Test {
protected:
    void SetUp() override {
        box.resize(400, 120);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.SetText(QStringLiteral("alpha beta gamma\rsecond paragraph here\rthird"));
    }
    QPoint At(int pos) { return box.PositionRect(pos).center() + QPoint(2, 0); }

    CTextBox box;
};

TEST_F(DragBox, TripleClickSelectsTheParagraphAndADragExtendsByParagraphs) {
    QWidget* view = box.viewport();
    QTest::mouseDClick(view, Qt::LeftButton, {}, At(20));
    ASSERT_EQ(box.GetSel().start, 17) << "the double-click took the word";
    QTest::mousePress(view, Qt::LeftButton, {}, At(20));
    EXPECT_EQ(box.GetSel().start, 17);
    EXPECT_EQ(box.GetSel().end, 39) << "the paragraph with its break";
    QTest::mouseMove(view, At(41));
    QTest::mouseRelease(view, Qt::LeftButton, {}, At(41));
    EXPECT_EQ(box.GetSel().start, 17);
    EXPECT_EQ(box.GetSel().end, box.GetTextLength()) << "whole paragraphs";

    // Not after a pause, nor somewhere else.
    QTest::mouseDClick(view, Qt::LeftButton, {}, At(2));
    QTest::mouseClick(view, Qt::LeftButton, {}, At(30));
    EXPECT_EQ(box.GetSel().start, box.GetSel().end);
}

// (Offscreen Qt runs no drag at all: the move itself is driven on a real X server, in
// tests/e2e.) A box that only shows received text keeps a press on its selection for
// selecting.
TEST(ReceivedBox, APressOnTheSelectionSelectsAfresh) {
    CTextBox recv;
    recv.SetShowsReceived(true);
    recv.resize(400, 120);
    recv.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&recv));
    recv.SetText(QStringLiteral("alpha beta gamma"));
    recv.SetSel(6, 10);
    QTest::mousePress(recv.viewport(), Qt::LeftButton, {}, recv.PositionRect(7).center());
    QTest::mouseMove(recv.viewport(), recv.PositionRect(14).center());
    QTest::mouseRelease(recv.viewport(), Qt::LeftButton, {}, recv.PositionRect(14).center());
    EXPECT_EQ(recv.GetText(), QStringLiteral("alpha beta gamma"));
    EXPECT_EQ(recv.GetSel().start, 7);
    EXPECT_EQ(recv.GetSel().end, 14);
}

} // namespace
