// Reads of a box's text that stream: a spilled capture read and saved piece by piece on
// another thread, byte-exact, with no chunk made resident; other reads of a range far from
// the view bounded and exact, leaving what is spilled on disk.
#include "persist/TextFile.h"
#include "platform/ui/CClipboard.h"
#include "platform/ui/CSpillFile.h"
#include "platform/ui/CTextBox.h"

#include <QAccessible>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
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

// Every other read of a range far from the view (the window system's selection and a drag,
// the interface's reads, an input method's and a screen reader's questions, the find bar
// opening on a selection) gives the text exactly and reads spilled chunks without making
// them resident again; a read that could take all of it is bounded.
TEST_F(TextBoxReads, ReadsAwayFromTheViewLeaveSpilledChunksOnDisk) {
    CTextBox box;
    box.resize(400, 300);
    box.show();
    box.SetResidentBudget(1 << 20);
    const QString open = QStringLiteral("an open line");
    const QString all = Fill(box, 8) + open;
    box.AppendText(open, true);
    ASSERT_GT(all.size(), 6000000);
    ASSERT_GT(box.SpilledBytes(), 4 << 20);
    box.SetSel(0, -1); // a held select-all, as a user holds it
    // Each step against the one before, so a failure names the read that made one resident.
    std::size_t resident = box.ResidentChunks();
    const auto noneMadeResident = [&](const char* by) {
        EXPECT_EQ(box.ResidentChunks(), resident) << "no chunk made resident by " << by;
        resident = box.ResidentChunks();
    };
    // Each read its own stretch of spilled chunks (256 K characters a chunk), past the first
    // million characters a screen reader's bounded question below takes.
    const auto at = [](int k) { return qsizetype{1200000} + k * 600000 + 12345; };
    const auto lf = [](QString text) { return text.replace(u'\r', u'\n'); };
    const auto paragraphAt = [&](qsizetype pos) {
        const qsizetype s = all.lastIndexOf(u'\r', pos - 1) + 1;
        return all.mid(s, all.indexOf(u'\r', pos) - s);
    };
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(iface, nullptr);
    QAccessibleTextInterface* a11y = iface->textInterface();
    ASSERT_NE(a11y, nullptr);
    const int line = box.LineFromChar(static_cast<int>(at(4))); // short lines: unwrapped
    int start = 0;
    int end = 0;
    const std::unique_ptr<QMimeData> lazy(box.LazySelection(at(1), at(1) + 400000));
    const qsizetype edits = box.Doc().EditCount();

    const struct {
        const char* path;
        std::function<QString()> read;
        QString expected; // null: the text at the offsets the read told
    } reads[] = {
        {"copy text", [&] { return box.CopyText(at(0), at(0) + 400000, edits).value_or(""); },
         lf(all.mid(at(0), 400000))},
        {"selection or drag data", [&] { return lazy->text(); }, lf(all.mid(at(1), 400000))},
        {"range", [&] { return box.GetTextRange(at(2), at(2) + 300000); }, all.mid(at(2), 300000)},
        {"styled range", [&] { return box.GetStyledRange(at(3), at(3) + 300000).text; },
         all.mid(at(3), 300000)},
        {"line", [&] { return box.GetLine(line); }, paragraphAt(at(4))},
        {"screen reader range", [&] { return a11y->text(at(5), at(5) + 5000); },
         all.mid(at(5), 5000)},
        {"screen reader word",
         [&] { return a11y->textAtOffset(at(6), QAccessible::WordBoundary, &start, &end); },
         QString()},
        {"screen reader character",
         [&] { return a11y->textAtOffset(at(7), QAccessible::CharBoundary, &start, &end); },
         QString()},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.path);
        const QString got = r.read();
        if (!r.expected.isNull()) {
            EXPECT_TRUE(got == r.expected) << "byte-exact";
        } else {
            EXPECT_FALSE(got.isEmpty());
            EXPECT_TRUE(got == all.mid(start, end - start)) << "the offsets it told";
        }
        noneMadeResident(r.path);
    }

    // Questions that could take all of it answer with a bounded part, and say which part.
    const QString head = a11y->textAtOffset(0, QAccessible::NoBoundary, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_LT(end, all.size());
    EXPECT_TRUE(head == all.left(end));
    EXPECT_TRUE(a11y->text(0, -1) == all.left(a11y->text(0, -1).size()));
    EXPECT_LT(a11y->text(0, -1).size(), all.size());
    const QString around = box.inputMethodQuery(Qt::ImCurrentSelection).toString();
    EXPECT_TRUE(around == open) << "the selection's part around the caret";
    noneMadeResident("the bounded questions");

    // Opening the find bar on a selection of hours reads none of it.
    box.OpenFind();
    noneMadeResident("the find bar");
    box.CloseFind();

    // A width change re-wraps all of it, reading what is spilled where it lies.
    const int linesBefore = box.GetLineCount();
    box.resize(120, 300);
    const int narrow = box.LineFromChar(static_cast<int>(at(8)));
    EXPECT_GT(box.GetLineCount(), linesBefore);
    const int narrowStart = box.LineIndex(narrow);
    EXPECT_TRUE(box.GetLine(narrow) == all.mid(narrowStart, box.LineLength(narrowStart)));
    noneMadeResident("the re-wrap");
    EXPECT_TRUE(box.GetText() == all) << "the whole text, byte-exact";
    noneMadeResident("the whole text");
}
