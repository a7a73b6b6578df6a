/*
 * Writes text into a box by turning flag bits into an ordered row of box calls, or as one limited,
 * undoable insertion at the end.
 */
#include "display/AppendToBox.h"

namespace {

// The most characters one formatted write inserts.
constexpr qsizetype kFormatLimit = 1023;

} // namespace

void AppendToBox(ITextBox& box, const QString& text, int flags) {
    using namespace boxflags;
    // Flag values 2 and 3 pass. Scrolling alone does not, because the text then replaces the
    // current selection.
    if ((flags & ~kAppend) == 0 && (flags & kCaretToEnd) != 0) {
        box.AppendText(text, (flags & kScrollToBottom) != 0);
        return;
    }
    if (flags & kSelectAll) {
        box.SetSel(0, -1);
    }
    if (flags & kDeleteSelection) {
        box.ReplaceSel(QString(), false);
    }
    if (flags & kCaretToEnd) {
        box.SetSel(-1, -1);
    }
    box.ReplaceSel(text, false);
    if (flags & kScrollToBottom) {
        box.Scroll(ScrollAction::Bottom);
    }
    if (flags & kCaretToStart) {
        box.SetSel(0, 0);
    }
}

int AppendFormatToBox(ITextBox& box, const QString& formatted) {
    qsizetype length = qMin(formatted.size(), kFormatLimit);
    // A pair split by the cut loses its first half too, which leaves 1022 characters. Empty text
    // does not reach the index.
    if (length < formatted.size() && formatted[length - 1].isHighSurrogate()) {
        --length;
    }
    const QString text = formatted.left(length);
    box.SetSel(-1, -1);
    box.ReplaceSel(text, true);
    box.Scroll(ScrollAction::Bottom);
    return static_cast<int>(length);
}
