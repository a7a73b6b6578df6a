#include "platform/model/MenuTree.h"

#include <gtest/gtest.h>

namespace {

// A small tree shaped like the edit menu: items at the top, a popup with a nested popup.
MenuTree SampleTree() {
    return {
        MenuCommand(4004, QStringLiteral("clear")),
        MenuSeparator(),
        MenuPopup(QStringLiteral("extra"),
                  {
                      MenuCommand(6010, QStringLiteral("save")),
                      MenuSeparator(),
                      MenuCommand(6008, QStringLiteral("format")),
                      MenuPopup(QStringLiteral("mode"), {MenuCommand(6009, QStringLiteral("off"))}),
                  }),
    };
}

TEST(MenuTree, ItemsAreFoundInsideSubmenusAndChangedInPlace) {
    MenuTree tree = SampleTree();
    ASSERT_NE(FindMenuItem(tree, 6009), nullptr);
    EXPECT_TRUE(CheckMenuItem(tree, 6009, true));
    EXPECT_TRUE(GreyMenuItem(tree, 6008, true));
    EXPECT_TRUE(SetMenuItemText(tree, 4004, QStringLiteral("empty")));
    EXPECT_TRUE(tree[2].submenu[3].submenu[0].checked);
    EXPECT_TRUE(tree[2].submenu[2].greyed);
    EXPECT_EQ(tree[0].text, QStringLiteral("empty"));

    // Separators and popups are never matched by id.
    EXPECT_EQ(FindMenuItem(tree, 0), nullptr);
    EXPECT_FALSE(CheckMenuItem(tree, 1234, true));
    EXPECT_EQ(FindMenuPopup(tree, QStringLiteral("mode")), &tree[2].submenu[3]);
    EXPECT_EQ(FindMenuPopup(tree, QStringLiteral("clear")), nullptr);
}

TEST(MenuTree, InsertBeforeGoesIntoTheHoldingSubmenuOrAppendsAtTheEnd) {
    MenuTree tree = SampleTree();
    InsertMenuItemBefore(tree, 6008, MenuPopup(QStringLiteral("tools"), {}));
    InsertMenuItemBefore(tree, 6008, MenuSeparator());
    const MenuTree& extra = tree[2].submenu;
    ASSERT_EQ(extra.size(), 6u);
    EXPECT_EQ(extra[2].text, QStringLiteral("tools"));
    EXPECT_TRUE(extra[2].popup);
    EXPECT_TRUE(extra[2].submenu.empty());
    EXPECT_TRUE(extra[3].separator);
    EXPECT_EQ(extra[4].id, 6008);

    InsertMenuItemBefore(tree, 9999, MenuCommand(200, QStringLiteral("default")));
    ASSERT_EQ(tree.size(), 4u);
    EXPECT_EQ(tree.back().id, 200);
}

} // namespace

namespace {

TEST(ClampMenuX, OnlyAPointOffEveryMonitorIsPulledIntoTheNearestWorkArea) {
    const ScreenArea screens[]{
        {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
        {{1920, 200, 3200, 1224}, {1960, 200, 3200, 1224}}, // lower, with a panel on the left
    };
    struct Case {
        int x;
        int y;
        int expected;
    };
    const Case cases[]{
        {100, 100, 100},   {1919, 1079, 1919}, {2000, 300, 2000}, // on a monitor: unchanged
        {-40, 500, 0},                                            // left of the first
        {3500, 900, 3200},                                        // right of the second
        {1950, 100, 1920}, // in the notch beside the first: back to its right edge
        {500, 1500, 500},  // below the first, already within its work area's width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(ClampMenuX(c.x, c.y, screens), c.expected);
    }
    EXPECT_EQ(ClampMenuX(-40, 5, {}), -40);
}

} // namespace
