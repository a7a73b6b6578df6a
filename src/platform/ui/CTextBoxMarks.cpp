// What is marked over the text when it is painted.
#include "platform/ui/CLinkFinder.h"
#include "platform/ui/CTextBox.h"

#include <algorithm>

// Gathers link, watch and find marks for a range into one list ordered by start. The stable sort
// keeps marks with equal starts in the order added, so the current match follows its plain match.
Highlights CTextBox::HighlightsIn(qsizetype from, qsizetype to) const {
    Highlights marks;
    if (m_options.detectLinks) {
        for (const DocRange& link : LinkFinder::LinksIn(m_doc, from, to)) {
            marks.push_back(Highlight{link.start, link.end, HighlightKind::Link});
        }
    }
    AddWatchMarks(marks, from, to);
    AddFindMarks(marks, from, to);
    std::stable_sort(marks.begin(), marks.end(),
                     [](const Highlight& a, const Highlight& b) { return a.start < b.start; });
    return marks;
}
