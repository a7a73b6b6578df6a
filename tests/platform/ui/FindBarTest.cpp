// The find bar on a real box (offscreen): its keys, the count over a spilled store and while
// text arrives, stepping, the marks.
#include "platform/ui/CFindBar.h"
#include "platform/ui/CTextBox.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// Each text is worded differently, so a test can tell from Status() alone what the bar is showing;
// Find() relies on `total` starting with "total".
FindBarTexts Texts() {
    FindBarTexts t;
    t.counting = QStringLiteral("counting %1");
    t.total = QStringLiteral("total %1");
    t.current = QStringLiteral("%1 of %2");
    t.none = QStringLiteral("none");
    t.wrappedTop = QStringLiteral("from the top");
    t.wrappedEnd = QStringLiteral("from the end");
    t.badRegex = QStringLiteral("bad: %1");
    t.badHex = QStringLiteral("not hex");
    return t;
}

// Lines with ERROR in every seventh one; the count of ERROR in lines [from, from + count).
QString Log(int from, int count) {
    QString out;
    for (int i = from; i < from + count; ++i) {
        out += i % 7 == 0 ? QStringLiteral("%1 ERROR disk\n").arg(i)
                          : QStringLiteral("%1 ok\n").arg(i);
    }
    return out;
}
int Errors(int from, int count) {
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        n += i % 7 == 0;
    }
    return n;
}

