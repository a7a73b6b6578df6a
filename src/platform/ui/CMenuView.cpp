/*
 * Turns a menu tree into a QMenu, runs it and maps the chosen action back to a command id. Build
 * hands the work to Fill, which calls itself for submenus and stores the id and the inert mark as
 * action properties; IdOf reads these back. Track joins the two for a blocking popup.
 */
#include "platform/ui/CMenuView.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace {

constexpr const char* kInertProperty = "nivraMenuInert";

void Fill(QMenu* menu, const MenuTree& tree, const MenuIconProvider& icons) {
    for (const MenuItem& item : tree) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        if (item.popup) {
            QMenu* sub = menu->addMenu(item.text);
            Fill(sub, item.submenu, icons);
            // Greying goes on the submenu's own action, which is the entry the parent menu shows.
            sub->menuAction()->setEnabled(!item.greyed);
            if (item.bitmapId != 0 && icons) {
                sub->setIcon(icons(item.bitmapId));
            }
            continue;
        }
        QAction* action = menu->addAction(item.text);
        action->setProperty(CMenuView::kIdProperty, item.id);
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        action->setEnabled(!item.greyed);
        // The action stays enabled so that it looks normal; IdOf sees the mark and returns 0.
        if (item.disabled) {
            action->setProperty(kInertProperty, true);
        }
        if (item.bitmapId != 0 && icons) {
            action->setIcon(icons(item.bitmapId));
            action->setIconVisibleInMenu(true);
        }
    }
}

} // namespace

std::unique_ptr<QMenu> CMenuView::Build(const MenuTree& tree, const MenuIconProvider& icons,
                                        QWidget* parent) {
    auto menu = std::make_unique<QMenu>(parent);
    Fill(menu.get(), tree, icons);
    return menu;
}

int CMenuView::IdOf(const QAction* action) {
    if (!action || action->isSeparator() || action->menu() || !action->isEnabled() ||
        action->property(kInertProperty).toBool()) {
        return 0;
    }
    return action->property(kIdProperty).toInt();
}

int CMenuView::Track(const MenuTree& tree, QPoint screenPos, QWidget* owner,
                     const MenuIconProvider& icons) {
    std::unique_ptr<QMenu> menu = Build(tree, icons, owner);
    // exec returns null on dismissal, which IdOf turns into 0. The action belongs to menu, so its
    // id is read before menu is destroyed.
    return IdOf(menu->exec(screenPos));
}

int CMenuView::ClampToScreens(int x, int y) {
    std::vector<ScreenArea> areas;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect b = s->geometry();
        const QRect w = s->availableGeometry();
        // Right and bottom are one past the last pixel: a screen 1920 wide at x 0 gives 1920,
        // where QRect::right() would give 1919.
        areas.push_back({{b.x(), b.y(), b.x() + b.width(), b.y() + b.height()},
                         {w.x(), w.y(), w.x() + w.width(), w.y() + w.height()}});
    }
    return ClampMenuX(x, y, areas);
}
