/*
 * Moves the boundary between two stacked boxes by changing the upper one's bottom and the lower
 * one's top. A move re-reads both rectangles through the accessor, edits the copies, clamps them
 * to the limits and writes both back. Init has to come first, since it supplies the accessor and
 * the minimums the limits rest on.
 */
#include "platform/model/PaneSplitter.h"

#include <algorithm>

namespace {
constexpr int kBandHalfWidth = 5;
}

void PaneSplitter::Init(IRectAccess* access, int upperId, int lowerId, int minUpperHeight,
                        int minLowerHeight) {
    m_access = access;
    m_upperId = upperId;
    m_lowerId = lowerId;
    // Zero minimums let the first Refresh run before the real ones are known; it supplies the
    // heights that -1 stands for.
    m_minUpperHeight = 0;
    m_minLowerHeight = 0;
    Refresh();
    m_minUpperHeight = minUpperHeight == -1 ? m_upperHeight : minUpperHeight;
    m_minLowerHeight = minLowerHeight == -1 ? m_lowerHeight : minLowerHeight;
    // The limits depend on the minimums just fixed.
    Refresh();
    m_position = m_minUpperHeight;
}

void PaneSplitter::Refresh() {
    if (m_access) {
        m_upperRect = m_access->GetRect(m_upperId);
        m_lowerRect = m_access->GetRect(m_lowerId);
    }
    DeriveSizes();
    m_minY = m_upperRect.top + m_minUpperHeight;
    m_maxY = m_lowerRect.bottom - m_minLowerHeight;
    m_gap = m_lowerRect.top - m_upperRect.bottom;
}

void PaneSplitter::DeriveSizes() {
    m_upperWidth = m_upperRect.Width();
    m_upperHeight = m_upperRect.Height();
    m_lowerWidth = m_lowerRect.Width();
    m_lowerHeight = m_lowerRect.Height();
}

void PaneSplitter::Clamp() {
    if (m_upperRect.bottom <= m_minY) {
        m_upperRect.bottom = m_minY;
        m_lowerRect.top = m_minY + m_gap;
    }
    // Tested second, so the lower box's minimum wins when both cannot fit. With maxY 300 and gap
    // 4, a bottom dragged to 350 ends at 296 and the lower top at 300.
    if (m_lowerRect.top >= m_maxY) {
        m_lowerRect.top = m_maxY;
        m_upperRect.bottom = m_maxY - m_gap;
    }
    DeriveSizes();
}

void PaneSplitter::Apply() {
    if (!m_access) {
        return;
    }
    m_access->MoveRect(m_upperId, m_upperRect);
    m_access->MoveRect(m_lowerId, m_lowerRect);
}

void PaneSplitter::MoveBy(int delta) {
    Refresh();
    if (delta != 0) {
        m_upperRect.bottom += delta;
        m_lowerRect.top = m_upperRect.bottom + m_gap;
        Clamp();
        m_position = m_upperRect.bottom - m_upperRect.top;
    } else {
        // A zero delta still enforces the limits but leaves the position as it was.
        Clamp();
    }
    Apply();
}

void PaneSplitter::MoveTo(int y) {
    Refresh();
    m_upperRect.bottom = y;
    m_lowerRect.top = y + m_gap;
    Clamp();
    m_position = m_upperRect.bottom;
    Apply();
}

Rect BandRect(const Rect& upper, const Rect& lower) {
    return {std::min(upper.left, lower.left), upper.bottom - kBandHalfWidth,
            std::max(upper.right, lower.right), lower.top + kBandHalfWidth};
}

bool CursorInBand(const Rect& upper, const Rect& lower, int x, int y) {
    return BandRect(upper, lower).Contains(x, y);
}
