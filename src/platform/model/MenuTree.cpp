/*
 * Builds menus as nested lists of items, then finds, changes and inserts entries in them by id.
 * The lookups by id go through Locate, which yields the containing list and an index, so the same
 * search serves both editing an item in place and inserting beside it. Found items are returned as
 * pointers into the tree's vectors, so a later insertion can leave them dangling. ClampMenuX is
 * separate and works only on screen rectangles.
 */
#include "platform/model/MenuTree.h"

#include <utility>

MenuItem MenuCommand(int id, const QString& text) {
    MenuItem item;
    item.id = id;
    item.text = text;
    return item;
}

MenuItem MenuSeparator() {
    MenuItem item;
    item.separator = true;
    return item;
}

MenuItem MenuPopup(const QString& text, MenuTree items) {
    MenuItem item;
    item.text = text;
    item.popup = true;
    item.submenu = std::move(items);
    return item;
}

namespace {

bool IsCommand(const MenuItem& item, int id) {
    // Separators and popups keep the default id 0, so without these tests a search for 0 could
    // match them.
    return !item.separator && !item.popup && item.id == id;
}

// Finds the list holding the first command with `id` and its index there.
bool Locate(MenuTree& tree, int id, MenuTree*& list, std::size_t& index) {
    for (std::size_t i = 0; i < tree.size(); ++i) {
        if (IsCommand(tree[i], id)) {
            list = &tree;
            index = i;
            return true;
        }
        // A popup's submenu is searched before the siblings after it, so a nested match wins over
        // a later one at this level. list and index are written only on success.
        if (tree[i].popup && Locate(tree[i].submenu, id, list, index)) {
            return true;
        }
    }
    return false;
}

} // namespace

MenuItem* FindMenuItem(MenuTree& tree, int id) {
    MenuTree* list = nullptr;
    std::size_t index = 0;
    return Locate(tree, id, list, index) ? &(*list)[index] : nullptr;
}

const MenuItem* FindMenuItem(const MenuTree& tree, int id) {
    // The cast only lets both overloads share one search; Locate changes nothing, and the result
    // is const again.
    return FindMenuItem(const_cast<MenuTree&>(tree), id);
}

MenuItem* FindMenuPopup(MenuTree& tree, const QString& text) {
    for (MenuItem& item : tree) {
        if (!item.popup) {
            continue;
        }
        // The popup's own text is compared before its submenu, so an outer popup wins over an
        // inner one with the same text.
        if (item.text == text) {
            return &item;
        }
        if (MenuItem* inner = FindMenuPopup(item.submenu, text)) {
            return inner;
        }
    }
    return nullptr;
}

bool CheckMenuItem(MenuTree& tree, int id, bool checked) {
    MenuItem* item = FindMenuItem(tree, id);
    if (item) {
        item->checked = checked;
    }
    return item != nullptr;
}

bool GreyMenuItem(MenuTree& tree, int id, bool greyed) {
    MenuItem* item = FindMenuItem(tree, id);
    if (item) {
        item->greyed = greyed;
    }
    return item != nullptr;
}

bool SetMenuItemText(MenuTree& tree, int id, const QString& text) {
    MenuItem* item = FindMenuItem(tree, id);
    if (item) {
        item->text = text;
    }
    return item != nullptr;
}

void InsertMenuItemBefore(MenuTree& tree, int beforeId, MenuItem item) {
    MenuTree* list = nullptr;
    std::size_t index = 0;
    if (Locate(tree, beforeId, list, index)) {
        // Inserting at the found index shifts that item and those after it one place along, within
        // the same submenu.
        list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    } else {
        tree.push_back(std::move(item));
    }
}

namespace {

long long DistanceSquared(const Rect& r, int x, int y) {
    // right and bottom lie just outside the rectangle, so distance runs to the last pixel inside:
    // with right = 1920, x = 1920 is 1 away. A coordinate within the span adds 0.
    const long long dx = x < r.left ? r.left - x : (x >= r.right ? x - (r.right - 1) : 0);
    const long long dy = y < r.top ? r.top - y : (y >= r.bottom ? y - (r.bottom - 1) : 0);
    return dx * dx + dy * dy;
}

} // namespace

int ClampMenuX(int x, int y, std::span<const ScreenArea> screens) {
    const ScreenArea* nearest = nullptr;
    long long best = 0;
    for (const ScreenArea& s : screens) {
        if (s.bounds.Contains(x, y)) {
            return x;
        }
        const long long d = DistanceSquared(s.bounds, x, y);
        // Strictly less, so on a tie the earlier screen in the list stays chosen.
        if (!nearest || d < best) {
            nearest = &s;
            best = d;
        }
    }
    if (!nearest) {
        return x;
    }
    if (x < nearest->work.left) {
        return nearest->work.left;
    }
    // For a nearest work area of 0..1920, x = 2000 becomes 1920, the right edge itself, and x =
    // -50 becomes 0.
    if (x > nearest->work.right) {
        return nearest->work.right;
    }
    return x;
}
