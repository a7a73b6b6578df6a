// Find over a text given in pieces against a plain search of the whole text.
#include "platform/ui/CTextSearch.h"
#include "platform/ui/CTextStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

// Checks streamed search by getting the expected matches another way and comparing offsets.
// Reference supplies them for plain queries, a whole-text Scan for random expression tests, and
// known positions elsewhere. Streamed cuts a text at random, feeds the pieces in order to one
// CMatchStream, drains it after each, and calls Finish before the last Take, since a match at the
// end may wait for more text. Offsets are UTF-16 units from the start of the whole text. Fixed
// seeds make a failing round repeatable. PrintTo stays outside the unnamed namespace so that
// GoogleTest finds it through TextMatch by argument-dependent lookup.
void PrintTo(const TextMatch& m, std::ostream* os) {
    *os << "[" << m.start << "," << m.end << ")";
}

namespace {

// Takes a code point, not a UTF-16 unit: half of a surrogate pair is neither letter nor number, so
// a letter outside the BMP would pass for a word edge.
bool Word(char32_t c) {
    return c == U'_' || QChar::isLetterOrNumber(c);
}

// The plain reference: QString's own search over the whole text, left to right, without
// overlaps; a whole word has no letter, digit or '_' beside it (code points, not units).
std::vector<TextMatch> Reference(const QString& text, const FindQuery& q) {
    std::vector<TextMatch> out;
    const Qt::CaseSensitivity cs = q.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The pattern must not be empty: indexOf would return pos itself, e would equal s, and the
    // loop would add the same match for ever.
    qsizetype pos = 0;
    while (true) {
        const qsizetype s = text.indexOf(q.pattern, pos, cs);
        if (s < 0) {
            return out;
        }
        const qsizetype e = s + q.pattern.size();
        // Two units can hold a surrogate pair, so back() and front() below give the whole
        // neighbouring code point. At either end of the text the list is empty, which counts as a
        // word edge.
        const QList<uint> before = text.left(s).right(2).toUcs4();
        const QList<uint> after = text.mid(e, 2).toUcs4();
        const bool whole =
            (before.isEmpty() || !Word(before.back())) && (after.isEmpty() || !Word(after.front()));
        if (q.wholeWord && !whole) {
            // Moves one unit, not past the rejected match, because a good one may overlap it: for
            // "a a" in "ba a a" the match at 1 fails after the b, and the one at 3 stands.
            pos = s + 1;
            continue;
        }
        out.push_back(TextMatch{s, e});
        pos = e;
    }
}

// What a stream finds when given the text in pieces of random length (never inside a
// surrogate pair, as the store cuts), each Latin-1 piece as bytes when latin1 is set.
std::vector<TextMatch> Streamed(const QString& text, const FindQuery& q, std::mt19937& rng,
                                int maxPiece, bool latin1) {
    const CompiledPattern compiled = CTextPattern::Compile(q);
    EXPECT_TRUE(compiled.pattern) << compiled.detail.toStdString();
    // EXPECT_TRUE records a failure but goes on, so this return keeps a null pattern away from the
    // stream.
    if (!compiled.pattern) {
        return {};
    }
    CMatchStream stream(compiled.pattern);
    std::vector<TextMatch> out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype n = std::min<qsizetype>(1 + rng() % maxPiece, text.size() - pos);
        if (pos + n < text.size() && text[pos + n - 1].isHighSurrogate()) {
            ++n;
        }
        const QStringView piece = QStringView(text).sliced(pos, n);
        const bool narrow =
            std::all_of(piece.begin(), piece.end(), [](QChar c) { return c.unicode() <= 0xFF; });
        // Latin-1 cannot hold characters above 0xFF, so such a piece goes in as UTF-16 even with
        // latin1 set, and one stream may get both kinds in turn.
        if (latin1 && narrow) {
            const QByteArray bytes = piece.toLatin1();
            stream.FeedLatin1(bytes.constData(), bytes.size());
        } else {
            stream.Feed(piece);
        }
        for (const TextMatch& m : stream.Take()) {
            out.push_back(m);
        }
        pos += n;
    }
    stream.Finish();
    for (const TextMatch& m : stream.Take()) {
        out.push_back(m);
    }
    return out;
}

