#pragma once

#include "platform/model/Rect.h"

// Where the boxes of the dialog are and how to move them, in dialog client coordinates.
// Implemented over real widgets by the dialog frame, over plain data in tests.
class IRectAccess {
public:
    virtual ~IRectAccess() = default;
    // The control's rectangle; an empty rectangle for an unknown id.
    virtual Rect GetRect(int id) = 0;
    // Moves and resizes the control and repaints it; an unknown id is ignored.
    virtual void MoveRect(int id, const Rect& rect) = 0;
};

// A movable boundary between an upper and a lower box of the left column. Rectangles are
// re-read before every operation, so it never acts on stale geometry. UI thread only.
class PaneSplitter {
public:
    // Reads both boxes and fixes the minimum heights; -1 takes the box's present height.
    // The position starts as the upper minimum.
    void Init(IRectAccess* access, int upperId, int lowerId, int minUpperHeight,
              int minLowerHeight);

    // Reads both rectangles and derives sizes, limits and gap.
    void Refresh();
    // Keeps the upper box's bottom above minY and the lower box's top below maxY; the upper
    // box's top and the lower box's bottom never move.
    void Clamp();
    // Moves both boxes to the computed rectangles.
    void Apply();
    // Moves the boundary by delta pixels; the position becomes the upper box's height.
    void MoveBy(int delta);
    // Puts the upper box's bottom at y; the position becomes that bottom.
    void MoveTo(int y);

    int UpperId() const { return m_upperId; }
    int LowerId() const { return m_lowerId; }
    const Rect& UpperRect() const { return m_upperRect; }
    const Rect& LowerRect() const { return m_lowerRect; }
    int UpperWidth() const { return m_upperWidth; }
    int UpperHeight() const { return m_upperHeight; }
    int LowerWidth() const { return m_lowerWidth; }
    int LowerHeight() const { return m_lowerHeight; }
    int MinUpperHeight() const { return m_minUpperHeight; }
    int MinLowerHeight() const { return m_minLowerHeight; }
    int MinY() const { return m_minY; }
    int MaxY() const { return m_maxY; }
    int Gap() const { return m_gap; }
    int Position() const { return m_position; }

private:
    void DeriveSizes();

    IRectAccess* m_access = nullptr;
    int m_upperId = 0;
    int m_lowerId = 0;
    Rect m_upperRect;
    Rect m_lowerRect;
    int m_upperWidth = 0;
    int m_upperHeight = 0;
    int m_lowerWidth = 0;
    int m_lowerHeight = 0;
    int m_minUpperHeight = 0;
    int m_minLowerHeight = 0;
    int m_minY = 0;
    int m_maxY = 0;
    int m_gap = 0;
    int m_position = 0;
};

// Band hit test: the point lies within 5 pixels of the boundary between the two boxes,
// horizontally within the span of both. Left and top inclusive, right and bottom exclusive.
bool CursorInBand(const Rect& upper, const Rect& lower, int x, int y);
Rect BandRect(const Rect& upper, const Rect& lower);
