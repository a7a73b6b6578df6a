#pragma once

#include "platform/model/MenuTree.h"

#include <QIcon>
#include <QPoint>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

// The image for a menu item's bitmap id; a null icon shows none.
using MenuIconProvider = std::function<QIcon(int bitmapId)>;

// Shows menu trees as Qt popup menus. UI thread only.
class CMenuView {
public:
    // The property holding a command action's id (an int).
    static constexpr const char* kIdProperty = "nivraMenuId";

    // Builds the popup menu of a tree: commands become actions carrying their id, popups
    // submenus titled with their text (an empty one is still listed), separators
    // separators. Greyed items are disabled actions; "disabled" items look normal but
    // choosing one yields 0.
    static std::unique_ptr<QMenu> Build(const MenuTree& tree, const MenuIconProvider& icons = {},
                                        QWidget* parent = nullptr);

    // The command id an action stands for; 0 for none, a separator, a submenu or an item
    // that cannot be chosen.
    static int IdOf(const QAction* action);

    // Shows the tree at a screen point and waits for the choice: the chosen id, or 0 when
    // the menu was dismissed.
    static int Track(const MenuTree& tree, QPoint screenPos, QWidget* owner,
                     const MenuIconProvider& icons = {});

    // ClampMenuX over the screens present now.
    static int ClampToScreens(int x, int y);
};
