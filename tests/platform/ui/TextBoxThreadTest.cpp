#include "platform/ui/CTextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Pumps events the way the dialog waits for a worker: processing events, never blocking.
bool PumpUntil(const std::atomic<bool>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done.load()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
    }
    QApplication::processEvents();
    return true;
}

// A worker mixes queued appends with every other kind of call; each call sees the effect
// of everything the worker did before it.
TEST(TextBoxThreads, OrderOfWritesIsTheOrderOfCalls) {
    CTextBox box;
    box.resize(400, 200);
    box.show();
    std::atomic<bool> done{false};
    QString expected;
    int wrongLengths = 0;
    std::thread worker([&] {
        for (int i = 0; i < 3000; ++i) {
            const QString piece = QString::number(i) + (i % 50 == 0 ? "\n" : " ");
            box.AppendText(piece, true);
            expected += QString(piece).replace('\n', '\r');
            if (i % 7 == 0 && box.GetTextLength() != expected.size()) {
                ++wrongLengths;
            }
            if (i % 13 == 0) {
                box.SetSel(-1, -1);
                box.ReplaceSel("|", false);
                expected += '|';
            }
            if (i % 101 == 0) {
                box.SetSel(0, 1);
                box.ReplaceSel("#", true);
                expected[0] = '#';
            }
        }
        done = true;
    });
    const bool finished = PumpUntil(done, 60000);
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(wrongLengths, 0);
    EXPECT_EQ(box.GetText(), expected);
}

// The reader never waits for the painter: a worker's appends and other writes below the
// stall limit return while the UI thread runs no events at all, and the first call on the UI
// thread carries out everything queued, in order; the rest is shown in slices by the event loop.
TEST(TextBoxThreads, WritersNeverWaitForTheUiThread) {
    CTextBox box;
    box.resize(400, 200);
    box.show();
    std::atomic<bool> done{false};
    const QString chunk(3072, QChar('A'));
    const int kAppends = CTextBox::kStallLimit / 3072 - 10; // below the limit
    std::thread worker([&] {
        for (int i = 0; i < kAppends; ++i) {
            box.AppendText(chunk, true);
            if (i == kAppends / 2) {
                box.SetSel(-1, -1);
                box.ReplaceSel("|", false);
                box.Scroll(ScrollAction::Bottom);
            }
        }
        done = true;
    });
    // No events run here: a worker that waited for the UI thread would never finish.
    QElapsedTimer clock;
    clock.start();
    while (!done.load() && clock.elapsed() < 60000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    ASSERT_TRUE(done.load());
    EXPECT_EQ(box.GetTextLength(), kAppends * 3072 + 1) << "a call carries the queue out first";
    EXPECT_EQ(box.GetText().indexOf('|'), (kAppends / 2 + 1) * 3072);

    // A second backlog drains through the event loop alone.
    std::thread again([&] {
        for (int i = 0; i < 100; ++i) {
            box.AppendText(chunk, true);
        }
    });
    again.join();
    // Read the widget itself: a box call would carry the queue out at once.
    QElapsedTimer pump;
    pump.start();
    const qsizetype all = (kAppends + 100) * qsizetype{3072};
    while (box.toPlainText().count('A') < all && pump.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const bool finished = box.toPlainText().count('A') == all;
    EXPECT_TRUE(finished);
}

// The queue is bounded: a worker that writes far more than a stall lets it hold waits for
// the UI thread, which drains it while it waits in its own event loop, and a blocking call from
// the UI thread while the worker waits carries the queue out first.
TEST(TextBoxThreads, BackPressureWithoutDeadlock) {
    CTextBox box;
    box.resize(400, 200);
    box.show();
    std::atomic<bool> done{false};
    std::atomic<int> appended{0};
    const QString chunk(3072, QChar('A'));
    const int kAppends = CTextBox::kStallLimit / 3072 + 40;
    std::thread worker([&] {
        for (int i = 0; i < kAppends; ++i) {
            box.AppendText(chunk, true);
            ++appended;
        }
        box.Scroll(ScrollAction::Bottom);
        done = true;
    });
    // Let the worker fill the queue while nothing drains it.
    QElapsedTimer clock;
    clock.start();
    while (appended.load() * 3072 < CTextBox::kStallLimit && clock.elapsed() < 5000) {
        std::this_thread::yield();
    }
    const int before = appended.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_LE(appended.load() - before, 1) << "the worker waits while the queue is full";
    EXPECT_GE(box.GetTextLength(), before * 3072) << "a call carries the queue out first";
    const bool finished = PumpUntil(done, 60000);
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(box.GetTextLength(), kAppends * 3072);
}

TEST(TextBoxThreads, TwoWritersLoseNothing) {
    CTextBox box;
    box.resize(400, 200);
    box.show();
    std::atomic<int> running{2};
    std::atomic<bool> done{false};
    const auto write = [&](QChar mark) {
        for (int i = 0; i < 2000; ++i) {
            box.AppendText(QString(7, mark), i % 2 == 0);
            if (i % 97 == 0) {
                box.GetLineCount();
            }
        }
        if (--running == 0) {
            done = true;
        }
    };
    std::thread a(write, QChar('a'));
    std::thread b(write, QChar('b'));
    const bool finished = PumpUntil(done, 60000);
    a.join();
    b.join();
    ASSERT_TRUE(finished);
    const QString text = box.GetText();
    EXPECT_EQ(text.count('a'), 14000);
    EXPECT_EQ(text.count('b'), 14000);
    EXPECT_EQ(text.size(), 28000);
}

} // namespace
