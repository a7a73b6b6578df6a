#pragma once

#include "display/AnsiFilter.h"

#include <QString>
#include <cstdint>

// "[HH:MM:SS.mmm] " (local time) for a moment in milliseconds since the epoch.
QString TimestampPrefix(std::int64_t wallMs);

// Starts every received line with the time its first byte arrived. A line whose first byte
// came with this read gets this read's time; a line break at the end of a read leaves the
// next line to the read that brings its first character.
class CTimestampPrefixer {
public:
    // Inserts the prefixes into the text, moving and cutting its runs so the prefixes stay in
    // the box's default style.
    void Prefix(StyledText& text, std::int64_t wallMs);
    // The next character received starts a line (the box was cleared, a hex line ended).
    void StartLine() { m_atLineStart = true; }
    // Follows text shown without prefixes (timestamps off), so turning them on starts right.
    void Follow(const QString& text) {
        if (!text.isEmpty()) {
            m_atLineStart = text.back() == u'\n';
        }
    }
    bool AtLineStart() const { return m_atLineStart; }

private:
    bool m_atLineStart = true;
};
