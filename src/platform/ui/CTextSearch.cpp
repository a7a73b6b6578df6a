/*
 * Finds plain text, byte sequences and regular expressions, in one buffer or in a text that
 * arrives in pieces. CTextPattern::Compile turns a query into a pattern whose scans take UTF-16 or
 * Latin-1 and report matches to a sink, in ascending order and without overlap. CMatchStream runs
 * such a pattern over pieces fed in order: it settles the match starts that later text can no
 * longer change and keeps the rest, with some context, as a tail joined to the next piece. Finish
 * settles what is left after the last piece, and Take hands over the matches collected.
 */
#include "platform/ui/CTextSearch.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Text around a place that decides an expression's matches shown there, and how much text
// before a place its look-behinds may see at a piece's edge.
constexpr qsizetype kRegexReach = 1024;
constexpr qsizetype kRegexContext = 64;

// The same set as the class [\p{L}\p{N}_] that Compile puts around whole-word expressions; change
// both together, or plain and regex searches will disagree on what a word is.
bool WordChar(char32_t c) {
    return c == U'_' || QChar::isLetterOrNumber(c);
}

// Built once, on the first call; the language makes the initialization of a local static safe when
// several threads arrive together.
const std::array<bool, 256>& Latin1WordTable() {
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (int b = 0; b < 256; ++b) {
            t[static_cast<std::size_t>(b)] = WordChar(static_cast<char32_t>(b));
        }
        return t;
    }();
    return table;
}

// The code point that ends just before pos, or the one that starts at pos.
char32_t PointBefore(QStringView text, qsizetype pos) {
    const QChar c = text[pos - 1];
    if (c.isLowSurrogate() && pos >= 2 && text[pos - 2].isHighSurrogate()) {
        return QChar::surrogateToUcs4(text[pos - 2], c);
    }
    return c.unicode();
}

char32_t PointAt(QStringView text, qsizetype pos) {
    const QChar c = text[pos];
    if (c.isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate()) {
        return QChar::surrogateToUcs4(c, text[pos + 1]);
    }
    return c.unicode();
}

// "0D 0A", "0d0a": the bytes as an expression over a hex view's text, where bytes are
// pairs of digits with blanks or breaks between them.
QString HexExpression(const QString& pattern, bool* ok) {
    QString digits;
    for (QChar c : pattern) {
        if (c.isSpace()) {
            continue;
        }
        if (!isxdigit(c.toLatin1()) || c.unicode() > 0x7F) {
            *ok = false;
            return {};
        }
        digits += c;
    }
    // An odd count leaves half a byte, so "0D 0" is refused just as a blank pattern is.
    if (digits.isEmpty() || digits.size() % 2 != 0) {
        *ok = false;
        return {};
    }
    // The look-arounds keep a match from starting or ending inside a longer run of digits: "0d0a"
    // becomes 0d\s*0a between them, which finds "0D 0A" but not the same digits within "10D 0A".
    QString expression = QStringLiteral("(?<![0-9A-Fa-f])");
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        if (i > 0) {
            expression += QStringLiteral("\\s*");
        }
        expression += digits.mid(i, 2);
    }
    expression += QStringLiteral("(?![0-9A-Fa-f])");
    *ok = true;
    return expression;
}

} // namespace

