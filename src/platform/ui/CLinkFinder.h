#pragma once

#include "platform/ui/CTextDoc.h"

#include <optional>
#include <vector>

// Web addresses in a box's text, found where they are needed (on screen, under the mouse)
// instead of being stored: received text is never restyled for them.
namespace LinkFinder {

// Links touching [from, to), found in the text around it.
std::vector<DocRange> LinksIn(const CTextDoc& doc, qsizetype from, qsizetype to);
// The link holding pos, if any.
std::optional<DocRange> LinkAt(const CTextDoc& doc, qsizetype pos);

} // namespace LinkFinder
