/*
 * Turns a menu tree into Qt menus and checks what the user sees and which command id comes back.
 * The first test sets check, grey, disabled and bitmap marks on the tree before building, since
 * the built actions are what it inspects. The second runs a popup with key presses queued
 * beforehand. In both, an id of 0 means that nothing was chosen or can be chosen.
 */
#include "platform/model/MenuTree.h"
#include "platform/ui/CMenuView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QList<QAction*> Actions(QMenu* menu) {
    return menu->actions();
}

TEST(MenuView, BuildsChecksGreysSeparatorsAndSubmenusFromTheTree) {
    MenuTree tree{
        MenuCommand(4004, QStringLiteral("&Clear")),
        MenuSeparator(),
        MenuPopup(QStringLiteral("Ports"), {}), // empty, still listed
        MenuPopup(QStringLiteral("Mode"),
                  {
                      MenuCommand(6009, QStringLiteral("off")),
                      MenuCommand(6007, QStringLiteral("last line")),
                  }),
        MenuCommand(5000, QStringLiteral("free space")),
    };
    // Items are found by id at any depth: 6009 and 6007 sit inside the Mode popup.
    CheckMenuItem(tree, 6009, true);
    GreyMenuItem(tree, 6007, true);
    FindMenuItem(tree, 5000)->disabled = true;
    // Only this item carries a bitmap, so the icon callback must run once and with 101.
    tree[0].bitmapId = 101;

    int iconAsks = 0;
    std::unique_ptr<QMenu> menu = CMenuView::Build(tree, [&](int id) {
        ++iconAsks;
        EXPECT_EQ(id, 101);
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::red);
        return QIcon(pixmap);
    });
    const QList<QAction*> top = Actions(menu.get());
    ASSERT_EQ(top.size(), 5);
    EXPECT_EQ(top[0]->text(), QStringLiteral("&Clear"));
    EXPECT_EQ(CMenuView::IdOf(top[0]), 4004);
    EXPECT_FALSE(top[0]->icon().isNull());
    EXPECT_EQ(iconAsks, 1);
    EXPECT_TRUE(top[1]->isSeparator());
    EXPECT_EQ(CMenuView::IdOf(top[1]), 0);

    ASSERT_NE(top[2]->menu(), nullptr);
    EXPECT_EQ(top[2]->text(), QStringLiteral("Ports"));
    EXPECT_TRUE(top[2]->menu()->actions().isEmpty());
    EXPECT_TRUE(top[2]->isEnabled());
    EXPECT_EQ(CMenuView::IdOf(top[2]), 0);

    const QList<QAction*> mode = top[3]->menu()->actions();
    ASSERT_EQ(mode.size(), 2);
    EXPECT_TRUE(mode[0]->isChecked());
    EXPECT_TRUE(mode[0]->isEnabled());
    EXPECT_EQ(CMenuView::IdOf(mode[0]), 6009);
    EXPECT_FALSE(mode[1]->isChecked());
    EXPECT_FALSE(mode[1]->isEnabled()); // greyed
    EXPECT_EQ(CMenuView::IdOf(mode[1]), 0);

    // Disabled but not greyed: looks normal, yields nothing.
    EXPECT_TRUE(top[4]->isEnabled());
    EXPECT_EQ(CMenuView::IdOf(top[4]), 0);
}

TEST(MenuView, TrackReturnsTheChosenIdOrZero) {
    const MenuTree tree{MenuCommand(2100, QStringLiteral("a")),
                        MenuCommand(2101, QStringLiteral("b"))};
    QWidget owner;
    // Track returns only after the menu closes, so the keys have to be queued before the call. A
    // negative count presses Escape instead of choosing.
    const auto pick = [](int downs) {
        QTimer::singleShot(50, [downs] {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup) {
                return;
            }
            if (downs < 0) {
                QTest::keyClick(popup, Qt::Key_Escape);
                return;
            }
            for (int i = 0; i < downs; ++i) {
                QTest::keyClick(popup, Qt::Key_Down);
            }
            QTest::keyClick(popup, Qt::Key_Return);
        });
    };
    // The first Down lands on 2100 and the second on 2101, which Return then picks.
    pick(2);
    EXPECT_EQ(CMenuView::Track(tree, QPoint(10, 10), &owner), 2101);
    pick(-1);
    EXPECT_EQ(CMenuView::Track(tree, QPoint(10, 10), &owner), 0);
}

} // namespace
