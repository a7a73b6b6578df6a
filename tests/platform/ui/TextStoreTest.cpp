// The box's text store against a plain string doing the same edits, and its scratch file.
#include "platform/ui/CTextStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <random>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Latin-1, CJK, a surrogate pair and breaks, so chunks change encoding and cut near pairs.
QString RandomText(std::mt19937& rng, int chars) {
    static const QString pieces[] = {"ab",    "\r",        u"中文"_qs, "x y ", u"\U0001F600"_qs,
                                     u"é"_qs, "0123456789"};
    QString out;
    while (out.size() < chars) {
        out += pieces[rng() % std::size(pieces)];
    }
    return out;
}

void ExpectSame(const CTextStore& store, const QString& ref, const std::vector<int>& formats) {
    ASSERT_EQ(store.Length(), ref.size());
    ASSERT_EQ(store.Text(0, store.Length()), ref);
    qsizetype paragraph = 0;
    ASSERT_EQ(store.ParagraphStart(0), 0);
    for (qsizetype i = 0; i < ref.size(); ++i) {
        ASSERT_EQ(store.ParagraphOf(i), paragraph) << i;
        ASSERT_EQ(store.FormatAt(i), formats[static_cast<size_t>(i)]) << i;
        if (ref[i] == u'\r') {
            ++paragraph;
            ASSERT_EQ(store.ParagraphStart(paragraph), i + 1) << paragraph;
        }
    }
    EXPECT_EQ(store.ParagraphCount(), paragraph + 1);
    EXPECT_EQ(store.ParagraphStart(paragraph + 1), -1);
}

TEST(TextStore, EditsMatchAPlainString) {
    std::mt19937 rng(5);
    CTextStore store(64); // tiny chunks: every edit meets chunk edges
    QString ref;
    std::vector<int> formats;
    for (int step = 0; step < 400; ++step) {
        const unsigned kind = rng() % 4;
        const auto format = static_cast<std::uint16_t>(rng() % 3);
        if (kind <= 1 || ref.isEmpty()) {
            const QString text = RandomText(rng, 1 + static_cast<int>(rng() % 150));
            store.Append(text, format);
            ref += text;
            formats.insert(formats.end(), static_cast<size_t>(text.size()), format);
        } else if (kind == 2) {
            qsizetype at = rng() % (ref.size() + 1);
            if (at > 0 && at < ref.size() && ref[at - 1].isHighSurrogate()) {
                ++at;
            }
            const QString text = RandomText(rng, 1 + static_cast<int>(rng() % 40));
            store.Insert(at, text, format);
            ref.insert(at, text);
            formats.insert(formats.begin() + at, static_cast<size_t>(text.size()), format);
        } else {
            const qsizetype from = rng() % ref.size();
            const qsizetype to = std::min<qsizetype>(ref.size(), from + rng() % 90);
            store.Remove(from, to);
            ref.remove(from, to - from);
            formats.erase(formats.begin() + from, formats.begin() + to);
        }
        if (step % 40 == 0) {
            const qsizetype from = ref.isEmpty() ? 0 : rng() % ref.size();
            const qsizetype to = std::min<qsizetype>(ref.size(), from + rng() % 200);
            store.SetFormat(from, to, 7);
            std::fill(formats.begin() + from, formats.begin() + to, 7);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSame(store, ref, formats)) << "step " << step;
    }
    const qsizetype a = ref.size() / 3;
    EXPECT_EQ(store.Text(a, a + 77), ref.mid(a, 77));
    store.Clear();
    EXPECT_EQ(store.Length(), 0);
    EXPECT_EQ(store.ParagraphCount(), 1);
    EXPECT_EQ(store.Text(0, 10), QString());
}

TEST(TextStore, OneByteACharacterForLatin1) {
    CTextStore store;
    const QString line = QString(79, 'x') + '\r';
    for (int i = 0; i < 100000; ++i) { // 8 M characters
        store.Append(line, 0);
    }
    const double perChar = static_cast<double>(store.ResidentBytes()) / store.Length();
    EXPECT_LT(perChar, 1.15) << "text, index and runs of 80-character lines";
    EXPECT_EQ(store.ParagraphCount(), 100001);
    EXPECT_EQ(CTextStore::Normalise(u"a\r\nb\nc\rd"), u"a\rb\rc\rd"_qs);
}