// Returns at least chars units, and up to five more because the last fragment is added whole.
// Without wideToo no character is above 0xFF, so any piece of the text can be fed as bytes.
QString RandomText(std::mt19937& rng, int chars, bool wideToo) {
    static const QString narrow[] = {"ab", "AB", "a", "b_", " ", "\r", "é", "É", "µ", "0D 0A "};
    static const QString wide[] = {u"中文"_qs, u"\U0001F600"_qs, u"Ÿ"_qs, u"文"_qs};
    QString out;
    while (out.size() < chars) {
        if (wideToo && rng() % 6 == 0) {
            out += wide[rng() % std::size(wide)];
        } else {
            out += narrow[rng() % std::size(narrow)];
        }
    }
    return out;
}

TEST(TextSearch, PlainMatchesTheReferenceOverRandomTextsAndPieces) {
    std::mt19937 rng(21);
    for (int round = 0; round < 400; ++round) {
        const bool wideToo = round % 2 == 1;
        const QString text = RandomText(rng, 200 + static_cast<int>(rng() % 3000), wideToo);
        FindQuery q;
        const qsizetype len = 1 + rng() % 6;
        const qsizetype at = rng() % (text.size() - len);
        // Cutting the pattern out of the text makes sure it occurs there, though perhaps not as a
        // whole word. The text has at least 200 units and len is at most 6, so the modulus above
        // stays positive.
        q.pattern = text.mid(at, len);
        if (q.pattern.front().isLowSurrogate() || q.pattern.back().isHighSurrogate()) {
            continue;
        }
        q.matchCase = rng() % 2;
        q.wholeWord = rng() % 3 == 0;
        // A limit of 7 puts piece edges inside or close to matches; 4096 is more than the longest
        // text here, so one piece may hold it all.
        const int maxPiece = round % 3 == 0 ? 7 : round % 3 == 1 ? 64 : 4096;
        const auto expected = Reference(text, q);
        ASSERT_EQ(Streamed(text, q, rng, maxPiece, true), expected)
            << "round " << round << " pattern " << q.pattern.toStdString();
        // rng has moved on, so the same text is cut at other places, this time with each piece as
        // UTF-16.
        ASSERT_EQ(Streamed(text, q, rng, maxPiece, false), expected) << "round " << round;
    }
}

TEST(TextSearch, LongLatin1PiecesTakeTheVectorPathAndFindEveryCase) {
    // Pieces of a store's chunk size: the vector scan, its block ends and the edges.
    QString text;
    for (int i = 0; i < 40000; ++i) {
        // "eRRor_" matches without case but is no whole word, because '_' counts as a word
        // character. Zero divides by both numbers and takes "Error ".
        text += i % 97 == 0 ? u"Error "_qs : i % 89 == 0 ? u"eRRor_"_qs : u"line "_qs;
    }
    std::mt19937 rng(7);
    for (const bool matchCase : {false, true}) {
        for (const bool wholeWord : {false, true}) {
            FindQuery q{u"error"_qs, matchCase, wholeWord};
            const auto expected = Reference(text, q);
            // The text has no "error" in lower case throughout, so the case-sensitive lists are
            // rightly empty. The caseless ones must not be, or two empty lists would agree and
            // prove nothing.
            if (!matchCase) {
                ASSERT_FALSE(expected.empty());
            }
            ASSERT_EQ(Streamed(text, q, rng, 65536, true), expected);
        }
    }
}

