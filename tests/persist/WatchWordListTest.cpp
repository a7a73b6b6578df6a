// The watch words' stored list: what a save leaves and what any stored value loads to.
#include "persist/WatchWordList.h"
#include "persist/StoreFixture.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

namespace {

class WatchWordStore : public StoreTest {};

TEST_F(WatchWordStore, ASavedListLoadsAtTheNextStart) {
    auto keys = NewKeys();
    EXPECT_EQ(LoadWatchWords(keys->Get()), WatchWordList{}) << "nothing stored: no words";
    const WatchWordList list{{"ERROR", "dev[0-9]+", "温度"}, true, false, true};
    ASSERT_TRUE(SaveWatchWords(list, keys->Get()));
    // The list is read through a second set of keys, not through the one that saved it. It also
    // shows that NewKeys keeps what is stored, which the tables below have to allow for.
    auto fresh = NewKeys();
    EXPECT_EQ(LoadWatchWords(fresh->Get()), list);
}

TEST_F(WatchWordStore, AnyStoredValueLoadsToAShortListOfWords) {
    QString many;
    for (int i = 0; i < 10000; ++i) {
        many += QStringLiteral("w%1\n").arg(i);
    }
    // The expected words are the first kMaxWatchWords of the 10000, in their stored order.
    QStringList first16;
    for (int i = 0; i < kMaxWatchWords; ++i) {
        first16 << QStringLiteral("w%1").arg(i);
    }
    // Exactly at the length limit. Its table row stores this word with one more character and then
    // the word itself: the first is dropped whole, the second is kept.
    const QString longest(kMaxWatchWordLength, u'x');
    const struct {
        const char* what;
        QString stored;
        QStringList words;
    } cases[] = {
        {"blank lines, CR LF, spaces and repeats", "a\r\n\n  b  \r\na\n\n", {"a", "b"}},
        {"a huge list keeps its first words", many, first16},
        {"an over-long line is dropped, not cut", longest + u'x' + u'\n' + longest, {longest}},
        {"nothing but line breaks", "\n\r\n\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto keys = NewKeys();
        keys->Main.WriteString(u"WatchWords", c.stored);
        EXPECT_EQ(LoadWatchWords(keys->Get()).words, c.words);
    }
    // Only the three known bits of the match value count.
    auto keys = NewKeys();
    keys->Main.WriteDword(u"WatchWordsMatch", 0xFFFFFFF8u);
    // Words are expected to be empty because the last row of the table left only line breaks in
    // the store. A new last row that holds words would break this check and the next.
    EXPECT_EQ(LoadWatchWords(keys->Get()), (WatchWordList{{}, false, false, false}));
    // 2 is the middle one of the three bits and sets only the second flag.
    keys->Main.WriteDword(u"WatchWordsMatch", 2);
    EXPECT_EQ(LoadWatchWords(keys->Get()), (WatchWordList{{}, false, true, false}));
}

TEST_F(WatchWordStore, ChosenColoursAreStoredWithTheirWords) {
    auto keys = NewKeys();
    WatchWordList list{{"ERROR", "WARN"}, false, false, false, {Rgb(1, 2, 3), Rgb(250, 128, 0)}};
    ASSERT_TRUE(SaveWatchWords(list, keys->Get()));
    // One colour per line in the order of the words, as red, green and blue in two lower-case hex
    // digits each: 250, 128, 0 gives fa8000.
    EXPECT_EQ(keys->Main.ReadString(u"WatchWordsColours"), QStringLiteral("#010203\n#fa8000"));
    auto fresh = NewKeys();
    const WatchWordList loaded = LoadWatchWords(fresh->Get());
    EXPECT_EQ(loaded.ColourOf(0), Rgb(1, 2, 3));
    EXPECT_EQ(loaded.ColourOf(1), Rgb(250, 128, 0));
}

// Whatever the colours value holds, each word gets its stored colour or, where that is
// missing or not a colour, the palette's colour for its place: a list stored without colours
// loads as it always did.
TEST_F(WatchWordStore, AnyStoredColourValueLoadsToAColourPerWord) {
    const COLORREF p0 = DefaultWatchColour(0);
    const COLORREF p1 = DefaultWatchColour(1);
    const COLORREF p2 = DefaultWatchColour(2);
    // Colours are paired with the stored lines before any line is dropped. In the words a, blank,
    // a, b the second and third lines go, so b keeps the fourth colour, 4, 4, 4, and does not move
    // up to the second. Several of the malformed colours have six characters after the #, with
    // signs, a space, 0x or full-width digits, which a lenient number parser might accept.
    const struct {
        const char* what;
        std::optional<QString> colours; // nullopt: no value at all
        QString words;
        std::vector<COLORREF> expected;
    } cases[] = {
        {"no colours stored", std::nullopt, "a\nb\nc", {p0, p1, p2}},
        {"fewer colours than words", "#102030", "a\nb\nc", {Rgb(16, 32, 48), p1, p2}},
        {"upper case, CR LF and spaces",
         " #A0B0C0 \r\n#0a0b0c",
         "a\nb",
         {Rgb(160, 176, 192), Rgb(10, 11, 12)}},
        {"not colours",
         "red\n#12345\n#1234567\n#+1+2+3\n# 12345\n#0x1234\n#gg0000\n#１２３４５６",
         "a\nb\nc\nd\ne\nf\ng\nh",
         {p0, p1, p2, DefaultWatchColour(3), DefaultWatchColour(4), DefaultWatchColour(5),
          DefaultWatchColour(6), DefaultWatchColour(7)}},
        {"a dropped line drops its colour",
         "#010101\n#020202\n#030303\n#040404",
         "a\n\na\nb",
         {Rgb(1, 1, 1), Rgb(4, 4, 4)}},
        {"a huge value", QString(1 << 20, u'#'), "a", {p0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto keys = NewKeys();
        keys->Main.WriteString(u"WatchWords", c.words);
        // Without a value nothing is written, but a value from an earlier row would still be
        // stored. The row with no colours therefore has to stay first in the table.
        if (c.colours) {
            keys->Main.WriteString(u"WatchWordsColours", *c.colours);
        }
        const WatchWordList loaded = LoadWatchWords(keys->Get());
        // Stops here on a wrong number of words, since the loop below asks for a colour at each
        // expected place.
        ASSERT_EQ(static_cast<std::size_t>(loaded.words.size()), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(loaded.ColourOf(static_cast<qsizetype>(i)), c.expected[i]) << i;
        }
    }
    // A colour value of another type reads as none.
    auto keys = NewKeys();
    keys->Main.WriteString(u"WatchWords", QStringLiteral("a"));
    // Replaces the text the last row stored under this name with a number.
    keys->Main.WriteDword(u"WatchWordsColours", 7);
    EXPECT_EQ(LoadWatchWords(keys->Get()).ColourOf(0), p0);
}

} // namespace