class SpillDir : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("NIVRA_SPILL_DIR", QFile::encodeName(dir.path()));
    }
    void TearDown() override { qunsetenv("NIVRA_SPILL_DIR"); }
    QTemporaryDir dir;
};

// Far chunks go to the scratch file and come back byte-exact; nothing of the text can be read
// in the file, which has no name; a clear gives memory and disk back.
TEST_F(SpillDir, SpillsAndReadsBackExactly) {
    std::mt19937 rng(9);
    CTextStore store(4096);
    QString ref;
    for (int i = 0; i < 300; ++i) {
        const QString text = i % 3 == 0 ? RandomText(rng, 1000) : QString(900, QChar('a' + i % 26));
        store.Append(text + "password=hunter2\r", 0);
        ref += text + "password=hunter2\r";
    }
    const std::int64_t before = store.ResidentBytes();
    store.SpillFarAndWait(ref.size() - 5000, ref.size(), 64 * 1024);
    EXPECT_LT(store.ResidentBytes(), before / 4);
    EXPECT_GT(store.SpilledBytes(), before / 2);
    EXPECT_FALSE(store.SpillStopped());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << "the scratch file has no name";

    // The file as anyone with the disk would see it.
    QByteArray onDisk;
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System)) {
        if (fd.symLinkTarget().startsWith(dir.path())) {
            QFile file(fd.absoluteFilePath());
            if (file.open(QIODevice::ReadOnly)) {
                onDisk += file.readAll();
            }
        }
    }
    EXPECT_GE(onDisk.size(), store.SpilledBytes());
    EXPECT_FALSE(onDisk.contains("password=hunter2")) << "spilled text is encrypted";
    EXPECT_FALSE(onDisk.contains(QByteArray(64, 'a')));

    EXPECT_EQ(store.Text(0, store.Length()), ref);
    for (int i = 0; i < 50; ++i) {
        const qsizetype a = rng() % ref.size();
        ASSERT_EQ(store.Text(a, a + 3000), ref.mid(a, 3000));
    }
    // Spilled again from the copy on disk, then edited in the middle.
    store.SpillFarAndWait(ref.size() - 5000, ref.size(), 64 * 1024);
    store.Insert(10, u"中", 1);
    ref.insert(10, u"中"_qs);
    store.Remove(20000, 20100);
    ref.remove(20000, 100);
    EXPECT_EQ(store.Text(0, store.Length()), ref);

    store.Clear();
    EXPECT_EQ(store.SpilledBytes(), 0);
    EXPECT_LT(store.ResidentBytes(), 1024);
}

// Spilled chunks keep only how many breaks they hold: a paragraph query anywhere finds the
// breaks again in the scratch file, exactly, leaves the text there and holds the breaks of a
// few chunks only; edits, a removal that leaves a spilled chunk last and appends after it
// keep the index whole. Peek reads spilled text without bringing it back.
TEST_F(SpillDir, FarParagraphsAnswerFromTheScratchFile) {
    std::mt19937 rng(5);
    CTextStore store(2048);
    QString ref;
    for (int i = 0; i < 200; ++i) {
        const QString text = RandomText(rng, 1500).replace(u' ', u'\r');
        store.Append(text, 0);
        ref += text;
    }
    std::vector<qsizetype> starts{0};
    for (qsizetype i = 0; i < ref.size(); ++i) {
        if (ref[i] == u'\r') {
            starts.push_back(i + 1);
        }
    }
    store.SpillFarAndWait(ref.size() - 3000, ref.size(), 0);
    const std::size_t resident = store.ResidentChunks();
    const std::int64_t bytes = store.ResidentBytes();
    ASSERT_LT(resident, 5U);
    EXPECT_LT(bytes, 2 * static_cast<std::int64_t>(starts.size()))
        << "the far chunks' breaks (4 bytes each) are not held";
    for (int k = 0; k < 3000; ++k) {
        const auto p = static_cast<qsizetype>(rng() % starts.size());
        ASSERT_EQ(store.ParagraphStart(p), starts[static_cast<std::size_t>(p)]) << p;
        const qsizetype pos = rng() % (ref.size() + 1);
        const auto expected =
            std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin() - 1;
        ASSERT_EQ(store.ParagraphOf(pos), expected) << pos;
        if (k % 100 == 0) {
            ASSERT_EQ(store.Peek(pos, pos + 5000), ref.mid(pos, 5000)) << pos;
        }
    }
    EXPECT_EQ(store.ParagraphCount(), static_cast<qsizetype>(starts.size()));
    EXPECT_EQ(store.ResidentChunks(), resident) << "the text stays on disk";
    EXPECT_LT(store.ResidentBytes() - bytes, static_cast<std::int64_t>(starts.size()))
        << "a quarter of the breaks at most are held again";

    store.Insert(5000, u"x\ry\r中"_qs, 0);
    ref.insert(5000, u"x\ry\r中"_qs);
    store.SpillFarAndWait(ref.size() - 3000, ref.size(), 0);
    store.Remove(150000, store.Length()); // a spilled chunk is last now
    ref.truncate(150000);
    store.Append(u"tail\r\rend"_qs, 0);
    ref += u"tail\r\rend"_qs;
    EXPECT_EQ(store.ParagraphOf(store.Length()), ref.count(u'\r'));
    ExpectSame(store, ref, std::vector<int>(static_cast<std::size_t>(ref.size()), 0));
}

