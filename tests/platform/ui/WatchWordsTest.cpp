// Watch words on a real box: marks in their colours over what arrives, counts per word.
#include "platform/ui/CTextBox.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr COLORREF kRed = Rgb(255, 0, 0);
constexpr COLORREF kBlue = Rgb(0, 0, 255);

class WatchBox : public ::testing::Test {
protected:
    void SetUp() override {
        box.resize(400, 300);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    }
    // The watch marks over the whole text.
    Highlights Marks() {
        Highlights out;
        for (const Highlight& h : box.HighlightsIn(0, box.Doc().Length())) {
            if (h.kind == HighlightKind::Watch) {
                out.push_back(h);
            }
        }
        return out;
    }
    CTextBox box;
};

TEST_F(WatchBox, NoWordsMarkNothing) {
    box.AppendText("ERROR here\n", true);
    EXPECT_TRUE(Marks().empty());
    EXPECT_TRUE(box.WatchCounts().empty());
}

TEST_F(WatchBox, ArrivingMatchesAreMarkedInTheirColoursAndCounted) {
    box.AppendText("old ERROR line\n", true); // there before the words: counted too
    box.SetWatchWords(
        {WatchWord{FindQuery{"ERROR", true}, kRed},
         WatchWord{FindQuery{"dev[0-9]+", false, false, true}, kBlue},
         WatchWord{FindQuery{"bad(", false, false, true}, kBlue}}); // invalid: left out
    std::thread reader([&] {
        for (int i = 0; i < 50; ++i) {
            box.AppendText(QStringLiteral("%1 dev%2 ERR").arg(i).arg(i % 3), true);
            box.AppendText(QStringLiteral("OR ok\n"), true); // a word cut between two reads
        }
    });
    reader.join();
    box.Flush();
    ASSERT_TRUE(WaitUntil([&] {
        return box.WatchCounts() == std::vector<qsizetype>{51, 50};
    })) << box.WatchCounts().size();

    const QString text = box.GetText();
    Highlights expected;
    for (qsizetype at = text.indexOf("ERROR"); at >= 0; at = text.indexOf("ERROR", at + 5)) {
        expected.push_back(Highlight{at, at + 5, HighlightKind::Watch, kRed});
    }
    for (qsizetype at = text.indexOf("dev"); at >= 0; at = text.indexOf("dev", at + 4)) {
        expected.push_back(Highlight{at, at + 4, HighlightKind::Watch, kBlue});
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Highlight& a, const Highlight& b) { return a.start < b.start; });
    EXPECT_EQ(Marks(), expected);

    // An edit of the text counts afresh; clearing the words gives today's box back.
    box.SetText("ERROR\n");
    EXPECT_TRUE(WaitUntil([&] { return box.WatchCounts() == std::vector<qsizetype>{1, 0}; }));
    box.SetWatchWords({});
    EXPECT_TRUE(Marks().empty());
}

} // namespace
