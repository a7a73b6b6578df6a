// The one scan for many plain words: never says a word is absent where its own scan finds
// it, and does say so for the words it takes that are not there.
#include "platform/ui/CLiteralSet.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::shared_ptr<const CTextPattern> P(const QString& word, bool matchCase, bool wholeWord = false,
                                      bool regex = false) {
    return CTextPattern::Compile(FindQuery{word, matchCase, wholeWord, regex}).pattern;
}

// Runs the word's own scan over the whole text and keeps only whether it reported a hit. This is
// the reference the set's answers are measured against.
bool Finds(const CTextPattern& p, const QByteArray& text) {
    bool found = false;
    p.ScanLatin1(text.constData(), text.size(), 0, text.size(),
                 [&](qsizetype, qsizetype) { found = true; });
    return found;
}

// Only one direction is checked. A set that says a word may occur when it doesn't costs a needless
// scan, while one that wrongly says absent would lose hits.
TEST(LiteralSet, NeverMissesWhatEachWordsOwnScanFinds) {
    // The seed is fixed, so a failing round comes up again on the next run.
    std::mt19937 random(7);
    // Case pairs inside and beyond ASCII, word characters and not.
    const QByteArray alphabet = QByteArray("aAbBeE_ .0") + "\xE9\xC9\xB5\xDF\xFF";
    const auto text = [&](int n) {
        QByteArray out;
        for (int i = 0; i < n; ++i) {
            out += alphabet[static_cast<qsizetype>(random() % alphabet.size())];
        }
        return out;
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<std::shared_ptr<const CTextPattern>> patterns;
        // Words of one to three characters from a 15-character alphabet hit often enough for the
        // check below to have something to compare.
        for (int i = 0; i < 8; ++i) {
            const QString word = QString::fromLatin1(text(1 + static_cast<int>(random() % 3)));
            patterns.push_back(P(word, random() % 2 == 0, random() % 3 == 0));
        }
        patterns.push_back(P(QStringLiteral("b.e"), false, false, true));
        // The last two are special: a regular expression, and a word that text built from this
        // Latin-1 alphabet can't contain.
        patterns.push_back(P(QStringLiteral("温度"), true));
        const CLiteralSet set(patterns);
        ASSERT_TRUE(set.Active());
        const QByteArray before = text(static_cast<int>(random() % 5));
        const QByteArray piece = text(static_cast<int>(random() % 40));
        std::vector<bool> occurs;
        set.Occurring({before.constData(), static_cast<std::size_t>(before.size())},
                      {piece.constData(), static_cast<std::size_t>(piece.size())}, occurs);
        ASSERT_EQ(occurs.size(), patterns.size());
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            // The scan runs over the joined text, so a word that starts in `before` and ends in
            // `piece` must be reported too.
            if (Finds(*patterns[i], before + piece)) {
                EXPECT_TRUE(occurs[i]) << patterns[i]->Query().pattern.toStdString() << " in "
                                       << (before + piece).toStdString();
            }
        }
    }
}

TEST(LiteralSet, SaysWhichOfTheWordsItTakesAreAbsent) {
    const std::vector<std::shared_ptr<const CTextPattern>> patterns = {
        P("ERROR", true),
        P("fatal", false),
        P("FAT", true),
        P("caf\u00E9", false),
        P("dev\\d", false, false, true),
        P("温度", true),
        P("温度", false)};
    const CLiteralSet set(patterns);
    // The flags follow the order of `patterns`, and true means "may occur". In the second case
    // ERROR is split over the join as "x ER" + "ROR", and FaTaL matches the caseless fatal but not
    // the cased FAT. The patterns left to their own scan stay true even for empty text.
    const struct {
        const char* before;
        const char* piece;
        std::vector<bool> occurs;
    } cases[] = {
        // ERROR fatal FAT café(caseless, beyond ASCII: its own scan) regex 温度 温度(caseless)
        {"", "all ok", {false, false, false, true, true, false, true}},
        {"x ER", "ROR FaTaL", {true, true, false, true, true, false, true}},
        {"FA", "T", {false, false, true, true, true, false, true}},
        {"", "", {false, false, false, true, true, false, true}},
    };
    for (const auto& c : cases) {
        std::vector<bool> occurs;
        set.Occurring(c.before, c.piece, occurs);
        EXPECT_EQ(occurs, c.occurs) << c.before << "|" << c.piece;
    }
}

TEST(LiteralSet, WithoutAPlainWordEveryPatternScansItself) {
    const CLiteralSet set({P("a+", false, false, true)});
    EXPECT_FALSE(set.Active());
    std::vector<bool> occurs;
    // "a+" has no match in "bbb", yet the answer is true: an inactive set rules nothing out.
    set.Occurring("", "bbb", occurs);
    EXPECT_EQ(occurs, std::vector<bool>{true});
}

} // namespace
