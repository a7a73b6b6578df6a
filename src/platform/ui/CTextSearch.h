#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// What the user looks for.
struct FindQuery {
    QString pattern;
    bool matchCase = false;
    bool wholeWord = false; // neither neighbour of a match is a letter, digit or '_'
    bool regex = false;     // PCRE2 syntax; '.' stops at a paragraph break
    bool hexBytes = false;  // the pattern is bytes ("0D 0A") as a hex view shows them
    bool operator==(const FindQuery&) const = default;
};

// A match, [start, end) in UTF-16 positions of the text searched.
struct TextMatch {
    qsizetype start = 0;
    qsizetype end = 0;
    bool operator==(const TextMatch&) const = default;
};

enum class FindError {
    None,
    Empty, // nothing to look for
    Regex, // not a valid expression; the detail says why
    Hex,   // not hex bytes
};

class CTextPattern;
struct CompiledPattern {
    std::shared_ptr<const CTextPattern> pattern; // null when the query cannot be searched for
    FindError error = FindError::None;
    QString detail; // the expression's own message and where it went wrong
};

// A compiled query. Immutable once built, so one pattern may scan on several threads.
class CTextPattern {
public:
    static CompiledPattern Compile(const FindQuery& query);

    // Called for each match in order; matches never overlap.
    using Sink = std::function<void(qsizetype start, qsizetype end)>;
    // The matches in text that start in [from, limit). The text around that range is
    // context (word boundaries, look-behind); a match may end anywhere up to the text's end,
    // which counts as the end of the whole text.
    void Scan(QStringView text, qsizetype from, qsizetype limit, const Sink& sink) const;
    // The same over one byte per character (Latin-1).
    void ScanLatin1(const char* bytes, qsizetype size, qsizetype from, qsizetype limit,
                    const Sink& sink) const;

    // The text around a place that decides the matches shown there; plain text: the pattern's
    // length.
    qsizetype Reach() const { return m_reach; }
    // The longest an expression's match may run on past the end of the text a CMatchStream has
    // been given and still be found whole; one open longer than that is decided as if the text
    // ended there.
    static constexpr qsizetype kLongestOpenMatch = 256 * 1024;
    bool IsRegex() const { return m_isRegex; }
    // An expression's matches in a text that may go on past its end: those found whole starting
    // at from or after go to sink; returns where the match starts that the text's end leaves
    // open (more text could change it), or -1. A match open over more than longest characters
    // is decided as at the end.
    qsizetype ScanOpen(QStringView text, qsizetype from, qsizetype longest, const Sink& sink) const;
    // Characters before a match that decide it (word boundaries, look-behind).
    qsizetype Context() const { return m_context; }
    const FindQuery& Query() const { return m_query; }

private:
    CTextPattern() = default;
    bool Plain() const { return !m_isRegex; }
    bool WordAt(QStringView text, qsizetype start, qsizetype end) const;
    void ScanPlainLatin1(const char* bytes, qsizetype size, qsizetype from, qsizetype limit,
                         const Sink& sink) const;

    FindQuery m_query;
    QString m_needle;           // plain text, case-folded when caseless
    QByteArray m_needleLatin1;  // the same, when every unit is Latin-1
    QRegularExpression m_regex; // regex and hex queries
    bool m_isRegex = false;
    bool m_latin1Possible = false;           // a Latin-1 text can hold a match
    std::vector<char16_t> m_folded;          // m_needle per unit, as the Latin-1 table folds
    std::array<char16_t, 256> m_fold{};      // Latin-1 byte -> folded unit (caseless)
    std::array<std::uint8_t, 2> m_probe{};   // filter bytes for the first and last unit
    std::array<std::uint8_t, 2> m_probeOr{}; // OR-ed in before comparing (0x20: either case)
    bool m_probeUsable = false;
    qsizetype m_reach = 0;
    qsizetype m_context = 1;
};

// Finds matches in a text given piece by piece, in order, as a store is read or as data
// arrives; a match across the edge of two pieces is found. Matches are decided once the text
// after them is known: for plain text the last Reach() + 2 * Context() characters wait for the
// next piece or for Finish; for an expression, a match the end leaves open waits (up to
// CTextPattern::kLongestOpenMatch), with Context() characters before it. Used on one thread
// at a time.
class CMatchStream {
public:
    explicit CMatchStream(std::shared_ptr<const CTextPattern> pattern, qsizetype start = 0);

    void Feed(QStringView piece);
    void FeedLatin1(const char* bytes, qsizetype size);
    // FeedLatin1 of a piece that the caller knows holds no match, not even with the text
    // waiting before it: only the position and the tail move.
    void SkipLatin1(const char* bytes, qsizetype size);
    // The text ends here: the matches waiting at its end are decided.
    void Finish();
    // The matches that wait for more text, as they would be if the text ended now.
    std::vector<TextMatch> Pending() const;

    // Decided matches since the last Take, in order.
    std::vector<TextMatch> Take();
    qsizetype Position() const { return m_end; }
    const std::shared_ptr<const CTextPattern>& Pattern() const { return m_pattern; }

private:
    // Decides the matches starting in [from, to) of a window that starts at windowStart.
    void Decide(QStringView window, qsizetype windowStart, qsizetype from, qsizetype to);
    // An expression: window is the tail and the new piece after it.
    void FeedRegex(QString window);

    std::shared_ptr<const CTextPattern> m_pattern;
    qsizetype m_keep = 0;    // characters that wait at the end
    qsizetype m_end = 0;     // position after the text fed so far
    qsizetype m_resume = 0;  // no match starts before this
    qsizetype m_decided = 0; // every match starting before this is known
    QString m_tail;          // the last characters fed, from m_tailStart
    qsizetype m_tailStart = 0;
    std::vector<TextMatch> m_found;
};
