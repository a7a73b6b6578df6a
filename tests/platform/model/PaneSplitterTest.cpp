#include "platform/model/PaneSplitter.h"
#include "app/MainDialogTemplate.h"
#include "core/ControlIds.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using ids::IDC_HEX_INPUT;
using ids::IDC_RECV;
using ids::IDC_STATUS;
using ids::IDC_TEXT_INPUT;

// The left column of the main dialog laid out with 6 x 13 base units, as plain rectangles:
// receive 0..115, status 117..150, HEX 153..192, text 195..271 (gaps 2, 3, 3).
class FakeBoxes final : public IRectAccess {
public:
    FakeBoxes() {
        for (const ControlTemplate& c : MainDialogTemplate().controls) {
            rects[c.id] = DluToPixels(c.DluRect(), {6, 13});
        }
    }
    Rect GetRect(int id) override { return rects.count(id) ? rects[id] : Rect{}; }
    void MoveRect(int id, const Rect& r) override {
        rects[id] = r;
        ++moves;
    }
    std::map<int, Rect> rects;
    int moves = 0;
};

class ColumnSplitters : public ::testing::Test {
protected:
    void SetUp() override {
        recv.Init(&boxes, IDC_RECV, IDC_STATUS, 36, -1);
        status.Init(&boxes, IDC_STATUS, IDC_HEX_INPUT, -1, -1);
        input.Init(&boxes, IDC_HEX_INPUT, IDC_TEXT_INPUT, 14, 21);
    }
    // Alt+Up / Alt+Down.
    void StepRecv(int delta) {
        recv.MoveBy(delta);
        status.MoveTo(recv.Position() + 36);
    }
    int Height(int id) { return boxes.rects[id].Height(); }

    FakeBoxes boxes;
    PaneSplitter recv;
    PaneSplitter status;
    PaneSplitter input;
};

TEST_F(ColumnSplitters, InitTakesMinimumsAndStartsAtTheUpperMinimum) {
    EXPECT_EQ(boxes.rects[IDC_RECV], (Rect{0, 0, 356, 115}));
    EXPECT_EQ(recv.MinUpperHeight(), 36);
    EXPECT_EQ(recv.MinLowerHeight(), 33); // the status box's start-up height
    EXPECT_EQ(recv.Position(), 36);
    EXPECT_EQ(recv.Gap(), 2);
    EXPECT_EQ(recv.MinY(), 36);
    EXPECT_EQ(recv.MaxY(), 150 - 33);
    EXPECT_EQ(status.MinUpperHeight(), 33);
    EXPECT_EQ(status.MinLowerHeight(), 39);
    EXPECT_EQ(input.Position(), 14);
    EXPECT_EQ(boxes.moves, 0); // creating the splitters moves nothing
}

TEST_F(ColumnSplitters, CtrlUpShrinksTheHexBoxDownToFourteenPixels) {
    input.MoveBy(-17);
    EXPECT_EQ(Height(IDC_HEX_INPUT), 39 - 17);
    EXPECT_EQ(boxes.rects[IDC_TEXT_INPUT].top, 192 - 17 + 3); // the gap is kept
    EXPECT_EQ(input.Position(), 22);
    for (int i = 0; i < 5; ++i) {
        input.MoveBy(-17);
    }
    EXPECT_EQ(Height(IDC_HEX_INPUT), 14);
    EXPECT_EQ(boxes.rects[IDC_HEX_INPUT].top, 153); // the upper box's top never moves
    EXPECT_EQ(boxes.rects[IDC_TEXT_INPUT].top, 153 + 14 + 3);
    EXPECT_EQ(boxes.rects[IDC_TEXT_INPUT].bottom, 271); // nor the lower box's bottom
}

TEST_F(ColumnSplitters, CtrlDownShrinksTheTextBoxDownToTwentyOnePixels) {
    for (int i = 0; i < 8; ++i) {
        input.MoveBy(17);
    }
    EXPECT_EQ(Height(IDC_TEXT_INPUT), 21);
    EXPECT_EQ(boxes.rects[IDC_HEX_INPUT].bottom, 271 - 21 - 3);
}