TEST(TextSearch, CaseFoldsBeyondAscii) {
    // µ folds to Greek mu, Ÿ to ÿ, É to é: a Latin-1 text matches them caselessly.
    const QString text = u"aµb ÿ É \u03BC"_qs;
    std::mt19937 rng(1);
    for (const QString& pattern : {u"\u039C"_qs, u"\u0178"_qs, u"é"_qs, u"µ"_qs}) {
        const FindQuery q{pattern};
        // Capital mu is not in the text itself, yet must be found at 1, the micro sign, and at 8,
        // the small Greek mu.
        EXPECT_EQ(Streamed(text, q, rng, 3, true), Reference(text, q)) << pattern.toStdString();
        EXPECT_FALSE(Reference(text, q).empty()) << pattern.toStdString();
    }
}

TEST(TextSearch, RegexFoundAcrossPiecesAsInTheWholeText) {
    const QString patterns[] = {u"a+b"_qs, u"[ab]{2}"_qs, u"中."_qs,     u"\U0001F600"_qs,
                                u"^a"_qs,  u"b_$"_qs,     u"(?<=a)b"_qs, u"a.{0,3}b"_qs,
                                u"é|ÿ"_qs, u"a[^\r]*b"_qs};
    std::mt19937 rng(5);
    for (int round = 0; round < 120; ++round) {
        const QString text = RandomText(rng, 300 + static_cast<int>(rng() % 2000), round % 2);
        FindQuery q;
        q.pattern = patterns[round % std::size(patterns)];
        q.regex = true;
        q.matchCase = round % 3 == 0;
        q.wholeWord = round % 4 == 0;
        const CompiledPattern whole = CTextPattern::Compile(q);
        ASSERT_TRUE(whole.pattern);
        std::vector<TextMatch> expected;
        // The same compiled pattern scans the text in one go, so this test shows that piece edges
        // change nothing, not that the expression itself is matched rightly. For (?<=a)b the
        // deciding character may lie in the piece before.
        whole.pattern->Scan(text, 0, text.size(), [&](qsizetype s, qsizetype e) {
            expected.push_back(TextMatch{s, e});
        });
        for (const int maxPiece : {5, 300, 5000}) {
            ASSERT_EQ(Streamed(text, q, rng, maxPiece, true), expected)
                << "round " << round << " " << q.pattern.toStdString();
        }
    }
}

// An expression's match runs on across many piece edges, those of spilled chunks read through
// the reader included, and is found whole as in the whole text; one still open past the
// longest open match is decided as if the text ended there.
TEST(TextSearch, ALongMatchAcrossSpilledChunkEdgesIsFoundWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("NIVRA_SPILL_DIR", QFile::encodeName(dir.path()));
    const qsizetype longest = CTextPattern::kLongestOpenMatch;
    QString text = QStringLiteral("head ERROR ");
    for (int i = 0; i < 20'000; ++i) {
        text += QStringLiteral("x%1 ").arg(i % 10); // 60,000 characters without a break
    }
    text += QStringLiteral("END, then ERROR x END and ERROR ");
    // Start of the last "ERROR ", six characters back. The run of x added next is 50,000 longer
    // than the bound, so a match from here cannot be followed to its end.
    const qsizetype open = text.size() - 6;
    text += QString(longest + 50'000, u'x') + QStringLiteral(" tail");
    CTextStore store(4096);
    store.Append(text, 0);
    store.SpillFarAndWait(store.Length() - 100, store.Length(), 8 * 1024);
    ASSERT_GT(store.SpilledBytes(), text.size() / 2);

    // Takes the matches once, after Finish, so the list covers the whole store. The query flags
    // are match case on, whole word off, expression on.
    const auto find = [&](const QString& pattern) {
        const CompiledPattern p = CTextPattern::Compile(FindQuery{pattern, true, false, true});
        EXPECT_TRUE(p.pattern) << p.detail.toStdString();
        CMatchStream stream(p.pattern);
        CTextReader reader = store.Read(0, store.Length());
        while (const std::optional<TextPiece> piece = reader.Next()) {
            if (piece->IsNarrow()) {
                stream.FeedLatin1(piece->narrow.data(), piece->narrow.size());
            } else {
                stream.Feed(piece->wide);
            }
        }
        // The loop ends at the first empty result, so this rules out a failed read that cut the
        // text short.
        EXPECT_FALSE(reader.Failed());
        stream.Finish();
        return stream.Take();
    };
    const std::vector<TextMatch> ended = find(u"ERROR [x0-9 ]*END"_qs);
    // The last ERROR gives no match, as its x run leads to " tail" and not to END. The first runs
    // from 5 to 60,014: 11 characters of head, 60,000 of filler, then END.
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[0], (TextMatch{5, text.indexOf(u"END") + 3})) << "60,000 characters whole";
    EXPECT_EQ(text.mid(ended[1].start, ended[1].end - ended[1].start), u"ERROR x END"_qs);

    const std::vector<TextMatch> runs = find(u"ERROR x+"_qs);
    ASSERT_EQ(runs.size(), 3u);
    // x+ stops at the 0 of "x0", so the match is the seven characters of "ERROR x".
    EXPECT_EQ(runs[0], (TextMatch{5, 12}));
    EXPECT_EQ(runs[1], (TextMatch{text.indexOf(u"ERROR x END"), text.indexOf(u"ERROR x END") + 7}));
    EXPECT_EQ(runs[2].start, open);
    EXPECT_GE(runs[2].end - runs[2].start, longest) << "followed as far as the bound";
    qunsetenv("NIVRA_SPILL_DIR");
}

