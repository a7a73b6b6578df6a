/*
 * Turns dialog-unit measures into pixels and works out where controls and windows go. Conversions
 * share one rounding helper, with 4 horizontal and 8 vertical units to a base unit. The placement
 * functions change only a copy of the rectangle they are given, so the caller has to apply the
 * result.
 */
#include "platform/model/DialogTemplate.h"

namespace {

// a * b / c rounded to nearest, halves away from zero.
int MulDiv(int a, int b, int c) {
    // Widened before multiplying so the product cannot overflow int. 7 * 6 / 4 is 10.5: (42 + 2) /
    // 4 gives 11, and -7 gives -11.
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

} // namespace

const ControlTemplate* DialogTemplate::Find(int id) const {
    for (const ControlTemplate& c : controls) {
        if (c.id == id) {
            return &c;
        }
    }
    return nullptr;
}

int AverageCharWidth(int widthOfFiftyTwoLetters) {
    // Dividing by 26 gives twice the average, so adding 1 before halving rounds it: 338 gives 13,
    // then 7.
    return (widthOfFiftyTwoLetters / 26 + 1) / 2;
}

int DluToPixelsX(int dlu, BaseUnits base) {
    return MulDiv(dlu, base.x, 4);
}

int DluToPixelsY(int dlu, BaseUnits base) {
    return MulDiv(dlu, base.y, 8);
}

Rect DluToPixels(const Rect& dlu, BaseUnits base) {
    // Edges are converted, not sizes, so controls that share an edge still meet in pixels.
    return {DluToPixelsX(dlu.left, base), DluToPixelsY(dlu.top, base),
            DluToPixelsX(dlu.right, base), DluToPixelsY(dlu.bottom, base)};
}

Rect ApplyResizeRule(unsigned flags, const Rect& start, const Rect& current, int growX, int growY) {
    Rect r = current;
    if (flags & (resize::kSizeX | resize::kMoveX)) {
        // Measured from start, so repeated calls do not add up. With 10..60 and growth 20, sizing
        // gives 10..80 and moving 30..80; move wins if both are set.
        r.right = start.right + growX;
        if (flags & resize::kMoveX) {
            r.left = r.right - start.Width();
        }
    }
    if (flags & (resize::kSizeY | resize::kMoveY)) {
        r.bottom = start.bottom + growY;
        if (flags & resize::kMoveY) {
            r.top = r.bottom - start.Height();
        }
    }
    return r;
}

Rect CentreInWorkArea(const Rect& window, const Rect& workArea) {
    const int w = window.Width();
    const int h = window.Height();
    int left = (workArea.left + workArea.right) / 2 - w / 2;
    int top = (workArea.top + workArea.bottom) / 2 - h / 2;
    if (left + w > workArea.right) {
        left = workArea.right - w;
    }
    // Checked last so an oversized window keeps its left edge visible: width 1200 in 0..1000 goes
    // from -100 to -200, then 0.
    if (left < workArea.left) {
        left = workArea.left;
    }
    if (top + h > workArea.bottom) {
        top = workArea.bottom - h;
    }
    if (top < workArea.top) {
        top = workArea.top;
    }
    return {left, top, left + w, top + h};
}