// Gives either a pattern or an error, never both. hexBytes wins over regex when both are set, and
// it ignores matchCase and wholeWord: its digits match in either case and its expression brings
// its own borders.
CompiledPattern CTextPattern::Compile(const FindQuery& query) {
    CompiledPattern out;
    if (query.pattern.isEmpty()) {
        out.error = FindError::Empty;
        return out;
    }
    std::shared_ptr<CTextPattern> p(new CTextPattern);
    p->m_query = query;
    if (query.regex || query.hexBytes) {
        QString expression = query.pattern;
        QRegularExpression::PatternOptions options = QRegularExpression::MultilineOption;
        if (query.hexBytes) {
            bool ok = false;
            expression = HexExpression(query.pattern, &ok);
            if (!ok) {
                out.error = FindError::Hex;
                return out;
            }
            options |= QRegularExpression::CaseInsensitiveOption;
        } else {
            if (!query.matchCase) {
                options |= QRegularExpression::CaseInsensitiveOption;
            }
            if (query.wholeWord) {
                // The group keeps an alternation together: without it, in "cat|dog" the
                // look-behind would guard only "cat" and the look-ahead only "dog".
                expression = QStringLiteral("(?<![\\p{L}\\p{N}_])(?:") + expression +
                             QStringLiteral(")(?![\\p{L}\\p{N}_])");
            }
        }
        // A paragraph break is one CR in the text: '.', '^' and '$' know it as a line end.
        p->m_regex.setPattern(QStringLiteral("(*ANYCRLF)") + expression);
        p->m_regex.setPatternOptions(options);
        if (!p->m_regex.isValid()) {
            out.error = query.hexBytes ? FindError::Hex : FindError::Regex;
            out.detail = p->m_regex.errorString();
            return out;
        }
        p->m_regex.optimize(); // compiled (JIT) now, not on the first match of a worker
        p->m_isRegex = true;
        p->m_reach = kRegexReach;
        p->m_context = kRegexContext;
        p->m_latin1Possible = true;
        out.pattern = std::move(p);
        return out;
    }

    p->m_needle = query.pattern;
    // A plain match is exactly as long as the needle, and one character on either side is enough
    // to judge a whole word. CMatchStream sizes its tail from these two values.
    p->m_reach = query.pattern.size();
    p->m_context = 1;
    for (int b = 0; b < 256; ++b) {
        const char16_t c = static_cast<char16_t>(b);
        p->m_fold[static_cast<std::size_t>(b)] =
            query.matchCase ? c : QChar::toCaseFolded(static_cast<char32_t>(c));
    }
    // The needle can occur in Latin-1 bytes only if each of its units is what some byte folds to.
    // Without matchCase the Greek mu U+03BC passes, because byte B5 folds to it.
    p->m_latin1Possible = true;
    for (QChar c : query.pattern) {
        const char16_t u = query.matchCase ? c.unicode() : c.toCaseFolded().unicode();
        p->m_folded.push_back(u);
        if (!std::count(p->m_fold.begin(), p->m_fold.end(), u)) {
            p->m_latin1Possible = false; // no Latin-1 character is (or folds to) it
        }
    }
    // With matchCase the fold table is the identity, so each unit here is below 256 and the
    // conversion loses nothing. A filled m_needleLatin1 is also the sign for ScanPlainLatin1 to
    // compare with memcmp.
    if (query.matchCase && p->m_latin1Possible) {
        p->m_needleLatin1 = query.pattern.toLatin1();
    }
    // Two filter bytes (first and last unit) for the vector scan, when each has one byte or
    // a pair of bytes that differ only in 0x20.
    p->m_probeUsable = p->m_latin1Possible;
    // Ignoring case, "k" comes from bytes 4B and 6B, so the probe is 6B after an OR with 20. "1"
    // comes from 31 alone and gets an OR of 0; with 20 the byte 11 would pass for it too.
    for (std::size_t k = 0; k < 2 && p->m_probeUsable; ++k) {
        const char16_t u = k == 0 ? p->m_folded.front() : p->m_folded.back();
        std::vector<int> bytes;
        for (int b = 0; b < 256; ++b) {
            if (p->m_fold[static_cast<std::size_t>(b)] == u) {
                bytes.push_back(b);
            }
        }
        if (bytes.size() == 1) {
            p->m_probe[k] = static_cast<std::uint8_t>(bytes[0]);
            p->m_probeOr[k] = 0;
        } else if (bytes.size() == 2 && (bytes[0] ^ bytes[1]) == 0x20) {
            p->m_probe[k] = static_cast<std::uint8_t>(bytes[0] | 0x20);
            p->m_probeOr[k] = 0x20;
        } else {
            p->m_probeUsable = false;
        }
    }
    out.pattern = std::move(p);
    return out;
}

