/*
 * Finds web addresses by running a regular expression over a window of text read on demand.
 * LinksIn widens the asked range to the nearest blanks, matches inside that window and maps the
 * hits back to document positions; LinkAt asks it about a single character. No result is kept
 * between calls.
 */
#include "platform/ui/CLinkFinder.h"

#include <QRegularExpression>

namespace {

constexpr qsizetype kLinkTail = 4096; // how far around a place an address is looked for

const QRegularExpression& LinkPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![\w.])(?:https?://|www\.)[^\s<>"'`\x{0}-\x{1f}\x{7f}]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

qsizetype TrimLinkEnd(QStringView text, qsizetype start, qsizetype end) {
    static const QString trailing = QStringLiteral(".,;:!?)]}");
    while (end > start && trailing.contains(text[end - 1])) {
        --end;
    }
    return end;
}

} // namespace

namespace LinkFinder {

std::vector<DocRange> LinksIn(const CTextDoc& doc, qsizetype from, qsizetype to) {
    // Widened to the blanks around it (within a bound), so an address that reaches into the
    // range from outside is found whole.
    const qsizetype length = doc.Length();
    const qsizetype before = std::max<qsizetype>(0, from - kLinkTail);
    const QString head = doc.Text(before, from);
    qsizetype start = head.size();
    while (start > 0 && !head[start - 1].isSpace()) {
        --start;
    }
    const qsizetype after = std::min(length, to + kLinkTail);
    const QString tail = doc.Text(to, after);
    qsizetype stop = 0;
    while (stop < tail.size() && !tail[stop].isSpace()) {
        ++stop;
    }
    // Document position of the window's first character. With from 5000, before is 904; if the
    // scan back stops at start 4090, the window begins at 4994.
    const qsizetype windowFrom = before + start;
    const QString text = head.mid(start) + doc.Text(from, to) + tail.left(stop);
    std::vector<DocRange> links;
    auto it = LinkPattern().globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        const qsizetype a = match.capturedStart();
        const qsizetype b = TrimLinkEnd(text, a, match.capturedEnd());
        // Widening can bring in links that lie wholly outside the range, and these are dropped. An
        // empty range counts as one character wide, so a link starting right at from is still
        // found.
        if (b <= a || windowFrom + b <= from || windowFrom + a >= std::max(to, from + 1)) {
            continue;
        }
        links.push_back(DocRange{windowFrom + a, windowFrom + b});
    }
    return links;
}

std::optional<DocRange> LinkAt(const CTextDoc& doc, qsizetype pos) {
    if (pos < 0 || pos >= doc.Length()) {
        return std::nullopt;
    }
    for (const DocRange& link : LinksIn(doc, pos, pos + 1)) {
        if (link.start <= pos && pos < link.end) {
            return link;
        }
    }
    return std::nullopt;
}

} // namespace LinkFinder
