#include "utils/ClipboardCleanup.h"

namespace {

// Length of the line break starting at i: 2 for CR LF, 1 for LF, else 0.
int BreakAt(const QString& text, qsizetype i) {
    if (text[i] == u'\n') {
        return 1;
    }
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
        return 2;
    }
    return 0;
}

} // namespace

ClipboardCleanup CleanClipboardText(const QString& text, bool joinLines) {
    ClipboardCleanup result;
    if (joinLines) {
        // Removing a CR LF can bring a CR next to a LF, which is a break again: repeat.
        QString joined = text;
        qsizetype before = -1;
        while (before != joined.size()) {
            before = joined.size();
            joined.remove(QStringLiteral("\r\n"));
        }
        joined.remove(u'\n');
        result.changed = joined.size() != text.size();
        result.text = joined;
        return result;
    }
    result.text.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const int first = BreakAt(text, i);
        if (first == 0) {
            result.text += text[i++];
            continue;
        }
        result.text += text.mid(i, first);
        i += first;
        while (i < text.size()) {
            const int next = BreakAt(text, i);
            if (next == 0) {
                break;
            }
            i += next;
            result.changed = true;
        }
    }
    return result;
}