// The start and the end of the given text count as word borders, so a caller with only a piece of
// a text must include the neighbouring characters.
bool CTextPattern::WordAt(QStringView text, qsizetype start, qsizetype end) const {
    if (start > 0 && WordChar(PointBefore(text, start))) {
        return false;
    }
    return end >= text.size() || !WordChar(PointAt(text, end));
}

// from and limit bound where a match may start, not where it ends: a match that starts before
// limit may run past it, and the text before from is still there for look-behinds and word checks.
void CTextPattern::Scan(QStringView text, qsizetype from, qsizetype limit, const Sink& sink) const {
    limit = std::min(limit, text.size());
    if (from >= limit) {
        return;
    }
    if (m_isRegex) {
        qsizetype pos = from;
        while (pos < limit) {
            const QRegularExpressionMatch m = m_regex.match(text, pos);
            if (!m.hasMatch() || m.capturedStart() >= limit) {
                return;
            }
            const qsizetype s = m.capturedStart();
            const qsizetype e = m.capturedEnd();
            if (e == s) {
                // An empty match finds nothing to show: go on after its character.
                pos = s + (s + 1 < text.size() && text[s].isHighSurrogate() ? 2 : 1);
                continue;
            }
            sink(s, e);
            pos = e;
        }
        return;
    }
    const Qt::CaseSensitivity cs = m_query.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qsizetype m = m_needle.size();
    qsizetype pos = from;
    while (pos < limit) {
        const qsizetype s = text.indexOf(m_needle, pos, cs);
        if (s < 0 || s >= limit) {
            return;
        }
        if (m_query.wholeWord && !WordAt(text, s, s + m)) {
            // Go on by one character, not by the needle's length, since a rejected place can
            // overlap a good one. For the whole word "a a" in "xa a a", the hit at 1 fails because
            // of the x, and the one at 3 is a match.
            pos = s + 1;
            continue;
        }
        sink(s, s + m);
        pos = s + m;
    }
}

// Scans an expression over text that may go on. It reports the matches that more text cannot
// change and returns the start of the first one that reached the end undecided, or -1 if there is
// none. For "ab+" over "xabb" it returns 1, as another b may follow. An open match longer than
// longest is settled at once, which bounds what the caller has to keep.
qsizetype CTextPattern::ScanOpen(QStringView text, qsizetype from, qsizetype longest,
                                 const Sink& sink) const {
    const auto after = [&](qsizetype s) {
        return s + (s + 1 < text.size() && text[s].isHighSurrogate() ? 2 : 1);
    };
    qsizetype pos = from;
    while (pos <= text.size()) {
        // A hard partial match: whatever reaches the end while it could still go on is open.
        const QRegularExpressionMatch m =
            m_regex.match(text, pos, QRegularExpression::PartialPreferFirstMatch);
        qsizetype s = m.capturedStart();
        if (m.hasPartialMatch()) {
            // Its start counts the characters a look-behind saw (-1 before the text's start).
            s = std::max(s, pos);
            if (text.size() - s <= longest) {
                return s;
            }
            // Matched again without the partial option, so the end of this text counts as the real
            // end. The result is taken only if it starts at s and is not empty; otherwise the scan
            // moves on by one character, which also guarantees progress.
            const QRegularExpressionMatch whole = m_regex.match(text, s);
            if (whole.hasMatch() && whole.capturedStart() == s && whole.capturedEnd() > s) {
                sink(s, whole.capturedEnd());
                pos = whole.capturedEnd();
            } else {
                pos = after(s);
            }
            continue;
        }
        if (!m.hasMatch()) {
            return -1;
        }
        const qsizetype e = m.capturedEnd();
        if (e == s) {
            pos = after(s); // an empty match finds nothing to show
            continue;
        }
        sink(s, e);
        pos = e;
    }
    return -1;
}

void CTextPattern::ScanLatin1(const char* bytes, qsizetype size, qsizetype from, qsizetype limit,
                              const Sink& sink) const {
    limit = std::min(limit, size);
    // A needle with a unit that no byte folds to cannot match here, so the bytes are not even
    // looked at.
    if (from >= limit || !m_latin1Possible) {
        return;
    }
    if (m_isRegex) {
        // The whole buffer is converted, not just the range, so that offsets stay the same and
        // look-arounds see the text outside from and limit.
        const QString text = QString::fromLatin1(bytes, size);
        Scan(text, from, limit, sink);
        return;
    }
    ScanPlainLatin1(bytes, size, from, limit, sink);
}