TEST(TextSearch, HexBytesMatchWholeBytesAcrossBlanksAndBreaks) {
    const QString text = u"0D 0A 41 0d\r0a 10 D0 A0 0D0A 30D 0A"_qs;
    std::mt19937 rng(3);
    const FindQuery q{u"0D 0A"_qs, false, false, false, true};
    const auto found = Streamed(text, q, rng, 4, true);
    // The first pair, the one across a break, and the unspaced one; never "10 D0 A0" and
    // never "30D 0A", whose digits belong to other bytes.
    const std::vector<TextMatch> expected{{0, 5}, {9, 14}, {24, 28}};
    // Blanks and breaks inside a match count in its span: five units for "0D 0A", four for "0D0A".
    EXPECT_EQ(found, expected);
    EXPECT_EQ((Streamed(text, FindQuery{u"0d0a"_qs, false, false, false, true}, rng, 9, false)),
              expected);
}

TEST(TextSearch, QueriesThatCannotBeSearchedSayWhy) {
    // A default query has an empty pattern, which is refused instead of matching everywhere.
    EXPECT_EQ(CTextPattern::Compile(FindQuery{}).error, FindError::Empty);
    const CompiledPattern bad = CTextPattern::Compile(FindQuery{u"a(b"_qs, false, false, true});
    EXPECT_FALSE(bad.pattern);
    EXPECT_EQ(bad.error, FindError::Regex);
    EXPECT_FALSE(bad.detail.isEmpty());
    // In turn: an odd number of digits, a letter that is no hex digit, and a character outside
    // Latin-1.
    for (const QString& hex : {u"0D 0"_qs, u"0G"_qs, u"中"_qs}) {
        EXPECT_EQ(CTextPattern::Compile(FindQuery{hex, false, false, false, true}).error,
                  FindError::Hex)
            << hex.toStdString();
    }
}

TEST(TextSearch, PendingShowsTheMatchesAtTheEndBeforeMoreTextComes) {
    const CompiledPattern p = CTextPattern::Compile(FindQuery{u"ERROR"_qs, true, true});
    CMatchStream stream(p.pattern);
    stream.Feed(u"ok\rERROR"_qs);
    // Nothing is settled yet: the next character could be a letter, which would spoil the whole
    // word.
    EXPECT_TRUE(stream.Take().empty());
    EXPECT_EQ(stream.Pending(), (std::vector<TextMatch>{{3, 8}}));
    stream.Feed(u"S\rERROR\r"_qs); // "ERRORS" is no whole word
    stream.Feed(u"more text to decide the rest"_qs);
    // The S arrived at 8 and ruled out {3, 8}, so having been shown by Pending did not commit that
    // match.
    EXPECT_EQ(stream.Take(), (std::vector<TextMatch>{{10, 15}}));
}

} // namespace
