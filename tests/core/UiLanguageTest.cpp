/*
 * Checks how the interface language is chosen and what switching it does to the text table.
 * UiLanguageFor is tested as a plain function of a locale name and a list of languages; the
 * fixture tests switch the language of the whole process and read texts through it, in the last
 * test from a second thread as well. Chinese is the language of the sources, so going back to it
 * must give the source texts themselves.
 */
#include "core/UiLanguage.h"
#include "res/Texts.h"

#include <QString>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// Looks at UTF-16 units one by one, so ideographs outside the BMP are not noticed, and neither is
// CJK punctuation, which lies below 0x3400.
bool HasIdeograph(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF) {
            return true;
        }
    }
    return false;
}

// Named in their own language in both interfaces.
bool Bilingual(const char* name) {
    // Made into std::string so that the characters are compared and not the addresses of the two
    // literals.
    return std::string(name) == "kExtLanguage" || std::string(name) == "kExtLanguageChinese";
}

class UiLanguageTest : public ::testing::Test {
protected:
    // The language outlives a test, and the first fixture test asserts that it starts in Chinese;
    // without this a test that ends in English would break it in a shared process.
    void TearDown() override { SetUiLanguage(UiLanguage::Chinese); }
};

} // namespace

TEST(UiLanguageFor, FollowsTheFirstUiLanguageWeHave) {
    const struct {
        const char* locale;
        QStringList ui;
        UiLanguage expected;
    } cases[] = {
        {"en_US", {"en-US", "en-Latn-US", "en"}, UiLanguage::English},
        {"en_GB", {"en-GB", "en"}, UiLanguage::English},
        {"zh_CN", {"zh-CN", "zh-Hans-CN", "zh"}, UiLanguage::Chinese},
        {"zh_TW", {"zh-TW"}, UiLanguage::Chinese},
        // LANGUAGE=de:en: no German, English is next.
        {"de_DE", {"de", "de-DE", "en", "en-US"}, UiLanguage::English},
        {"de_DE", {"de-DE", "de"}, UiLanguage::Chinese},
        {"fr_FR", {"fr", "zh-CN", "en"}, UiLanguage::Chinese},
        // C and POSIX stay Chinese even when LANGUAGE names English, as gettext has it.
        {"C", {"C"}, UiLanguage::Chinese},
        {"C", {"en", "en-US"}, UiLanguage::Chinese},
        {"POSIX", {"en"}, UiLanguage::Chinese},
        {"", {}, UiLanguage::Chinese},
    };
    // The list is walked in order: "fr", "zh-CN", "en" gives Chinese because zh-CN comes before
    // en. A list with neither language, or an empty one, falls back to Chinese.
    for (const auto& c : cases) {
        EXPECT_EQ(UiLanguageFor(QString::fromLatin1(c.locale), c.ui), c.expected)
            << c.locale << " " << c.ui.join(u',').toStdString();
    }
}

TEST_F(UiLanguageTest, EveryTextHasItsEnglishAndChineseComesBackExactly) {
    ASSERT_EQ(CurrentUiLanguage(), UiLanguage::Chinese);
    ASSERT_TRUE(SetUiLanguage(UiLanguage::English)) << "the English translation did not load";
    for (int i = 0; i < texts::kTextEntryCount; ++i) {
        const texts::TextEntry& entry = texts::kTextEntries[i];
        // The index has to belong to the same entry as the source, since both are handed over to
        // find the translation.
        const QString english = QString::fromUtf16(texts::Text(entry.source, i));
        EXPECT_FALSE(english.isEmpty()) << entry.name;
        if (!Bilingual(entry.name)) {
            EXPECT_FALSE(HasIdeograph(english)) << entry.name << ": " << english.toStdString();
        }
    }
    EXPECT_EQ(QString::fromUtf16(texts::kMenuBaudRate), QStringLiteral("Baud rate"));
    ASSERT_TRUE(SetUiLanguage(UiLanguage::Chinese));
    for (int i = 0; i < texts::kTextEntryCount; ++i) {
        EXPECT_EQ(texts::Text(texts::kTextEntries[i].source, i).Get(),
                  texts::kTextEntries[i].source);
    }
    EXPECT_EQ(QString::fromUtf16(texts::kMenuBaudRate), QStringLiteral("波特率"));
}

TEST_F(UiLanguageTest, TextsTakenInOneLanguageStayValidAcrossSwitches) {
    ASSERT_TRUE(SetUiLanguage(UiLanguage::English));
    // Kept as a bare pointer on purpose: after six switches it must still read the same English
    // text, and the text's current pointer must equal it again.
    const char16_t* held = texts::kPortListHeader;
    const QString before = QString::fromUtf16(held);
    for (int i = 0; i < 3; ++i) {
        SetUiLanguage(UiLanguage::Chinese);
        SetUiLanguage(UiLanguage::English);
    }
    EXPECT_EQ(QString::fromUtf16(held), before);
    EXPECT_EQ(texts::kPortListHeader.Get(), held);
}

TEST_F(UiLanguageTest, TableSourcesAndTheirTextsTranslateAlike) {
    ASSERT_TRUE(SetUiLanguage(UiLanguage::English));
    EXPECT_EQ(texts::InLanguage(texts::kCaptionSendHex.Source()), texts::kCaptionSendHex.Get());
    const char16_t* other = u"HEX发送";
    // This literal has storage of its own, so it comes back untranslated although it is Chinese
    // and the language is English.
    EXPECT_EQ(texts::InLanguage(other), other) << "only the texts' own storage translates";
    // Data keep their bytes in every language.
    EXPECT_EQ(QString::fromUtf16(texts::kChineseTestParagraphs[0]).left(2), QStringLiteral("老周"));
}

TEST(UiLanguageChoice, ChoicesNameTheirLanguage) {
    EXPECT_EQ(LanguageFor(LanguageChoice::Chinese), UiLanguage::Chinese);
    EXPECT_EQ(LanguageFor(LanguageChoice::English), UiLanguage::English);
    // Compared with whatever the machine reports, so the test holds under any locale.
    EXPECT_EQ(LanguageFor(LanguageChoice::System), SystemUiLanguage());
}

// A worker formatting lines while the user switches the language reads either wording whole.
TEST_F(UiLanguageTest, AWorkerReadsOneLanguageOrTheOtherDuringSwitches) {
    ASSERT_TRUE(SetUiLanguage(UiLanguage::English));
    // Both wordings are copied before the worker starts, so it compares with fixed strings and not
    // with the table being switched.
    const QString english = QString::fromUtf16(texts::kPortListHeader);
    SetUiLanguage(UiLanguage::Chinese);
    const QString chinese = QString::fromUtf16(texts::kPortListHeader);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    // Nothing between here and the join may leave the test early, as an ASSERT would: destroying a
    // joinable std::thread ends the process. The worker therefore only counts, and the count is
    // checked after the join.
    std::thread worker([&] {
        while (!stop.load()) {
            const QString seen = QString::fromUtf16(texts::kPortListHeader);
            if (seen != english && seen != chinese) {
                ++torn;
            }
            ++reads;
        }
    });
    // Switches until the worker has read a good many times (bounded, never timed).
    for (int i = 0; reads.load() < 5000 && i < 50000000; ++i) {
        // The test enters the loop in Chinese and the first pass sets English, so each pass really
        // changes the language.
        SetUiLanguage(i % 2 == 0 ? UiLanguage::English : UiLanguage::Chinese);
    }
    // Must come before the join, which would otherwise wait for a worker that never leaves its
    // loop.
    stop = true;
    worker.join();
    EXPECT_EQ(torn.load(), 0);
}
