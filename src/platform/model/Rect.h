#pragma once

// A rectangle as window code measures it: right and bottom are exclusive, so
// width = right - left. Dialog client coordinates unless said otherwise.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    // Left and top inclusive, right and bottom exclusive.
    constexpr bool Contains(int x, int y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};