void CTextPattern::ScanPlainLatin1(const char* bytes, qsizetype size, qsizetype from,
                                   qsizetype limit, const Sink& sink) const {
    const auto* u = reinterpret_cast<const unsigned char*>(bytes);
    const qsizetype m = static_cast<qsizetype>(m_folded.size());
    const qsizetype last = m - 1;
    // With 10 bytes and a needle of 3 this is at most 8, so the last start is 7. A buffer shorter
    // than the needle gives zero or less, and neither loop runs.
    const qsizetype startEnd = std::min(limit, size - m + 1); // starts that fit
    const std::array<bool, 256>& word = Latin1WordTable();
    const bool exact = !m_needleLatin1.isEmpty();
    // Checks one start in full. It reads m bytes from s, so s must be below startEnd; for whole
    // words the edges of the buffer count as borders.
    const auto verify = [&](qsizetype s) {
        if (exact) {
            if (std::memcmp(u + s, m_needleLatin1.constData(), static_cast<size_t>(m)) != 0) {
                return false;
            }
        } else {
            for (qsizetype k = 0; k < m; ++k) {
                if (m_fold[u[s + k]] != m_folded[static_cast<std::size_t>(k)]) {
                    return false;
                }
            }
        }
        return !m_query.wholeWord ||
               ((s == 0 || !word[u[s - 1]]) && (s + m >= size || !word[u[s + m]]));
    };
    qsizetype next = from; // no match starts before it
    qsizetype s = from;
#if defined(__SSE2__)
    if (m_probeUsable) {
        const __m128i f0 = _mm_set1_epi8(static_cast<char>(m_probe[0]));
        const __m128i o0 = _mm_set1_epi8(static_cast<char>(m_probeOr[0]));
        const __m128i f1 = _mm_set1_epi8(static_cast<char>(m_probe[1]));
        const __m128i o1 = _mm_set1_epi8(static_cast<char>(m_probeOr[1]));
        // Sixteen starts at a time: a holds their first bytes and b the bytes where the needle's
        // last one would lie. The condition also keeps the second load in bounds: it ends at s +
        // last + 15, at most size - 1.
        while (s + 16 <= startEnd) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + s));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + s + last));
            const __m128i hit = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, o0), f0),
                                              _mm_cmpeq_epi8(_mm_or_si128(b, o1), f1));
            unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
            while (mask != 0) {
                // The lowest set bit is the earliest candidate, and clearing it moves to the next,
                // so matches come out in order. The comparison with next drops candidates that
                // overlap a match already reported.
                const qsizetype c = s + __builtin_ctz(mask);
                mask &= mask - 1;
                if (c >= next && verify(c)) {
                    sink(c, c + m);
                    next = c + m;
                }
            }
            s = std::max(s + 16, next);
        }
    }
#endif
    // Takes the starts left over, fewer than 16 after the vector loop, or all of them when that
    // loop did not run. The loop's own increment makes the step after a match m in total.
    for (s = std::max(s, next); s < startEnd; ++s) {
        if (verify(s)) {
            sink(s, s + m);
            s += m - 1;
        }
    }
}

// ---- a text in pieces ----

CMatchStream::CMatchStream(std::shared_ptr<const CTextPattern> pattern, qsizetype start)
    : m_pattern(std::move(pattern)), m_keep(m_pattern->Reach() + 2 * m_pattern->Context()),
      m_end(start), m_resume(start), m_decided(start), m_tailStart(start) {}

namespace {

// The first n characters, one more when n would split a surrogate pair (an expression does
// not match over a broken pair).
QStringView Head(QStringView text, qsizetype n) {
    n = std::min(n, text.size());
    if (n > 0 && n < text.size() && text[n - 1].isHighSurrogate()) {
        ++n;
    }
    return text.first(n);
}

QString Joined(const QString& head, QStringView tail) {
    QString out;
    out.reserve(head.size() + tail.size());
    out += head;
    out += tail;
    return out;
}

} // namespace

