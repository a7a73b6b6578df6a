// Readers of the box's text store: piece by piece, through spilled chunks, on another thread.
#include "platform/ui/CTextStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace {

QString RandomText(std::mt19937& rng, int chars) {
    static const QString pieces[] = {"ab",    "\r",        u"中文"_qs, "x y ", u"\U0001F600"_qs,
                                     u"é"_qs, "0123456789"};
    QString out;
    while (out.size() < chars) {
        out += pieces[rng() % std::size(pieces)];
    }
    return out;
}

struct Walked {
    QString text;
    bool contiguous = true;
    bool pairsWhole = true;
    qsizetype largestSpilledPiece = 0;
};

Walked Walk(CTextReader& reader) {
    Walked out;
    qsizetype next = reader.From();
    while (auto piece = reader.Next()) {
        out.contiguous = out.contiguous && piece->start == next && piece->Size() > 0;
        next = piece->start + piece->Size();
        if (piece->IsNarrow()) {
            out.text += piece->narrow;
        } else {
            out.pairsWhole = out.pairsWhole && !piece->wide.back().isHighSurrogate();
            out.text += piece->wide;
        }
        out.largestSpilledPiece = std::max(out.largestSpilledPiece, piece->Size());
    }
    out.contiguous = out.contiguous && next == reader.To();
    return out;
}

class TextReader : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("NIVRA_SPILL_DIR", QFile::encodeName(dir.path()));
    }
    void TearDown() override { qunsetenv("NIVRA_SPILL_DIR"); }

    // Chunks of both encodings, most of them spilled, the last few resident.
    void Fill(CTextStore& store, QString& ref, int count, int seed) {
        std::mt19937 rng(static_cast<unsigned>(seed));
        for (int i = 0; i < count; ++i) {
            const QString text = i % 4 == 0 ? RandomText(rng, 3000)
                                            : QString(2500 + i % 700, QChar('a' + i % 26)) + '\r';
            store.Append(text, 0);
            ref += text;
        }
        store.SpillFarAndWait(ref.size() - 3000, ref.size(), 16 * 1024);
        ASSERT_GT(store.SpilledBytes(), 0);
    }

    QTemporaryDir dir;
};

} // namespace

// Any range read piece by piece is the text, spilled chunks included, and walking it makes
// no chunk resident; spilled pieces come through the small window.
TEST_F(TextReader, PiecesAreTheTextAndNothingBecomesResident) {
    CTextStore store(128 * 1024);
    QString ref;
    Fill(store, ref, 600, 3);
    const std::size_t resident = store.ResidentChunks();
    const std::int64_t residentBytes = store.ResidentBytes();
    ASSERT_LT(resident, 4u);

    CTextReader all = store.Read(0, store.Length());
    const Walked whole = Walk(all);
    EXPECT_FALSE(all.Failed());
    EXPECT_TRUE(whole.contiguous);
    EXPECT_TRUE(whole.pairsWhole);
    EXPECT_EQ(whole.text.size(), ref.size());
    EXPECT_TRUE(whole.text == ref);
    EXPECT_EQ(all.Done(), ref.size());

    std::mt19937 rng(7);
    for (int i = 0; i < 60; ++i) {
        const qsizetype a = rng() % (ref.size() + 1);
        const qsizetype b = a + rng() % 400000;
        CTextReader reader = store.Read(a, b);
        const Walked part = Walk(reader);
        ASSERT_TRUE(part.contiguous) << a << " " << b;
        ASSERT_TRUE(part.text == ref.mid(a, b - a)) << a << " " << b;
    }
    CTextReader outside = store.Read(ref.size() + 10, ref.size() + 20);
    EXPECT_FALSE(outside.Next());
    EXPECT_EQ(store.ResidentChunks(), resident) << "no chunk made resident";
    EXPECT_EQ(store.ResidentBytes(), residentBytes);
}

// A reader walks on another thread while the store goes on: appends to the chunk it shares,
// spills, edits and a clear leave what it reads as it was when it was made.
TEST_F(TextReader, WalksOnAnotherThreadWhileTheStoreChanges) {
    CTextStore store(64 * 1024);
    QString ref;
    Fill(store, ref, 300, 11);
    CTextReader reader = store.Read(1000, store.Length());
    const QString expected = ref.mid(1000);

    Walked walked;
    std::thread walker([&] { walked = Walk(reader); });
    std::mt19937 rng(5);
    for (int i = 0; i < 200; ++i) {
        store.Append(RandomText(rng, 2000), 0);
        if (i % 50 == 0) {
            store.Insert(5, u"中", 0);
            store.Remove(store.Length() / 2, store.Length() / 2 + 100);
            store.SpillFarAndWait(store.Length() - 1000, store.Length(), 16 * 1024);
        }
    }
    store.Clear();
    store.Append(u"after the clear", 0);
    walker.join();
    EXPECT_FALSE(reader.Failed());
    EXPECT_TRUE(walked.contiguous);
    EXPECT_TRUE(walked.text == expected);
    EXPECT_EQ(store.Text(0, store.Length()), u"after the clear"_qs);
}
