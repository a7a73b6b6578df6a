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
    auto fresh = NewKeys();
    EXPECT_EQ(LoadWatchWords(fresh->Get()), list);
}

TEST_F(WatchWordStore, AnyStoredValueLoadsToAShortListOfWords) {
    QString many;
    for (int i = 0; i < 10000; ++i) {
        many += QStringLiteral("w%1\n").arg(i);
    }
    QStringList first16;
    for (int i = 0; i < kMaxWatchWords; ++i) {
        first16 << QStringLiteral("w%1").arg(i);
    }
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
    EXPECT_EQ(LoadWatchWords(keys->Get()), (WatchWordList{{}, false, false, false}));
    keys->Main.WriteDword(u"WatchWordsMatch", 2);
    EXPECT_EQ(LoadWatchWords(keys->Get()), (WatchWordList{{}, false, true, false}));
}

} // namespace
