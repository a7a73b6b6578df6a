#include "platform/ui/CWriteQueue.h"

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// What a taker makes of the writes: the text with every operation as '|', and the runs at
// their places in that text.
struct Taken {
    QString text;
    std::vector<TextRun> runs;
    int pieces = 0;
};

void TakeAll(CWriteQueue& queue, Taken& out, std::int64_t upTo = -1) {
    while (auto write = queue.Take(upTo)) {
        ++out.pieces;
        if (write->op) {
            write->op();
            out.text += u'|';
            continue;
        }
        EXPECT_LE(write->text.size(), CWriteQueue::kDrainPiece + 1);
        for (TextRun run : write->runs) {
            run.start += out.text.size();
            // A run cut between two pieces joins up again.
            if (!out.runs.empty() && out.runs.back().start + out.runs.back().length == run.start &&
                out.runs.back().format.textColour == run.format.textColour) {
                out.runs.back().length += run.length;
            } else {
                out.runs.push_back(run);
            }
        }
        out.text += write->text;
    }
}

TextRun Coloured(qsizetype start, qsizetype length, COLORREF colour) {
    TextRun run{start, length, {}};
    run.format.textColour = colour;
    return run;
}

} // namespace

// Appends coalesce and long ones are cut in pieces, yet the taker gets the text, the runs at
// their places and the operations between them in the order of the calls; a piece never ends
// inside a CR LF or a surrogate pair.
TEST(WriteQueue, TakesWritesInCallOrderWithRunsInPlace) {
    CWriteQueue queue({});
    const QString pair = QString::fromUcs4(U"\U0001F600");
    QString longText(CWriteQueue::kDrainPiece - 1, u'a');
    longText += pair; // the pair straddles the first cut
    longText += QString(CWriteQueue::kDrainPiece - 2, u'b') + "\r\n" + QString(100, u'c');
    int ops = 0;
    queue.Append("x1 ", false);
    queue.Append("red", false, {Coloured(0, 3, 0xFF)});
    queue.Operation([&] { ++ops; });
    queue.Append(longText, true, {Coloured(10, 2 * CWriteQueue::kDrainPiece, 0xFF00)});
    queue.Append("tail", false, {Coloured(1, 2, 0xFF)});

    Taken taken;
    TakeAll(queue, taken);
    EXPECT_EQ(ops, 1);
    EXPECT_EQ(taken.text, "x1 red|" + longText + "tail");
    ASSERT_EQ(taken.runs.size(), 3u);
    EXPECT_EQ(taken.runs[0].start, 3);
    EXPECT_EQ(taken.runs[0].length, 3);
    EXPECT_EQ(taken.runs[1].start, 7 + 10);
    EXPECT_EQ(taken.runs[1].length, 2 * CWriteQueue::kDrainPiece);
    EXPECT_EQ(taken.runs[2].start, 7 + longText.size() + 1);
    EXPECT_EQ(taken.runs[2].length, 2);
    EXPECT_GE(taken.pieces, 4); // the long append came in pieces
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.QueuedChars(), 0);
}

// The cuts themselves: no piece ends on a high surrogate or between CR and LF.
TEST(WriteQueue, PiecesNeverSplitPairsOrLineEnds) {
    CWriteQueue queue({});
    const QString pair = QString::fromUcs4(U"\U0001F600");
    QString text;
    while (text.size() < 5 * CWriteQueue::kDrainPiece) {
        text += (text.size() % 7 == 0) ? QString("\r\n") : pair;
    }
    queue.Append(text, false);
    while (auto write = queue.Take()) {
        ASSERT_FALSE(write->text.isEmpty());
        EXPECT_FALSE(write->text.back().isHighSurrogate());
        EXPECT_NE(write->text.back(), u'\r');
    }
}

