#include "platform/ui/CSpillFile.h"
#include "platform/ui/CTextStore.h"

#include "support/WaitUntil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QByteArray RandomBytes(std::mt19937& rng, qsizetype size) {
    QByteArray bytes(size, '\0');
    for (auto& b : bytes) {
        b = static_cast<char>(rng());
    }
    return bytes;
}

int OpenIn(const QTemporaryDir& dir) {
    return open(QFile::encodeName(dir.path()).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

// Writes of every size queued as fast as the writer takes them come back byte for byte, from
// any offset within them.
TEST(SpillFile, QueuedWritesReadBackExactly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CSpillFile file([&] { return OpenIn(dir); });
    std::mt19937 rng(5);
    std::vector<std::pair<std::int64_t, QByteArray>> stored;
    for (int i = 0; i < 120; ++i) {
        const QByteArray bytes = RandomBytes(rng, 1 + rng() % 20000);
        std::int64_t offset = file.WriteLater(bytes);
        if (offset < 0) {
            file.WaitIdle(); // the writer has kMaxPending writes to do
            offset = file.WriteLater(bytes);
        }
        ASSERT_GE(offset, 0);
        stored.emplace_back(offset, bytes);
    }
    file.WaitIdle();
    const std::vector<CSpillFile::Finished> done = file.TakeFinished();
    ASSERT_EQ(done.size(), stored.size());
    for (std::size_t i = 0; i < done.size(); ++i) {
        EXPECT_EQ(done[i].offset, stored[i].first);
        EXPECT_TRUE(done[i].stored);
    }
    QByteArray out;
    for (const auto& [offset, bytes] : stored) {
        ASSERT_EQ(file.Read(offset, bytes.size()), bytes);
        const qsizetype skip = static_cast<qsizetype>(rng() % bytes.size());
        ASSERT_TRUE(file.ReadInto(offset + skip, bytes.size() - skip, out));
        ASSERT_EQ(out, bytes.mid(skip));
    }
    EXPECT_TRUE(file.Usable());
}

// A disk that does not answer: opening the scratch file waits on a FIFO nobody reads, until
// the test lets it go; then the file is a real one.
class StalledDisk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        fifo = QFile::encodeName(dir.path() + "/stall");
        ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    }
    void TearDown() override { Release(); }
    std::function<int()> Opener() {
        return [this] {
            const int stall = open(fifo.constData(), O_WRONLY | O_CLOEXEC); // waits for a reader
            if (stall >= 0) {
                close(stall);
            }
            return OpenIn(dir);
        };
    }
    // Lets a waiting open go on.
    void Release() {
        if (reader < 0) {
            reader = open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }
    }
    ~StalledDisk() override {
        if (reader >= 0) {
            close(reader);
        }
    }

    QTemporaryDir dir;
    QByteArray fifo;
    int reader = -1;
};

// While the disk stalls, spilling, reading, editing and clearing go on without waiting for it
// and lose nothing; once it answers, the text spills and reads back exactly.
TEST_F(StalledDisk, NeverHoldsUpTheBoxNorLosesText) {
    CTextStore store(4096, Opener());
    QString ref;
    std::atomic<bool> done{false};
    bool exact = false;
    std::thread box([&] {
        for (int i = 0; i < 200; ++i) {
            const QString text = QString(900, QChar('a' + i % 26)) + u'\r';
            store.Append(text, 0);
            ref += text;
            store.SpillFar(store.Length() - 1000, store.Length(), 16 * 1024);
        }
        store.Insert(5, u"中", 1);
        ref.insert(5, u"中");
        exact = store.Text(0, store.Length()) == ref;
        store.Clear(); // a clear while the writer waits
        ref.clear();
        for (int i = 0; i < 200; ++i) {
            const QString text = QString(900, QChar('A' + i % 26)) + u'\r';
            store.Append(text, 0);
            ref += text;
            store.SpillFar(store.Length() - 1000, store.Length(), 16 * 1024);
        }
        done = true;
    });
    const bool finished = WaitUntil([&] { return done.load(); }, 30000);
    Release();
    box.join();
    ASSERT_TRUE(finished) << "spilling waited for the stalled disk";
    EXPECT_TRUE(exact) << "the text before the clear";
    EXPECT_EQ(store.Text(0, store.Length()), ref);

    const std::int64_t before = store.ResidentBytes();
    store.SpillFarAndWait(store.Length() - 1000, store.Length(), 16 * 1024);
    EXPECT_FALSE(store.SpillStopped());
    EXPECT_LT(store.ResidentBytes(), before / 4) << "the disk answers again: the text spills";
    EXPECT_GT(store.SpilledBytes(), 0);
    EXPECT_EQ(store.Text(0, store.Length()), ref);
}

// At most kMaxPending writes wait for a stalled disk; a reset drops them, and what was queued
// before it is never reported or read as the new file's.
TEST_F(StalledDisk, BoundsTheWaitingWritesAndResetDropsThem) {
    CSpillFile file(Opener());
    std::vector<std::int64_t> offsets;
    for (int i = 0; i < CSpillFile::kMaxPending; ++i) {
        offsets.push_back(file.WriteLater(QByteArray(1000, 'x')));
        EXPECT_GE(offsets.back(), 0);
    }
    EXPECT_EQ(file.WriteLater(QByteArray(1000, 'y')), -1) << "the queue is bounded";
    EXPECT_TRUE(file.TakeFinished().empty());
    file.Reset();
    const QByteArray after(3000, 'z');
    const std::int64_t offset = file.WriteLater(after);
    EXPECT_EQ(offset, 0);
    Release();
    file.WaitIdle();
    const std::vector<CSpillFile::Finished> done = file.TakeFinished();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].offset, 0);
    EXPECT_TRUE(done[0].stored);
    EXPECT_EQ(file.Read(0, after.size()), after);
    EXPECT_EQ(file.Size(), 3008) << "only the write after the reset is in the file";
}

} // namespace