// A full disk stops the spilling, never the storing: the text stays in memory, whole.
TEST(TextStoreFullDisk, KeepsEverythingInMemory) {
    QTemporaryDir mount;
    ASSERT_TRUE(mount.isValid());
    // A small disk of its own, in a mount namespace of this thread, so no other program (the
    // volume watch of a dialog test running beside) ever sees it.
    const QByteArray path = QFile::encodeName(mount.path());
    const bool mounted = unshare(CLONE_NEWNS) == 0 &&
                         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                         ::mount("tmpfs", path.constData(), "tmpfs", 0, "size=1m") == 0;
    if (!mounted) {
        GTEST_SKIP() << "no private tmpfs can be mounted here";
    }
    qputenv("NIVRA_SPILL_DIR", QFile::encodeName(mount.path()));
    {
        CTextStore store(16 * 1024);
        QString ref;
        for (int i = 0; i < 400; ++i) { // 6.4 MB of text for a 1 MB disk
            const QString text = QString(16 * 1024 - 1, QChar('A' + i % 26)) + '\r';
            store.Append(text, 0);
            ref += text;
            store.SpillFarAndWait(store.Length() - 1000, store.Length(), 32 * 1024);
            if (i == 20) {
                // Another program fills the disk below the cap.
                ASSERT_GT(store.SpilledBytes(), 0);
                QFile filler(mount.path() + "/filler");
                ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
                const QByteArray block(4096, 'z');
                while (filler.write(block) == block.size() && filler.flush()) {
                }
            }
        }
        EXPECT_TRUE(store.SpillStopped());
        EXPECT_GT(store.SpilledBytes(), 0);
        EXPECT_LE(store.SpilledBytes(), 1024 * 1024);
        EXPECT_EQ(store.Length(), ref.size());
        EXPECT_EQ(store.Text(0, store.Length()), ref);
        store.Clear();
        EXPECT_FALSE(store.SpillStopped()) << "a clear makes room again";
    }
    qunsetenv("NIVRA_SPILL_DIR");
    umount(path.constData());
}

