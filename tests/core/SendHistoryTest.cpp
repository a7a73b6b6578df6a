/*
 * Checks the list of sent texts: what Add keeps, how Step walks through it, how it is joined into
 * one stored string and split again, and how an entry is labelled in the menu. Step's first
 * argument is true for older and false for newer; its second is the text now in the box.
 */
#include "core/SendHistory.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

TEST(SendHistory, KeepsEachTextOnceNewestFirstAndAtMostFifty) {
    CSendHistory history;
    EXPECT_TRUE(history.Add(QStringLiteral("one")));
    EXPECT_TRUE(history.Add(QStringLiteral("two")));
    // Adding the newest text again changes nothing and returns false; adding an older one, as in
    // the next line, moves it to the front and returns true.
    EXPECT_FALSE(history.Add(QStringLiteral("two")));
    EXPECT_TRUE(history.Add(QStringLiteral("one")));
    EXPECT_EQ(history.Texts(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    // Not kept: nothing, a text too long to store at every send, a NUL (the separator).
    EXPECT_FALSE(history.Add(QString()));
    EXPECT_FALSE(history.Add(QString(CSendHistory::kMaxTextLength + 1, u'x')));
    EXPECT_FALSE(history.Add(QString::fromUtf16(u"a\u0000b", 3)));
    EXPECT_TRUE(history.Add(QString(CSendHistory::kMaxTextLength, u'x')));
    for (int i = 0; i < 60; ++i) {
        history.Add(QString::number(i));
    }
    // The loop adds "0" to "59"; with fifty kept, "59" is in front, "10" is last, and the texts
    // added before the loop have dropped out.
    ASSERT_EQ(history.Texts().size(), CSendHistory::kMaxTexts);
    EXPECT_EQ(history.Texts().front(), QStringLiteral("59"));
    EXPECT_EQ(history.Texts().back(), QStringLiteral("10"));
}

TEST(SendHistory, RecallStepsToTheOldestAndBackToTheDraft) {
    CSendHistory history;
    history.Add(QStringLiteral("old"));
    history.Add(QStringLiteral("new"));
    const QString draft = QStringLiteral("typing");
    EXPECT_EQ(history.Step(false, draft), std::nullopt) << "nothing newer than the draft";
    EXPECT_EQ(history.Step(true, draft), QStringLiteral("new"));
    EXPECT_EQ(history.Step(true, QStringLiteral("new")), QStringLiteral("old"));
    // At the oldest text a further step gives nothing and does not move, so the next newer step
    // lands on "new".
    EXPECT_EQ(history.Step(true, QStringLiteral("old")), std::nullopt);
    EXPECT_EQ(history.Step(false, QStringLiteral("old")), QStringLiteral("new"));
    // The draft that returns is the one passed with the first older step; the text passed here is
    // "new".
    EXPECT_EQ(history.Step(false, QStringLiteral("new")), draft);
    // A send ends the recall: the next step starts from the newest again.
    history.Step(true, draft);
    history.Add(QStringLiteral("sent"));
    EXPECT_EQ(history.Step(true, QStringLiteral("x")), QStringLiteral("sent"));
}

TEST(SendHistory, AnyStoredValueLoadsToAListTheRulesHoldFor) {
    const QString longText(CSendHistory::kMaxTextLength + 1, u'y');
    QString hostile = JoinSendHistory({QStringLiteral("a"), QStringLiteral("b"),
                                       QStringLiteral("a"), longText, QStringLiteral("c\r\nd")});
    // The extra separators make empty entries at the front and in the middle, which must not
    // become texts.
    hostile.prepend(QChar(0));
    hostile += QString(3, QChar(0));
    for (int i = 0; i < 100; ++i) {
        hostile += QChar(0) + QString::number(i);
    }
    CSendHistory history;
    history.Restore(SplitSendHistory(hostile));
    // The repeated "a", the overlong text and the empty entries drop out. Three texts remain ahead
    // of the numbers, so "0" to "46" fill the list up to fifty.
    ASSERT_EQ(history.Texts().size(), CSendHistory::kMaxTexts);
    EXPECT_EQ(history.Texts().mid(0, 4),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c\r\nd"),
                           QStringLiteral("0")}));
    EXPECT_EQ(SplitSendHistory(JoinSendHistory(history.Texts())), history.Texts());
    history.Restore(SplitSendHistory(QString()));
    EXPECT_TRUE(history.Texts().isEmpty());
}

TEST(SendHistory, MenuLabelsShowTheFirstLineShortAndLiterally) {
    const struct {
        const char16_t* text;
        const char16_t* label;
    } cases[] = {
        {u"AT+GMR", u"AT+GMR"},
        {u"first\rsecond", u"first…"},
        {u"a&b\tc", u"a&&b c"},
        {u"0123456789012345678901234567890123456789xyz",
         u"0123456789012345678901234567890123456789…"},
        // A character outside the BMP is never cut in half.
        {u"012345678901234567890123456789012345678\U0001F600z",
         u"012345678901234567890123456789012345678…"},
    };
    // The cut comes after 40 UTF-16 units. In the last case 39 digits precede a surrogate pair, so
    // a cut at 40 would split it and the label stops at 39. An ampersand is doubled because Qt
    // menus take a single one as a mnemonic mark.
    for (const auto& c : cases) {
        EXPECT_EQ(SendHistoryLabel(QString::fromUtf16(c.text)), QString::fromUtf16(c.label));
    }
}
