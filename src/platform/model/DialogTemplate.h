#pragma once

#include "platform/model/Rect.h"

#include <span>

// A dialog's template: caption, size and font, and its controls in template order, all in
// dialog units, with the dialog-unit maths and resize rules. Pure data and arithmetic; the
// platform layer builds widgets from it.

namespace dlgstyle {
inline constexpr unsigned kCaption = 1u << 0;
inline constexpr unsigned kSysMenu = 1u << 1;
inline constexpr unsigned kThickFrame = 1u << 2; // resizable frame
inline constexpr unsigned kMinimizeBox = 1u << 3;
inline constexpr unsigned kMaximizeBox = 1u << 4;
inline constexpr unsigned kSetFont = 1u << 5;
inline constexpr unsigned kFixedSys = 1u << 6;
inline constexpr unsigned kLook3d = 1u << 7;
inline constexpr unsigned kExAppWindow = 1u << 8; // own taskbar button
} // namespace dlgstyle

enum class ControlKind { PushButton, AutoRadioButton, RichEditSingleLine, RichEditMultiLine };

struct ControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::PushButton;
    const char16_t* caption = u"";
    int x = 0; // dialog units
    int y = 0;
    int width = 0;
    int height = 0;
    bool tabStop = false;
    bool border = false;
    bool vScroll = false;
    bool readOnly = false;
    bool acceptFiles = false;
    bool rightAligned = false;
    // Multi-line boxes: auto vertical scroll and Enter inserts a line break.
    bool wantReturn = false;

    constexpr bool IsTextBox() const {
        return kind == ControlKind::RichEditSingleLine || kind == ControlKind::RichEditMultiLine;
    }
    constexpr Rect DluRect() const { return {x, y, x + width, y + height}; }
};

struct DialogTemplate {
    const char16_t* caption = u"";
    int width = 0; // dialog units
    int height = 0;
    const char16_t* fontFace = u"";
    int fontPoints = 0;
    unsigned styles = 0;
    std::span<const ControlTemplate> controls;

    const ControlTemplate* Find(int id) const;
};

namespace resize {
inline constexpr unsigned kSizeX = 1u << 0;
inline constexpr unsigned kSizeY = 1u << 1;
inline constexpr unsigned kMoveX = 1u << 2;
inline constexpr unsigned kMoveY = 1u << 3;
inline constexpr unsigned kRepaint = 1u << 4;
} // namespace resize

struct ResizeRule {
    int id = 0;
    unsigned flags = 0;
};

// The dialog font's base units in pixels: average character width and character height.
struct BaseUnits {
    int x = 0;
    int y = 0;
};

// Average character width as window systems derive it from the width of "A".."Z" "a".."z":
// rounded half of the width per 26 characters.
int AverageCharWidth(int widthOfFiftyTwoLetters);

// Dialog units to pixels: x * baseX / 4 and y * baseY / 8, rounded to nearest.
int DluToPixelsX(int dlu, BaseUnits base);
int DluToPixelsY(int dlu, BaseUnits base);
Rect DluToPixels(const Rect& dlu, BaseUnits base);

// Places a control after a size change. `start` is its rectangle when the rules were
// installed, `current` where it is now, (growX, growY) the growth of the client area since
// then. Size X: right follows the growth, left stays. Move X: right follows the growth and
// left keeps the start-up width. Likewise for Y. Edges no flag names stay where they are.
Rect ApplyResizeRule(unsigned flags, const Rect& start, const Rect& current, int growX, int growY);

// Centres `window` (outer rectangle, screen coordinates) in `workArea`; a rectangle that
// would pass the right (bottom) edge is shifted to end there, then one that starts before
// the left (top) edge is shifted to start there. The size never changes.
Rect CentreInWorkArea(const Rect& window, const Rect& workArea);
