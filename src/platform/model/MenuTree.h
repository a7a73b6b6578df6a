#pragma once

#include "platform/model/Rect.h"

#include <QString>
#include <span>
#include <vector>

// A menu as data: built by core code, shown by the platform layer, checked by tests
// without opening anything. Item texts use '&' for the mnemonic and '\t' before an
// accelerator label.
struct MenuItem {
    int id = 0;
    QString text;
    bool checked = false;
    bool greyed = false;   // shown grey, cannot be chosen
    bool disabled = false; // shown normally, cannot be chosen
    int bitmapId = 0;      // 0: no image
    bool separator = false;
    bool popup = false; // a submenu (possibly empty); id is then unused
    std::vector<MenuItem> submenu;
};

using MenuTree = std::vector<MenuItem>;

MenuItem MenuCommand(int id, const QString& text);
MenuItem MenuSeparator();
MenuItem MenuPopup(const QString& text, MenuTree items);

// The first command item with this id, searching submenus depth first; nullptr if none.
MenuItem* FindMenuItem(MenuTree& tree, int id);
const MenuItem* FindMenuItem(const MenuTree& tree, int id);
// The first popup with this text, searching submenus; nullptr if none.
MenuItem* FindMenuPopup(MenuTree& tree, const QString& text);

// Sets the check mark / grey state of the first item with this id (submenus searched).
// False when no item has the id.
bool CheckMenuItem(MenuTree& tree, int id, bool checked);
bool GreyMenuItem(MenuTree& tree, int id, bool greyed);
bool SetMenuItemText(MenuTree& tree, int id, const QString& text);

// Inserts `item` immediately before the first item with id `beforeId`, in whichever
// submenu holds it; appends it at the end of the top level when no item has that id.
void InsertMenuItemBefore(MenuTree& tree, int beforeId, MenuItem item);

// A monitor: its whole area and its work area (without panels), screen coordinates.
struct ScreenArea {
    Rect bounds;
    Rect work;
};

// Where a menu may open horizontally: x unchanged when (x, y) lies on a monitor; otherwise
// x is kept within the work area of the nearest monitor (y is never changed). With no
// monitor known, x is returned as it is.
int ClampMenuX(int x, int y, std::span<const ScreenArea> screens);