// The wake is asked once while the queue waits to be taken, again only after the taker said
// it woke, and not at all for a queue with nothing in it.
TEST(WriteQueue, WakesOncePerTurn) {
    int wakes = 0;
    CWriteQueue queue([&] { ++wakes; });
    queue.WakeAgain();
    EXPECT_EQ(wakes, 0);
    queue.Append("a", false);
    queue.Append("b", false);
    queue.Operation([] {});
    EXPECT_EQ(wakes, 1);
    queue.Woken();
    queue.WakeAgain();
    EXPECT_EQ(wakes, 2);
    queue.Woken();
    Taken taken;
    TakeAll(queue, taken);
    queue.WakeAgain();
    EXPECT_EQ(wakes, 2);
    queue.Append("c", false);
    EXPECT_EQ(wakes, 3);
}

// A full drain takes what was queued at its mark and no more, so a writer that never stops
// cannot hold the taker.
TEST(WriteQueue, DrainStopsAtItsMark) {
    CWriteQueue queue({});
    queue.Append("abc", false);
    queue.Operation([] {});
    const std::int64_t mark = queue.Mark();
    queue.Operation([] {}); // after the mark: these are the writer's newer writes
    queue.Append("later", false);
    Taken first;
    TakeAll(queue, first, mark);
    EXPECT_EQ(first.text, "abc|");
    Taken rest;
    TakeAll(queue, rest, queue.Mark());
    EXPECT_EQ(rest.text, "|later");
}

// A taker that takes nothing (a stalled UI thread) lets a writer go on up to the stall limit
// and no further; taking lets it finish; closing releases a writer that waits and drops what
// comes after.
TEST(WriteQueue, WriterWaitsForRoomAndCloseReleasesIt) {
    CWriteQueue queue({});
    const QString piece(1024, u'x');
    std::atomic<int> appended{0};
    std::atomic<bool> done{false};
    const int total = CWriteQueue::kStallLimit / 1024 + 200;
    std::thread writer([&] {
        for (int i = 0; i < total; ++i) {
            queue.Append(piece, false);
            ++appended;
        }
        done = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return queue.QueuedChars() >= CWriteQueue::kStallLimit; }, 30000));
    EXPECT_FALSE(done.load());
    EXPECT_LT(queue.QueuedChars(), CWriteQueue::kStallLimit + piece.size());

    qsizetype taken = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            while (auto write = queue.Take()) {
                taken += write->text.size();
            }
            return done.load() && queue.Empty();
        },
        30000));
    writer.join();
    EXPECT_EQ(taken, qsizetype{total} * piece.size());

    // Full again, then closed while the writer waits.
    std::thread blocked([&] {
        for (int i = 0; i < total; ++i) {
            queue.Append(piece, false);
        }
    });
    ASSERT_TRUE(WaitUntil([&] { return queue.QueuedChars() >= CWriteQueue::kQueueLimit; }, 30000));
    queue.Close();
    blocked.join();
    const qsizetype left = queue.QueuedChars();
    queue.Append(piece, false);
    EXPECT_EQ(queue.QueuedChars(), left);
}

// A taker that defers its wake hears nothing of the writes that find room, and at once of the
// first writer that finds none, which goes on once the taker takes: everything arrives, in
// order.
TEST(WriteQueue, ADeferredWakeComesBackWhenAWriterRunsOutOfRoom) {
    std::atomic<int> wakes{0};
    CWriteQueue queue([&] { ++wakes; });
    queue.Append("a", false);
    ASSERT_EQ(wakes.load(), 1);
    ASSERT_TRUE(queue.Defer());
    queue.Append("b", false);
    queue.Operation([] {});
    EXPECT_EQ(wakes.load(), 1) << "writes with room wake no one while the wake is deferred";

    const QString piece(1024, u'x');
    const int pieces = CWriteQueue::kQueueLimit / 1024 + 8;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < pieces; ++i) {
            queue.Append(piece, false);
        }
        done = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return wakes.load() >= 2; }, 30000));
    queue.Woken();
    Taken taken;
    ASSERT_TRUE(WaitUntil(
        [&] {
            TakeAll(queue, taken);
            return done.load();
        },
        30000));
    writer.join();
    TakeAll(queue, taken);
    EXPECT_EQ(taken.text, "ab|" + piece.repeated(pieces));
}
