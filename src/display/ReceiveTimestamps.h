#pragma once

#include "core/OptionValues.h"
#include "display/AnsiFilter.h"

#include <QString>
#include <cstdint>

// "[HH:MM:SS.mmm] " (local time) for a moment in milliseconds since the epoch.
QString TimestampPrefix(std::int64_t wallMs);
// "[YYYY-MM-DDTHH:MM:SS.mmm+HH:MM] " (local time and its offset from UTC).
QString IsoTimestampPrefix(std::int64_t wallMs);
// "[+S.mmm] " for a gap in milliseconds (a negative one counts as 0).
QString DeltaTimestampPrefix(std::int64_t gapMs);

// When a line's first byte arrived: the wall clock for the shown time, a steady clock for
// the gap since the line before.
struct StampTime {
    std::int64_t wallMs = 0;
    std::int64_t steadyMs = 0;
};

// Starts every received line with the time its first byte arrived. A line whose first byte
// came with this read gets this read's time; a line break at the end of a read leaves the
// next line to the read that brings its first character.
class CTimestampPrefixer {
public:
    // Inserts the prefixes into the text, moving and cutting its runs so the prefixes stay in
    // the box's default style.
    void Prefix(StyledText& text, StampTime time, TimestampFormat format);
    // The prefix of a line starting now (a hex line or frame); a delta counts from the line
    // stamped before.
    QString Stamp(StampTime time, TimestampFormat format);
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
    bool m_stamped = false; // a line was stamped; the first delta is 0
    std::int64_t m_lastStampMs = 0;
};
