// Watch words on a real box: marks in their colours over what arrives, counts per word.
#include "platform/ui/CTextBox.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <random>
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

// The words' one scan finds nothing in the first read: the word's start there still counts
// once the rest of it comes.
TEST_F(WatchBox, AWordCutAfterAReadWithoutItIsCounted) {
    box.SetWatchWords({WatchWord{FindQuery{"ERROR", true}, kRed},
                       WatchWord{FindQuery{"id", false, true}, kBlue}});
    ASSERT_TRUE(WaitUntil([&] { return !box.WatchCounting(); }));
    box.AppendText(QString(40, u'.') + "ER", true);
    box.AppendText("ROR " + QString(40, u'.') + " i", true);
    box.AppendText("d " + QString(40, u'.') + " id", true);
    box.AppendText("x", true); // "idx": not a whole word
    EXPECT_TRUE(WaitUntil([&] {
        return box.WatchCounts() == std::vector<qsizetype>{1, 1};
    })) << ::testing::PrintToString(box.WatchCounts());
}

// Many words read in one scan count and mark exactly what each word alone finds, over
// reads of any size and chunk edges, in Latin-1 text and then in text beyond it, with a
// clear between.
TEST_F(WatchBox, ManyWordsFindWhatEachFindsAlone) {
    const std::vector<WatchWord> words = {
        {FindQuery{"ERROR", true}, kRed},
        {FindQuery{"fatal", false}, kBlue},
        {FindQuery{"id", false, true}, kRed}, // whole word
        {FindQuery{"AA", true}, kBlue},       // overlaps itself
        {FindQuery{"x[0-9]+y", false, false, true}, kRed},
        {FindQuery{"\u6E29\u5EA6", true}, kBlue}, // beyond Latin-1
        {FindQuery{"caf\u00E9", false}, kRed},    // caseless beyond ASCII
        {FindQuery{"retry", true}, kBlue},
    };
    box.SetWatchWords(words);
    std::mt19937 random(11);
    const QStringList parts = {"ERROR", "error", "FATAL",        "FaTaL",     " id ",  "idx", "_id",
                               "AAA",   "x12y",  "\u6E29\u5EA6", "CAF\u00C9", "retry", " ",   "\n",
                               ".",     "ok"};
    const auto expectAsAlone = [&] {
        box.Flush();
        const QString text = box.GetText();
        std::vector<qsizetype> counts;
        Highlights expected;
        for (const WatchWord& w : words) {
            const CompiledPattern p = CTextPattern::Compile(w.query);
            qsizetype n = 0;
            p.pattern->Scan(text, 0, text.size(), [&](qsizetype s, qsizetype e) {
                ++n;
                expected.push_back(Highlight{s, e, HighlightKind::Watch, w.colour});
            });
            counts.push_back(n);
        }
        ASSERT_TRUE(WaitUntil([&] { return box.WatchCounts() == counts; }))
            << ::testing::PrintToString(box.WatchCounts()) << " against "
            << ::testing::PrintToString(counts);
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Highlight& a, const Highlight& b) { return a.start < b.start; });
        Highlights marks = Marks();
        std::stable_sort(marks.begin(), marks.end(),
                         [](const Highlight& a, const Highlight& b) { return a.start < b.start; });
        EXPECT_EQ(marks, expected);
    };
    for (int phase = 0; phase < 2; ++phase) {
        ASSERT_TRUE(WaitUntil([&] { return !box.WatchCounting(); }));
        // Each append is read at once, so a word is cut between two reads wherever the cut
        // falls.
        for (int i = 0; i < 3000; ++i) {
            QString piece;
            const int n = 1 + static_cast<int>(random() % 60);
            for (int k = 0; k < n; ++k) {
                const QString& part = parts[static_cast<qsizetype>(random() % parts.size())];
                // Text beyond Latin-1 only in the second phase: the first keeps its chunks
                // one byte a character.
                piece += part.front().unicode() > 0xFF && phase == 0 ? QString("ok") : part;
            }
            const qsizetype cut = static_cast<qsizetype>(random() % (piece.size() + 1));
            box.AppendText(piece.left(cut), true);
            box.AppendText(piece.mid(cut), true);
        }
        expectAsAlone();
        box.SetText(QString()); // counted afresh from an empty box
        expectAsAlone();
    }
}

} // namespace