TEST_F(ColumnSplitters, AltUpKeepsTheReceiveBoxAtLeastThirtySixAndTheStripAtThirtySixLessGap) {
    StepRecv(-17);
    EXPECT_EQ(Height(IDC_RECV), 115 - 17);
    EXPECT_EQ(Height(IDC_STATUS), 36 - 2);
    EXPECT_EQ(boxes.rects[IDC_HEX_INPUT].top, 98 + 36 + 3); // the HEX box gains the room
    EXPECT_EQ(boxes.rects[IDC_HEX_INPUT].bottom, 192);
    for (int i = 0; i < 10; ++i) {
        StepRecv(-17);
        EXPECT_GE(Height(IDC_RECV), 36);
        EXPECT_EQ(Height(IDC_STATUS), 34);
    }
    EXPECT_EQ(Height(IDC_RECV), 36);
    EXPECT_EQ(boxes.rects[IDC_HEX_INPUT].top, 36 + 36 + 3);
}

TEST_F(ColumnSplitters, AltDownMovesTheStripOnlyByWhatItHasGrown) {
    // The status box is no taller than at start-up, so its lower limit holds it back.
    StepRecv(17);
    EXPECT_EQ(Height(IDC_RECV), 115);
    EXPECT_EQ(boxes.rects[IDC_STATUS].bottom, 150); // held at its start-up place
    // After two steps up the strip is 34 high, one more than at start-up: a step down
    // gains just that pixel.
    StepRecv(-17);
    StepRecv(-17);
    EXPECT_EQ(Height(IDC_RECV), 81);
    StepRecv(17);
    EXPECT_EQ(Height(IDC_RECV), 82);
    EXPECT_EQ(Height(IDC_STATUS), 34);
    // The HEX box never gets shorter than at start-up.
    for (int i = 0; i < 5; ++i) {
        StepRecv(17);
    }
    EXPECT_GE(Height(IDC_HEX_INPUT), 39);
}

TEST_F(ColumnSplitters, MoveToClampsAtBothLimits) {
    struct Case {
        int y;
        int upperBottom;
        int lowerTop;
    };
    const Case cases[]{
        {100, 100, 102}, {0, 36, 38},     {-50, 36, 38}, // above minY
        {200, 115, 117}, {117, 115, 117},                // at or below maxY (150 - 33)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        recv.MoveTo(c.y);
        EXPECT_EQ(boxes.rects[IDC_RECV].bottom, c.upperBottom);
        EXPECT_EQ(boxes.rects[IDC_STATUS].top, c.lowerTop);
        EXPECT_EQ(recv.Position(), c.upperBottom);
        EXPECT_EQ(boxes.rects[IDC_STATUS].bottom, 150);
    }
}

TEST_F(ColumnSplitters, ASizeChangeRestoresTheStartUpProportions) {
    std::map<int, Rect> start = boxes.rects;
    StepRecv(-17);
    StepRecv(-17);
    input.MoveBy(-17);
    for (const ResizeRule& rule : MainResizeRules()) {
        boxes.rects[rule.id] =
            ApplyResizeRule(rule.flags, start[rule.id], boxes.rects[rule.id], 50, 40);
    }
    EXPECT_EQ(boxes.rects[IDC_RECV], (Rect{0, 0, 406, 155}));
    EXPECT_EQ(boxes.rects[IDC_STATUS], (Rect{0, 157, 406, 190}));
    EXPECT_EQ(boxes.rects[IDC_HEX_INPUT], (Rect{0, 193, 338, 232}));
    EXPECT_EQ(boxes.rects[IDC_TEXT_INPUT], (Rect{0, 235, 338, 311}));
    const Rect button = boxes.rects[ids::IDC_SEND_HEX];
    EXPECT_EQ(button.left, start[ids::IDC_SEND_HEX].left + 50);
    EXPECT_EQ(button.Height(), start[ids::IDC_SEND_HEX].Height());
}

TEST(CursorInBand, FivePixelsEitherSideOfTheBoundaryAcrossBothBoxes) {
    const Rect upper{0, 0, 356, 115};
    const Rect lower{4, 117, 300, 150};
    struct Case {
        int x;
        int y;
        bool in;
    };
    const Case cases[]{
        {0, 110, true},    {355, 121, true}, {200, 116, true}, // inside, both edges inclusive
        {0, 109, false},   {10, 122, false},                   // right and bottom exclusive
        {356, 115, false}, {-1, 115, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(CursorInBand(upper, lower, c.x, c.y), c.in);
    }
}

} // namespace