// Settles the starts in [from, to), given as positions in the whole text, with a window that
// begins at windowStart. Starts before m_resume would overlap the last match and those before
// m_decided were settled earlier, so both are skipped and no match is recorded twice. The window
// must reach far enough past to for a match and its context.
void CMatchStream::Decide(QStringView window, qsizetype windowStart, qsizetype from, qsizetype to) {
    from = std::max({m_resume, m_decided, windowStart, from});
    const qsizetype at = from - windowStart;
    if (at > 0 && at < window.size() && window[at].isLowSurrogate() &&
        window[at - 1].isHighSurrogate()) {
        ++from; // no match starts inside a pair
    }
    if (from >= to) {
        return;
    }
    m_pattern->Scan(window, from - windowStart, to - windowStart, [&](qsizetype s, qsizetype e) {
        m_found.push_back(TextMatch{windowStart + s, windowStart + e});
        m_resume = windowStart + e;
    });
    m_decided = to;
}

// The window is the old tail with the new piece joined on. Matches of an expression have no fixed
// length, so the scan itself says what must wait, instead of a distance from the end.
void CMatchStream::FeedRegex(QString window) {
    const qsizetype ctx = m_pattern->Context();
    const qsizetype from = std::max({m_resume, m_decided, m_tailStart}) - m_tailStart;
    const qsizetype start = m_tailStart;
    m_end = start + window.size();
    const qsizetype open = m_pattern->ScanOpen(
        window, from, CTextPattern::kLongestOpenMatch, [&](qsizetype s, qsizetype e) {
            m_found.push_back(TextMatch{start + s, start + e});
            m_resume = start + e;
        });
    // Every start before the open match (or the end) is decided; what waits is that match
    // and the characters its look-behinds may see.
    const qsizetype keep = open >= 0 ? open : window.size();
    // Starts from the open match on stay undecided, so the next call, or Finish, tries again from
    // exactly there.
    m_decided = start + keep;
    qsizetype tailFrom = std::max<qsizetype>(0, keep - ctx);
    if (tailFrom > 0 && tailFrom < window.size() && window[tailFrom].isLowSurrogate() &&
        window[tailFrom - 1].isHighSurrogate()) {
        --tailFrom; // the tail starts with a whole pair
    }
    window.remove(0, tailFrom);
    m_tail = std::move(window);
    m_tailStart = start + tailFrom;
}

void CMatchStream::Feed(QStringView piece) {
    if (piece.isEmpty()) {
        return;
    }
    if (m_pattern->IsRegex()) {
        FeedRegex(Joined(m_tail, piece));
        return;
    }
    // With a needle of 5, Context is 1 and m_keep is 7. A piece of 100 at 1000 settles the starts
    // before 1093: one at 1092 ends at 1097, and the character after it is here. The tail then
    // begins at 1092, one before the first open start, for its word check.
    const qsizetype p = m_end;
    const qsizetype n = piece.size();
    const qsizetype ctx = m_pattern->Context();
    const qsizetype decideTo = p + n - m_keep; // starts before it are decided now
    // Across the edge: the waiting tail and the head of the piece.
    const QString edge = Joined(m_tail, Head(piece, 2 * m_keep + ctx));
    // Starts up to p + ctx need characters from before the piece and go through the joined text;
    // later ones find their context within the piece, which is then scanned without a copy.
    Decide(edge, m_tailStart, m_tailStart, std::min(decideTo, p + ctx));
    if (decideTo > p + ctx) {
        Decide(piece, p, p + ctx, decideTo);
    }
    m_end = p + n;
    qsizetype tailFrom = std::max(m_tailStart, decideTo - ctx);
    if (tailFrom > p && piece[tailFrom - p].isLowSurrogate()) {
        --tailFrom; // the tail starts with a whole pair
    } else if (tailFrom > m_tailStart && tailFrom < p &&
               m_tail[tailFrom - m_tailStart].isLowSurrogate()) {
        --tailFrom;
    }
    // When the piece is too short to hold the new tail, the end of the old tail is kept in front
    // of it, so many tiny pieces still add up to enough text.
    m_tail = tailFrom >= p ? piece.sliced(tailFrom - p).toString()
                           : Joined(m_tail.sliced(tailFrom - m_tailStart), piece);
    m_tailStart = tailFrom;
}

