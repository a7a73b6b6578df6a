// Reads of a box's text that stream: a spilled capture read and saved piece by piece on
// another thread, byte-exact, with no chunk made resident.
#include "persist/TextFile.h"
#include "platform/ui/CClipboard.h"
#include "platform/ui/CSpillFile.h"
#include "platform/ui/CTextBox.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

namespace {

class TextBoxReads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("NIVRA_SPILL_DIR", QFile::encodeName(dir.path()));
    }
    void TearDown() override { qunsetenv("NIVRA_SPILL_DIR"); }

    // Lines of both encodings, most of them spilled.
    QString Fill(CTextBox& box, int megabytes) {
        QString all;
        for (int i = 0; all.size() < megabytes * (1 << 20); ++i) {
            QString piece;
            for (int line = 0; line < 2000; ++line) {
                piece += i % 5 == 0 ? QStringLiteral("中文 %1 \U0001F600\r").arg(line)
                                    : QStringLiteral("line %1 of piece %2\r").arg(line).arg(i);
            }
            box.AppendText(piece, true);
            all += piece;
        }
        return all;
    }

    QTemporaryDir dir;
};

QString ReadAllOf(ITextSource& source) {
    QString text;
    for (QStringView piece = source.Next(); !piece.isEmpty(); piece = source.Next()) {
        text += piece;
    }
    return text;
}

} // namespace

TEST_F(TextBoxReads, SpilledCaptureReadsAndSavesWholeWithNoChunkMadeResident) {
    CTextBox box;
    box.resize(400, 300);
    box.show();
    box.SetResidentBudget(1 << 20);
    // A held select-all keeps the view and the selection's two ends resident, no more.
    const QString head = Fill(box, 4);
    box.SetSel(0, -1);
    const QString expected = head + Fill(box, 12);
    ASSERT_GT(box.SpilledBytes(), 8 << 20);
    const std::size_t resident = box.ResidentChunks();
    // Besides them, the chunks whose copies are still on their way to the disk.
    EXPECT_LE(resident, 8u + CSpillFile::kMaxPending)
        << "the selection between its ends is not held in memory";

    EXPECT_EQ(box.GetTextLength64(), expected.size());
    const TextRange64 sel = box.GetSel64();
    EXPECT_EQ(sel.start, 0);
    EXPECT_EQ(sel.end, head.size());
    const std::unique_ptr<ITextSource> part = box.ReadText(123457, 6000000);
    EXPECT_TRUE(ReadAllOf(*part) == expected.mid(123457, 6000000 - 123457));

    // Saved on a thread of its own while the box goes on taking text.
    const QString path = dir.filePath("saved.txt");
    std::unique_ptr<ITextSource> all = box.ReadText(0, box.GetTextLength64());
    ReplaceResult result = ReplaceResult::CannotCreate;
    std::thread saver([&] { result = SaveTextSource(path, *all, TextSaveLayout::Unicode); });
    box.AppendText(QStringLiteral("more after the save began\r"), true);
    saver.join();
    ASSERT_EQ(result, ReplaceResult::Written);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll() == EncodeUnicodeTextFile(expected)) << "byte-exact";
    EXPECT_EQ(box.ResidentChunks(), resident) << "no chunk made resident";
}

// A copy offers the selection and makes its text only when a program asks for it: the copy
// reads nothing back from the scratch file, a paste gets the text as it was when copied (also
// after the box was cleared), and each paste gets it whole.
TEST_F(TextBoxReads, ACopyIsMadeWhenPastedAsItWasWhenCopied) {
    CTextBox box;
    box.resize(400, 300);
    box.show();
    box.SetResidentBudget(1 << 20);
    const QString all = Fill(box, 6);
    ASSERT_GT(box.SpilledBytes(), 3 << 20);
    box.SetSel(10, -1);
    const std::size_t resident = box.ResidentChunks();
    ASSERT_TRUE(box.copy());
    EXPECT_EQ(box.ResidentChunks(), resident) << "nothing read back by the copy";
    QString expected = all.mid(10);
    expected.replace(u'\r', u'\n');
    box.SetText(QString());
    EXPECT_EQ(box.GetTextLength64(), 0);
    QClipboard* clipboard = QGuiApplication::clipboard();
    EXPECT_TRUE(clipboard->text() == expected) << "as it was when copied";
    EXPECT_TRUE(clipboard->text() == expected) << "a second paste";
    EXPECT_EQ(ReadClipboardText().value_or(QString()).size(), expected.size());
}