// Gives each test a new box, shown and focused, because the tests work through real key events:
// Ctrl+F goes to the box, and the keys after it to the bar's edit, which has to have taken the
// focus by then.
class FindBox : public ::testing::Test {
protected:
    void SetUp() override {
        box.SetFindTexts(Texts());
        box.resize(400, 200);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.setFocus();
    }
    QLineEdit* Edit() { return box.FindBar()->Edit(); }
    // Opens the bar with Ctrl+F, types the pattern and waits for the count.
    void Find(const QString& pattern) {
        QTest::keyClick(&box, Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(box.IsFindOpen());
        ASSERT_TRUE(Edit()->hasFocus());
        // Selects what an earlier search left, so that typing replaces it.
        Edit()->selectAll();
        QTest::keyClicks(Edit(), pattern);
        ASSERT_TRUE(WaitUntil([&] { return box.FindBar()->Status().startsWith("total"); }))
            << box.FindBar()->Status().toStdString();
    }

    CTextBox box;
};

TEST_F(FindBox, KeysStepWrapAndEscLeavesTheMatchSelected) {
    box.AppendText(Log(0, 300), true);
    QApplication::processEvents();
    const int total = Errors(0, 300);
    box.Scroll(ScrollAction::Top);
    box.Scroll(ScrollAction::PageDown); // the user holds a view in the middle
    QApplication::processEvents();
    const int barValue = box.verticalScrollBar()->value();
    Find(QStringLiteral("error"));
    EXPECT_EQ(box.FindBar()->Status(), QStringLiteral("total %1").arg(total));
    EXPECT_EQ(box.verticalScrollBar()->value(), barValue) << "typing moves no view";

    // The first step is expected to land on match 1, so the view leaves the middle before it.
    box.Scroll(ScrollAction::Top);
    QApplication::processEvents();
    QTest::keyClick(Edit(), Qt::Key_Return);
    ASSERT_TRUE(box.CurrentMatch());
    EXPECT_EQ(box.GetTextRange(box.CurrentMatch()->start, box.CurrentMatch()->end), "ERROR");
    EXPECT_EQ(box.FindBar()->Status(), QStringLiteral("1 of %1").arg(total));
    QTest::keyClick(Edit(), Qt::Key_F3);
    EXPECT_EQ(box.FindBar()->Status(), QStringLiteral("2 of %1").arg(total));
    QTest::keyClick(Edit(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(Edit(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(box.FindBar()->Status(), QStringLiteral("from the end  %1 of %1").arg(total));
    EXPECT_GT(box.verticalScrollBar()->value(), 0) << "a step to the last match shows it";
    QTest::keyClick(Edit(), Qt::Key_Return);
    EXPECT_EQ(box.FindBar()->Status(), QStringLiteral("from the top  1 of %1").arg(total));

    // On screen: every match marked, the current one apart.
    const qsizetype top = box.CurrentMatch()->start;
    const Highlights marks = box.HighlightsIn(0, top + 200);
    const auto count = [&](HighlightKind kind) {
        return std::count_if(marks.begin(), marks.end(),
                             [&](const Highlight& h) { return h.kind == kind; });
    };
    EXPECT_EQ(count(HighlightKind::CurrentMatch), 1);
    EXPECT_GE(count(HighlightKind::Match), 2);
    EXPECT_FALSE(box.FindMarkRows(100).empty());

    // A copy, so the comparison does not depend on what the box keeps once the bar is closed.
    const TextMatch current = *box.CurrentMatch();
    QTest::keyClick(Edit(), Qt::Key_Escape);
    EXPECT_FALSE(box.IsFindOpen());
    EXPECT_TRUE(box.hasFocus());
    EXPECT_EQ(box.GetSel().start, current.start);
    EXPECT_EQ(box.GetSel().end, current.end);
    box.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "ERROR");
    EXPECT_TRUE(box.HighlightsIn(0, box.GetTextLength()).empty()) << "closed: no marks";
}

// The interface's language changes while the bar is open: what it shows now says it anew.
TEST_F(FindBox, NewTextsRelabelTheOpenBarAndItsCount) {
    box.AppendText(Log(0, 50), true);
    Find(QStringLiteral("error"));
    FindBarTexts other = Texts();
    other.total = QStringLiteral("%1 found");
    other.matchCase = QStringLiteral("Aa");
    box.SetFindTexts(other);
    // Read without waiting: the count already known, 8, has to appear in the new wording at once.
    EXPECT_EQ(box.FindBar()->Status(), QStringLiteral("%1 found").arg(Errors(0, 50)));
}

TEST_F(FindBox, SwitchesAndAnInvalidExpressionSayWhy) {
    // Ignoring case, "error" is found 4 times in the first line. With matchCase 2 are left (error,
    // error_x), and with wholeWord as well just 1, since the underscore makes error_x a single
    // word.
    box.AppendText("Error error ERRORS error_x\n0D 0A 0d\n0a\n", true);
    Find(QStringLiteral("error"));
    EXPECT_EQ(box.FindCount(), 4);
    auto* bar = box.FindBar();
    // Flips the switch with this object name and does not set it to a given state, so a second
    // call with the same name turns it off again. The steps below depend on that order.
    const auto check = [&](const char* name) {
        for (auto* c : bar->findChildren<QCheckBox*>()) {
            if (c->objectName() == name) {
                c->toggle();
            }
        }
    };
    check("matchCase");
    ASSERT_TRUE(WaitUntil([&] { return bar->Status() == "total 2"; }))
        << bar->Status().toStdString();
    check("wholeWord");
    ASSERT_TRUE(WaitUntil([&] { return bar->Status() == "total 1"; }))
        << bar->Status().toStdString();
    check("matchCase");
    check("wholeWord");
    check("regex");
    Edit()->setText(QStringLiteral("err(or"));
    ASSERT_TRUE(WaitUntil([&] { return bar->Status().startsWith("bad: "); }));
    // "bad: " alone is 5 characters long.
    EXPECT_GT(bar->Status().size(), 6) << "the reason follows";
    check("regex");
    check("hexBytes");
    // The pattern is matched against hex digits written out in the text, in either case and across
    // a line break: "0D 0A" on the second line, then "0d" at its end with "0a" on the third.
    Edit()->setText(QStringLiteral("0d 0a"));
    ASSERT_TRUE(WaitUntil([&] { return bar->Status() == "total 2"; }))
        << bar->Status().toStdString();
    Edit()->setText(QStringLiteral("0x"));
    ASSERT_TRUE(WaitUntil([&] { return bar->Status() == "not hex"; }));
}

TEST_F(FindBox, CountsOverSpilledTextWithoutMakingItResident) {
    // Set before the box gets any text, so that what it spills goes to the temporary directory.
    qputenv("NIVRA_SPILL_DIR", QDir::tempPath().toLocal8Bit());
    // 64 KiB against roughly two million characters of log, so most of the text has to leave
    // memory.
    box.SetResidentBudget(64 * 1024);
    for (int part = 0; part < 10; ++part) {
        box.AppendText(Log(part * 20000, 20000), true);
        box.Flush();
    }
    QApplication::processEvents();
    // Without spilled text the comparison at the end would prove nothing.
    ASSERT_GT(box.Doc().SpilledBytes(), 0);
    // Taken before the search starts; reading spilled chunks for the count must leave this number
    // as it is.
    const std::size_t resident = box.Doc().ResidentChunks();
    Find(QStringLiteral("ERROR"));
    EXPECT_EQ(box.FindCount(), Errors(0, 200000));
    EXPECT_EQ(box.Doc().ResidentChunks(), resident) << "no chunk made resident";
}

TEST_F(FindBox, MatchesArrivingDuringAndAfterTheCountAreCounted) {
    box.AppendText(Log(0, 50000), true);
    box.Flush();
    // Find() is not used here: it waits for the count to finish, and the appends below are meant
    // to overlap it.
    QTest::keyClick(&box, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Edit(), "ERROR");
    // The receive thread keeps appending while the worker counts.
    std::atomic<bool> done{false};
    std::thread reader([&] {
        for (int part = 0; part < 20; ++part) {
            box.AppendText(Log(50000 + part * 500, 500), true);
        }
        done = true;
    });
    const int expected = Errors(0, 60000);
    // `done` is part of the condition so that the count is accepted only once the last part has
    // been appended.
    const bool counted = WaitUntil([&] { return done && box.FindCount() == expected; }, 20000);
    // Joined whether or not the wait succeeded: the thread uses `done` and `box` by reference, and
    // destroying a thread that is still joinable ends the program.
    reader.join();
    box.Flush();
    EXPECT_TRUE(counted) << box.FindCount() << " of " << expected;
    // The last line's match is counted before any text follows it.
    box.AppendText("60000 ERROR", true);
    box.Flush();
    EXPECT_TRUE(WaitUntil([&] { return box.FindCount() == expected + 1; }));
}

} // namespace
