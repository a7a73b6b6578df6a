/*
 * Replaces control characters by visible pictures and rebuilds the style runs around them. A first
 * scan leaves text and runs untouched when there is nothing to replace; otherwise one forward pass
 * copies the old runs over the plain stretches and adds a one-character run for each picture. The
 * index r never moves back, which relies on runs sorted by start and not overlapping.
 */
#include "display/ControlPictures.h"

#include <algorithm>

namespace {

bool IsPictured(char16_t c) {
    return (c < 0x20 && c != u'\n' && c != u'\t') || c == 0x7F;
}

char16_t PictureOf(char16_t c) {
    // A carriage return, 0x0D, becomes 0x240D; 0x7F would land far outside that row by the same
    // sum, hence its own case.
    return c == 0x7F ? char16_t(0x2421) : static_cast<char16_t>(0x2400 + c);
}

} // namespace

void ShowControlPictures(QString& text, std::vector<StyleRun>& runsInOut) {
    const auto begin = reinterpret_cast<const char16_t*>(text.constData());
    const auto first = std::find_if(begin, begin + text.size(), IsPictured);
    if (first == begin + text.size()) {
        return;
    }
    const std::vector<StyleRun> runs = std::move(runsInOut);
    std::vector<StyleRun> out;
    std::size_t r = 0; // the first run that does not end before the current position
    // Copies the parts of the old runs inside [from, to).
    const auto copy = [&](qsizetype from, qsizetype to) {
        while (r < runs.size() && runs[r].start + runs[r].length <= from) {
            ++r;
        }
        for (std::size_t k = r; k < runs.size() && runs[k].start < to; ++k) {
            const qsizetype start = std::max(from, runs[k].start);
            const qsizetype end = std::min(to, runs[k].start + runs[k].length);
            if (end > start) {
                AddRun(out, start, end - start, runs[k].style);
            }
        }
    };
    qsizetype from = 0;
    for (qsizetype i = first - begin; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (!IsPictured(c)) {
            continue;
        }
        // With one run over [0, 5) and a control character at 2, this copies [0, 2), the picture
        // takes [2, 3) and the copy after the loop adds [3, 5).
        copy(from, i);
        while (r < runs.size() && runs[r].start + runs[r].length <= i) {
            ++r;
        }
        TextStyle style;
        // A character that no run covers keeps the default style, apart from the colour set below.
        if (r < runs.size() && runs[r].start <= i && i < runs[r].start + runs[r].length) {
            style = runs[r].style;
        }
        style.foreground = kControlPictureColour;
        AddRun(out, i, 1, style);
        text[i] = QChar(PictureOf(c));
        from = i + 1;
    }
    copy(from, text.size());
    runsInOut = std::move(out);
}
