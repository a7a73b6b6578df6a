#pragma once

#include "platform/model/ITextBox.h"

#include <QString>

// Steps of AppendToBox, carried out in this order when their bit is set (the insertion
// itself always happens, between "caret to end" and "scroll to bottom"):
// select all, replace the selection with nothing, caret to end, insert (not undoable),
// scroll to bottom, caret to start.
namespace boxflags {
inline constexpr int kScrollToBottom = 1;
inline constexpr int kCaretToEnd = 2;
inline constexpr int kSelectAll = 4;
inline constexpr int kCaretToStart = 8;
inline constexpr int kDeleteSelection = 32;

// Append at the end and scroll to the bottom.
inline constexpr int kAppend = kCaretToEnd | kScrollToBottom;
// Replace the whole content, caret to the start.
inline constexpr int kReplaceAll = kSelectAll | kDeleteSelection | kCaretToEnd | kCaretToStart;
} // namespace boxflags

// Writes text into a box with the steps the flags select. A plain append (only the caret-to-end
// and scroll bits) takes the box's own append path, which may coalesce with further appends.
// Any thread (the box carries the calls out on the UI thread).
void AppendToBox(ITextBox& box, const QString& text, int flags);

// Appends already formatted text as one undoable insertion at the end and scrolls to the
// bottom. The text is cut to 1023 characters (never inside a surrogate pair); returns the
// number of characters inserted. Callers build the text with QString operations, so user
// text is never read as a format.
int AppendFormatToBox(ITextBox& box, const QString& formatted);
