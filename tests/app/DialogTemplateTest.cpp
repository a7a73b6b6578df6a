/*
 * Checks the main dialog's layout data and the arithmetic that places its controls. The first two
 * tests walk the control list of MainDialogTemplate(), once against a table written out here and
 * once against MainResizeRules(). The others feed literal numbers to the unit conversion,
 * character width, resize and centring functions and compare the exact integer results. The tests
 * share nothing but the constant base units, so their order does not matter.
 */
#include "app/MainDialogTemplate.h"
#include "core/ControlIds.h"
#include "res/Texts.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Horizontal units scale by 6/4 and vertical ones by 13/8, so the same count gives different
// pixels on each axis: 92 becomes 138 across and 150 down.
constexpr BaseUnits kUnits{6, 13}; // the usual units of an 8-point dialog font

TEST(DialogTemplate, ControlsInTemplateOrderWithTheirTraits) {
    const DialogTemplate& t = MainDialogTemplate();
    EXPECT_EQ(QString::fromUtf16(t.caption), QString::fromUtf16(texts::kTemplateCaption));
    EXPECT_EQ(t.width, 238);
    EXPECT_EQ(t.height, 163);
    EXPECT_EQ(QString::fromUtf16(t.fontFace), QStringLiteral("MS Shell Dlg"));
    EXPECT_EQ(t.fontPoints, 8);
    EXPECT_TRUE(t.styles & dlgstyle::kThickFrame);
    EXPECT_TRUE(t.styles & dlgstyle::kMaximizeBox);

    struct Expected {
        int id;
        ControlKind kind;
        const char16_t* caption;
        Rect dlu;
        // The five flags are filled by position in the rows below, so a new field or a changed
        // order here must be carried into every row.
        bool tabStop;
        bool vScroll;
        bool readOnly;
        bool acceptFiles;
        bool rightAligned;
    };
    using K = ControlKind;
    const std::vector<Expected> expected{
        {ids::IDC_SEND_HEX,
         K::PushButton,
         texts::kCaptionSendHex,
         {196, 92, 237, 106},
         true,
         false,
         false,
         false,
         false},
        {ids::IDC_SEND_TEXT,
         K::PushButton,
         texts::kCaptionSendText,
         {196, 107, 237, 121},
         true,
         false,
         false,
         false,
         false},
        {ids::IDC_CLEAR,
         K::PushButton,
         texts::kCaptionClear,
         {196, 122, 209, 136},
         true,
         false,
         false,
         false,
         false},
        {ids::IDC_OPEN,
         K::PushButton,
         texts::kCaptionOpen,
         {222, 122, 235, 136},
         true,
         false,
         false,
         false,
         false},
        {ids::IDC_TOPMOST,
         K::AutoRadioButton,
         texts::kCaptionTopMost,
         {196, 138, 233, 148},
         false,
         false,
         false,
         false,
         false},
        {ids::IDC_DELAY,
         K::RichEditSingleLine,
         u"",
         {195, 148, 236, 160},
         true,
         false,
         false,
         false,
         true},
        {ids::IDC_STATUS,
         K::RichEditMultiLine,
         u"",
         {0, 72, 237, 92},
         false,
         true,
         true,
         false,
         false},
        {ids::IDC_RECV, K::RichEditMultiLine, u"", {0, 0, 237, 71}, true, true, false, true, false},
        {ids::IDC_HEX_INPUT,
         K::RichEditMultiLine,
         u"",
         {0, 94, 192, 118},
         true,
         true,
         false,
         true,
         false},
        {ids::IDC_TEXT_INPUT,
         K::RichEditMultiLine,
         u"",
         {0, 120, 192, 167},
         true,
         true,
         false,
         true,
         false},
        {ids::IDC_VIEW_MODE,
         K::PushButton,
         texts::kCaptionViewMode,
         {209, 122, 222, 136},
         true,
         false,
         false,
         false,
         false},
    };
    // An assertion, not an expectation: the loop indexes both lists with the same i and would run
    // past the shorter one if the sizes differed. Matching by index also makes the order of the
    // controls part of the check.
    ASSERT_EQ(t.controls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ControlTemplate& c = t.controls[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(c.id, e.id);
        EXPECT_EQ(c.kind, e.kind);
        EXPECT_EQ(QString::fromUtf16(c.caption), QString::fromUtf16(e.caption));
        EXPECT_EQ(c.DluRect(), e.dlu);
        EXPECT_EQ(c.tabStop, e.tabStop);
        EXPECT_EQ(c.vScroll, e.vScroll);
        EXPECT_EQ(c.readOnly, e.readOnly);
        EXPECT_EQ(c.acceptFiles, e.acceptFiles);
        EXPECT_EQ(c.rightAligned, e.rightAligned);
        // Compares addresses, so Find has to return the element of t.controls itself, not a copy.
        // It also fails if two controls share an id, since one lookup cannot give both addresses.
        EXPECT_EQ(t.Find(e.id), &c);
    }
    // An id that no control carries gives null, so callers of Find can test for it.
    EXPECT_EQ(t.Find(4242), nullptr);
}

TEST(DialogTemplate, EveryControlHasOneResizeRule) {
    const DialogTemplate& t = MainDialogTemplate();
    const auto rules = MainResizeRules();
    // Equal sizes together with exactly one match per control leave no room for a rule whose id
    // belongs to no control.
    ASSERT_EQ(rules.size(), t.controls.size());
    for (const ControlTemplate& c : t.controls) {
        int count = 0;
        unsigned flags = 0;
        for (const ResizeRule& r : rules) {
            if (r.id == c.id) {
                ++count;
                // Keeps the flags of the last match, which is unambiguous only because the count
                // is expected to be 1.
                flags = r.flags;
            }
        }
        SCOPED_TRACE(c.id);
        EXPECT_EQ(count, 1);
        // The receive box alone takes up added height; the controls below it move down by the same
        // amount, so the gaps between them stay as laid out.
        if (c.id == ids::IDC_RECV) {
            // An exact comparison: an extra flag fails as much as a missing one.
            EXPECT_EQ(flags, resize::kSizeX | resize::kSizeY | resize::kRepaint);
        } else if (c.IsTextBox() && c.id != ids::IDC_DELAY) {
            // The delay field counts as a text box but sits in the right-hand column with the
            // buttons, so it moves with them instead of stretching.
            EXPECT_EQ(flags, resize::kSizeX | resize::kMoveY | resize::kRepaint);
        } else {
            EXPECT_EQ(flags, resize::kMoveX | resize::kMoveY);
        }
    }
}

// Expected values are dlu * base / 4 across and dlu * base / 8 down, rounded to nearest. For 71
// that is 106.5 to 107 and 115.375 to 115; for -3 it is -4.5 to -5, where adding a half and
// truncating would give -4.
TEST(DialogUnits, ConvertWithRoundingToNearest) {
    struct Case {
        int dlu;
        BaseUnits base;
        int x;
        int y;
    };
    const std::vector<Case> cases{
        {0, kUnits, 0, 0},       {4, kUnits, 6, 7},      // 6.5 rounds up
        {71, kUnits, 107, 115},  {92, kUnits, 138, 150}, // 149.5 rounds up
        {237, kUnits, 356, 385}, {163, {7, 16}, 285, 326},
        {-3, kUnits, -5, -5}, // halves away from zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dlu);
        EXPECT_EQ(DluToPixelsX(c.dlu, c.base), c.x);
        EXPECT_EQ(DluToPixelsY(c.dlu, c.base), c.y);
    }
    // Each edge is converted on its own, left and right with the horizontal unit, top and bottom
    // with the vertical one: 72 * 13 / 8 = 117 and 237 * 6 / 4 = 355.5, rounded to 356.
    EXPECT_EQ(DluToPixels({0, 72, 237, 92}, kUnits), (Rect{0, 117, 356, 150}));
}

// The argument is the total width of 52 letters. The results agree with (width / 26 + 1) / 2 in
// integers: 298 / 26 is 11 and 12 / 2 gives 6, while 285 / 26 is 10 and 11 / 2 gives 5.
TEST(DialogUnits, AverageCharWidthIsTheRoundedHalfPerTwentySixLetters) {
    EXPECT_EQ(AverageCharWidth(0), 0);
    EXPECT_EQ(AverageCharWidth(312), 6); // exactly 6 per letter
    EXPECT_EQ(AverageCharWidth(298), 6); // 5.73
    EXPECT_EQ(AverageCharWidth(285), 5); // 5.48 (integer steps, as window systems do)
    EXPECT_EQ(AverageCharWidth(364), 7);
}

// Growth is added to the start rectangle, not to the current one, so repeated resizing cannot
// accumulate. Moving down by 40 gives top 20 + 40 = 60 and bottom 70 + 40 = 110, whatever the
// splitter did; an axis without a flag keeps its current edges.
TEST(ResizeRules, PlaceControlsFromStartRectangleAndGrowth) {
    const Rect start{10, 20, 110, 70};
    const Rect moved{10, 5, 110, 40}; // where a splitter left it
    struct Case {
        unsigned flags;
        int gx;
        int gy;
        Rect expected;
    };
    using namespace resize;
    const std::vector<Case> cases{
        {kSizeX | kSizeY, 30, 40, {10, 5, 140, 110}}, // top stays where it is now
        {kSizeX | kMoveY, 30, 40, {10, 60, 140, 110}},
        {kMoveX | kMoveY, 30, 40, {40, 60, 140, 110}},
        {kMoveX | kMoveY, 0, 0, start}, // back to the start-up place
        {0, 30, 40, moved},             // no rule: untouched
        {kMoveX, -5, 0, {5, 5, 105, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(ApplyResizeRule(c.flags, start, moved, c.gx, c.gy), c.expected);
    }
}

// The offset is half the free space, added to the work area's origin: 1920 + (1920 - 400) / 2 =
// 2680 on the second monitor. The 2000 wide window would start at -40 and is held at 0, keeping
// its size and running over the right edge.
TEST(Centring, StaysInsideTheWorkArea) {
    struct Case {
        Rect window;
        Rect work;
        Rect expected;
    };
    const std::vector<Case> cases{
        {{0, 0, 400, 300}, {0, 0, 1920, 1040}, {760, 370, 1160, 670}},
        {{0, 0, 400, 300}, {1920, 30, 3840, 1080}, {2680, 405, 3080, 705}}, // second monitor
        {{0, 0, 2000, 300}, {0, 0, 1920, 1040}, {0, 370, 2000, 670}},       // wider: left edge
        {{5, 5, 406, 306}, {0, 0, 1001, 701}, {300, 200, 701, 501}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CentreInWorkArea(c.window, c.work), c.expected);
    }
}

} // namespace