// A spilled chunk that cannot be read back (the scratch file cut short, or no longer
// readable) keeps its length: its characters read as U+FFFD, the rest exactly, edits and
// later spills around it stay consistent, and the failure is recorded.
TEST(TextStoreReadBack, UnreadableChunkKeepsItsLength) {
    struct Case {
        const char* name;
        bool wide;
        bool cut; // else the descriptor stops being readable
    };
    const Case cases[] = {{"narrow, cut short", false, true},
                          {"wide, cut short", true, true},
                          {"narrow, unreadable", false, false},
                          {"wide, unreadable", true, false}};
    constexpr qsizetype kChunk = 4096;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        std::atomic<int> fd{-1};
        CTextStore store(kChunk, [&] {
            fd = open(QFile::encodeName(dir.path()).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC,
                      0600);
            return fd.load();
        });
        QString ref;
        for (int i = 0; i < 20; ++i) { // whole chunks, so the spilled ones are known
            QString block = QString(kChunk - 2, QChar(c.wide ? u'中' : u'a' + i)) + QChar(u'\r');
            block.insert(kChunk / 2, u'\r');
            store.Append(block, 0);
            ref += block;
        }
        store.SpillFarAndWait(ref.size() - 100, ref.size(), 0);
        ASSERT_EQ(store.ResidentChunks(), 1U);
        ASSERT_GE(fd.load(), 0);
        if (c.cut) {
            ASSERT_EQ(ftruncate(fd, 0), 0);
        } else {
            const int unusable = open("/", O_PATH | O_CLOEXEC); // neither reads nor writes
            ASSERT_GE(dup2(unusable, fd), 0);
            close(unusable);
        }
        const qsizetype paragraphs = store.ParagraphCount();
        EXPECT_FALSE(store.ReadBackFailed());

        QString expected =
            QString(ref.size() - kChunk, QChar::ReplacementCharacter) + ref.last(kChunk);
        EXPECT_EQ(store.Text(0, store.Length()), expected);
        EXPECT_TRUE(store.ReadBackFailed());
        EXPECT_EQ(store.Length(), ref.size());
        EXPECT_EQ(store.ParagraphCount(), paragraphs);
        EXPECT_EQ(store.Peek(0, store.Length()), expected);

        store.Insert(kChunk + 10, u"x\ry", 1);
        expected.insert(kChunk + 10, u"x\ry");
        store.Remove(3 * kChunk - 50, 3 * kChunk + 50);
        expected.remove(3 * kChunk - 50, 100);
        store.SpillFarAndWait(expected.size() - 100, expected.size(), 0);
        EXPECT_EQ(store.Length(), expected.size());
        EXPECT_EQ(store.Text(0, store.Length()), expected);
        EXPECT_EQ(store.ParagraphOf(kChunk + 12), store.ParagraphOf(kChunk + 11) + 1);
    }
}

} // namespace

// Restyling maps the formats of a range in one pass: against a per-character reference over
// many runs, ranges at run edges and inside runs, at the ends of the text, with neighbours of
// one format joined.
TEST(TextStore, MapFormatsMatchesAReference) {
    std::mt19937 rng(12);
    CTextStore store(512);
    std::vector<int> ref;
    for (int i = 0; i < 3000; ++i) {
        const auto format = static_cast<std::uint16_t>(rng() % 6);
        const int n = 1 + static_cast<int>(rng() % 7);
        store.Append(QString(n, u'x'), format);
        ref.insert(ref.end(), static_cast<size_t>(n), format);
    }
    const auto size = static_cast<qsizetype>(ref.size());
    for (int step = 0; step < 300; ++step) {
        qsizetype from = rng() % (size + 1);
        qsizetype to = from + rng() % (step % 10 == 0 ? size : 40);
        if (step % 25 == 0) {
            from = 0;
            to = size;
        }
        const unsigned salt = rng() % 5;
        const auto fn = [salt](std::uint16_t f) {
            return static_cast<std::uint16_t>((f * 3 + salt) % 6);
        };
        store.MapFormats(from, to, fn);
        for (qsizetype i = from; i < std::min(to, size); ++i) {
            ref[static_cast<size_t>(i)] =
                fn(static_cast<std::uint16_t>(ref[static_cast<size_t>(i)]));
        }
        if (step % 30 == 0) {
            for (qsizetype i = 0; i < size; ++i) {
                ASSERT_EQ(store.FormatAt(i), ref[static_cast<size_t>(i)]) << step << " " << i;
            }
            const std::vector<CTextStore::Run> runs = store.RunsIn(0, size);
            for (std::size_t i = 1; i < runs.size(); ++i) {
                ASSERT_NE(runs[i].format, runs[i - 1].format) << "neighbours are joined";
                ASSERT_LT(runs[i - 1].start, runs[i].start);
            }
        }
    }
    for (qsizetype i = 0; i < size; ++i) {
        ASSERT_EQ(store.FormatAt(i), ref[static_cast<size_t>(i)]) << i;
    }
}
