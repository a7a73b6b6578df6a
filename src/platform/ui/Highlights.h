#pragma once

#include "platform/model/Colour.h"

#include <QtGlobal>

#include <cstdint>
#include <vector>

// What a stretch of a box's text is marked as while it is painted, over its own style. The
// text keeps its runs: highlights are found for the lines on screen and never stored.
enum class HighlightKind : std::uint8_t {
    Link,         // underlined
    Watch,        // a watch word: its colour behind the text
    Match,        // a match of the find bar
    CurrentMatch, // the match the find bar stepped to
};

struct Highlight {
    qsizetype start = 0;
    qsizetype end = 0;
    HighlightKind kind = HighlightKind::Link;
    COLORREF colour = 0; // Watch only
    bool operator==(const Highlight&) const = default;
};

using Highlights = std::vector<Highlight>; // in order of start; they may overlap