void CMatchStream::FeedLatin1(const char* bytes, qsizetype size) {
    if (size <= 0) {
        return;
    }
    if (m_pattern->IsRegex()) {
        QString window;
        window.reserve(m_tail.size() + size);
        window += m_tail;
        window += QLatin1StringView(bytes, size);
        FeedRegex(std::move(window));
        return;
    }
    const qsizetype ctx = m_pattern->Context();
    // Beyond this size decideTo lies more than m_keep past p + ctx, so the new tail comes from
    // this piece alone. Shorter pieces take the general path.
    if (size <= 2 * m_keep + ctx) {
        Feed(QString::fromLatin1(bytes, size));
        return;
    }
    const qsizetype p = m_end;
    const qsizetype decideTo = p + size - m_keep;
    const QString edge =
        Joined(m_tail, QString::fromLatin1(bytes, std::min(size, 2 * m_keep + ctx)));
    // Still needed when the needle cannot occur in Latin-1: the tail may hold wider characters,
    // and a match can start there and end in this piece.
    Decide(edge, m_tailStart, m_tailStart, std::min(decideTo, p + ctx));
    const qsizetype from = std::max({m_resume, m_decided, p + ctx}) - p;
    m_pattern->ScanLatin1(bytes, size, from, decideTo - p, [&](qsizetype s, qsizetype e) {
        m_found.push_back(TextMatch{p + s, p + e});
        m_resume = p + e;
    });
    m_decided = decideTo;
    m_end = p + size;
    const qsizetype tailFrom = decideTo - ctx; // within the piece: it is longer than that
    m_tail = QString::fromLatin1(bytes + (tailFrom - p), m_end - tailFrom);
    m_tailStart = tailFrom;
}

// Moves past a piece without searching it. Matches starting before decideTo, those still open in
// the old tail included, are not recorded, so the caller must not count on them from here. The new
// tail lets a match that starts near the end of the piece be found with the next one.
void CMatchStream::SkipLatin1(const char* bytes, qsizetype size) {
    const qsizetype ctx = m_pattern->Context();
    if (size <= 2 * m_keep + ctx) {
        FeedLatin1(bytes, size); // short: the tail is most of it
        return;
    }
    const qsizetype decideTo = m_end + size - m_keep;
    m_decided = std::max(m_decided, decideTo);
    const qsizetype tailFrom = decideTo - ctx;
    m_tail = QString::fromLatin1(bytes + (tailFrom - m_end), m_end + size - tailFrom);
    m_end += size;
    m_tailStart = tailFrom;
}

// Call it once after the last piece and before the final Take. The end of the tail now counts as
// the end of the text, so a whole word or an open expression match that touches it is accepted.
void CMatchStream::Finish() {
    Decide(m_tail, m_tailStart, m_tailStart, m_end);
    m_tailStart = m_end;
    m_tail.clear();
}

// The matches in the waiting tail as if the text ended here. Nothing in the stream changes, and
// more text may still lengthen or undo them, so they must not be added to those from Take.
std::vector<TextMatch> CMatchStream::Pending() const {
    std::vector<TextMatch> out;
    const qsizetype from = std::max({m_resume, m_decided, m_tailStart}) - m_tailStart;
    m_pattern->Scan(m_tail, from, m_tail.size(), [&](qsizetype s, qsizetype e) {
        out.push_back(TextMatch{m_tailStart + s, m_tailStart + e});
    });
    return out;
}

// Leaves the list empty but the positions as they are, so it may be called between pieces and
// gives each match once.
std::vector<TextMatch> CMatchStream::Take() {
    std::vector<TextMatch> out;
    out.swap(m_found);
    return out;
}
