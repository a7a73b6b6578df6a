/*
 * Checks how text becomes the bytes of a file and how such bytes become text again. The encoders
 * and the decoder are first compared with exact bytes, then saving and loading run on real files
 * in a temporary folder, with pipes, devices, directories and a file size limit as the awkward
 * targets. The box commands are then driven through a recording box and a lambda in place of the
 * file dialog. Last, a source that hands out its text in pieces must give the same bytes as the
 * whole-text encoders, and a save that fails must leave the old file alone.
 */
#include "persist/TextFile.h"
#include "platform/model/ITextSource.h"
#include "platform/sys/CCodePage.h"
#include "platform/sys/CReadOnlyFile.h"
#include "support/CRecordingTextBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QDir>
#include <atomic>
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Gives empty bytes both for an empty file and for one that cannot be opened, so only a comparison
// with non-empty bytes also proves that the file exists.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is closed when f goes out of scope, which flushes Qt's buffer, so the bytes are in
// place before the caller's next step.
bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Names a user may well choose.
const QStringList kNames = {QStringLiteral("plain.txt"), QStringLiteral("with space.txt"),
                            QStringLiteral("中文 名字.txt"), QStringLiteral("new\nline.txt")};

} // namespace

TEST(TextFile, SavedLayout) {
    struct Case {
        QString text;
        const char* hex;
    };
    // Each layout is the mark ff fe, little-endian UTF-16 and one closing zero unit. A lone CR is
    // written as CR LF: "ab\rc" gives 6100 6200 0d00 0a00 6300 and then 0000. An empty text still
    // has the mark and the zero.
    const Case cases[] = {
        {QString(), "fffe0000"},
        {QStringLiteral("ab\rc"), "fffe610062000d000a0063000000"},
        {QStringLiteral("中\r\r"), "fffe2d4e0d000a000d000a000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeUnicodeTextFile(c.text).toHex(), QByteArray(c.hex)) << c.hex;
    }
}

TEST(TextFile, SaveAndLoadUnderAwkwardNames) {
    QTemporaryDir dir;
    for (const QString& name : kNames) {
        const QString path = dir.filePath(name);
        ASSERT_EQ(SaveTextFile(path, QStringLiteral("ab\rc中文")), ReplaceResult::Written);
        EXPECT_EQ(ReadAll(path).toHex(), QByteArray("fffe610062000d000a0063002d4e87650000"));
        const TextLoadResult loaded = LoadTextFile(path);
        ASSERT_EQ(loaded.status, TextLoadStatus::Loaded) << name.toStdString();
        // Loading does not fold line ends back: the CR went out as CR LF and comes in as CR LF, so
        // the loaded text is one character longer than the saved one.
        EXPECT_EQ(loaded.text, QStringLiteral("ab\r\nc中文"));
    }
}

TEST(TextFile, DecodingRules) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    // The order of the checks decides the result. The ff fe mark selects UTF-16, where a last
    // single byte counts as a unit with a zero high byte: 41 00 42 gives "AB". After a UTF-8 mark
    // a bad byte becomes U+FFFD, and there is no fallback to GBK. Without a mark the bytes must be
    // valid UTF-8 as a whole; one bad sequence makes all of them GBK, the well-formed start
    // included.
    const Case cases[] = {
        {"utf16 to first NUL", QByteArray::fromHex("fffe41004200000043"), QStringLiteral("AB")},
        {"odd trailing byte", QByteArray::fromHex("fffe410042"), QStringLiteral("AB")},
        {"only the mark is ANSI", QByteArray::fromHex("fffe"),
         CCodePage::GbkToUnicode(QByteArray::fromHex("fffe"))},
        {"GBK", QByteArray::fromHex("d6d0cec441"), QStringLiteral("中文A")},
        {"UTF-8 mark",
         QByteArray("\xEF\xBB\xBF"
                    "A\xE4\xB8\xAD\xFF"),
         QString::fromUtf16(u"A中\uFFFD")},
        {"valid UTF-8 with non-ASCII bytes", QByteArray("\xE4\xB8\xAD\xE6\x96\x87\0x"),
         QStringLiteral("中文")},
        {"ASCII only", QByteArray("plain"), QStringLiteral("plain")},
        {"not valid UTF-8 stays GBK", QByteArray("\xE4\xB8\xAD\xD6\xD0"),
         CCodePage::GbkToUnicode("\xE4\xB8\xAD\xD6\xD0")},
        {"UTF-16 without mark stops at the first zero", QByteArray::fromHex("41004200"),
         QStringLiteral("A")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeTextFileBytes(c.bytes), c.text) << c.name;
    }
}

TEST(TextFile, SavesUtf8WithLineFeedsAndLoadsItBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("utf8.txt");
    // Holds both a lone CR and a CR LF; each must come out as a single LF. This layout has no mark
    // and no closing zero, so an empty text gives an empty file, unlike the Unicode layout.
    const QString text = QString::fromUtf16(u"ab\rc\r\n中文");
    EXPECT_EQ(SaveTextFile(path, text, TextSaveLayout::Utf8Lf), ReplaceResult::Written);
    EXPECT_EQ(ReadAll(path), QByteArray("ab\nc\n\xE4\xB8\xAD\xE6\x96\x87"));
    const TextLoadResult loaded = LoadTextFile(path);
    ASSERT_EQ(loaded.status, TextLoadStatus::Loaded);
    EXPECT_EQ(loaded.text, QString::fromUtf16(u"ab\nc\n中文"));
    EXPECT_EQ(EncodeUtf8TextFile(QString()), QByteArray());
}

TEST(TextFile, LoadRefusals) {
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.txt");
    ASSERT_TRUE(WriteAll(empty, {}));
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = dir.filePath("big.txt");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the limit, the smallest size that must be refused.
        ASSERT_TRUE(f.resize(static_cast<qint64>(kTextLoadLimit) + 1)); // sparse
    }
    struct Case {
        QString path;
        TextLoadStatus status;
    };
    // NotOpened is kept for a path with nothing there. Whatever exists but cannot be used, an
    // empty file included, gives OpenFailed, and the text is empty in each of these cases.
    const Case cases[] = {
        {dir.filePath("missing.txt"), TextLoadStatus::NotOpened},
        {empty, TextLoadStatus::OpenFailed},
        {fifo, TextLoadStatus::OpenFailed}, // would block a plain open
        {QStringLiteral("/dev/zero"), TextLoadStatus::OpenFailed},
        {dir.path(), TextLoadStatus::OpenFailed},
        {big, TextLoadStatus::OpenFailed},
    };
    for (const Case& c : cases) {
        const TextLoadResult r = LoadTextFile(c.path);
        EXPECT_EQ(r.status, c.status) << c.path.toStdString();
        EXPECT_TRUE(r.text.isEmpty());
    }
}

TEST(TextFile, OpeningChecksTheKindOfFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("f");
    ASSERT_TRUE(WriteAll(file, "x"));
    const QString link = dir.filePath("link");
    ASSERT_EQ(symlink(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // One object is used for all the opens, so each call also has to cope with what the call
    // before it left. A link is judged by its target, which is why it opens here.
    CReadOnlyFile f;
    EXPECT_EQ(f.Open(file), FileOpenResult::Opened);
    EXPECT_EQ(f.Open(link), FileOpenResult::Opened);
    EXPECT_EQ(f.Open(fifo), FileOpenResult::NotRegular);
    EXPECT_EQ(f.Open(QStringLiteral("/dev/null")), FileOpenResult::NotRegular);
    EXPECT_EQ(f.Open(dir.path()), FileOpenResult::NotRegular);
    EXPECT_EQ(f.Open(dir.filePath("none")), FileOpenResult::Failed);
    // Two opens succeeded earlier on this object; after the refusals it must no longer hold either
    // file.
    EXPECT_FALSE(f.IsOpen());
}

TEST(TextFile, SaveRefusesWhatCannotBeCreated) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteAll(dir.filePath("keep.txt"), "old"));
    // A directory under the chosen name is never replaced; a missing folder is not made.
    EXPECT_EQ(SaveTextFile(dir.path(), QStringLiteral("x")), ReplaceResult::CannotCreate);
    EXPECT_EQ(SaveTextFile(dir.filePath("no/such/dir.txt"), QStringLiteral("x")),
              ReplaceResult::CannotCreate);
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A plain open of a pipe for writing would wait for a reader, so this must be refused without
    // blocking.
    EXPECT_EQ(SaveTextFile(fifo, QStringLiteral("x")), ReplaceResult::CannotCreate);
    EXPECT_EQ(ReadAll(dir.filePath("keep.txt")), QByteArray("old"));
}

TEST(TextFile, FullDiskReportsAWriteFailure) {
    // Writes past a file size limit fail with EFBIG (SIGXFSZ ignored), as on a full disk.
    QTemporaryDir dir;
    const QString path = dir.filePath("limit.txt");
    ASSERT_TRUE(WriteAll(path, "previous"));
    // The limit holds for a whole process and, once the hard value is lowered, an ordinary process
    // cannot raise it again. A child takes it on so that the other tests keep writing freely.
    const pid_t child = fork();
    if (child == 0) {
        // By default this signal ends the process at the first write past the limit. Ignored, it
        // lets the write return an error that the saver can report.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim {
            1024, 1024
        };
        setrlimit(RLIMIT_FSIZE, &lim);
        // 4096 characters take 2 + 8192 + 2 = 8196 bytes in the default layout, well past the
        // limit of 1024.
        const ReplaceResult r = SaveTextFile(path, QString(4096, QChar(u'a')));
        // _exit skips destructors and exit handlers. A normal return would run the child's copy of
        // dir and delete the folder the parent is about to inspect.
        _exit(r == ReplaceResult::WriteFailed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadAll(path), QByteArray("previous"));
    // Only limit.txt may remain. Hidden files are counted too, so a leftover temporary file with a
    // dotted name would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(TextFile, SaveAndLoadCommandsOnABox) {
    QTemporaryDir dir;
    const QString path = dir.filePath("box.txt");
    bool running = false;
    // Stands in for the file dialog and checks that the command has already set running when it
    // asks for a path, so that a second command is turned away while the dialog is open.
    const auto choose = [&] {
        EXPECT_TRUE(running);
        return std::optional(path);
    };
    CRecordingTextBox box;
    box.SetText(QStringLiteral("line one\rline two"));
    // A selection saves only itself and stays.
    box.SetSel(5, 8);
    EXPECT_EQ(SaveBoxToTextFile(running, &box, choose), std::optional(ReplaceResult::Written));
    EXPECT_EQ(ReadAll(path), EncodeUnicodeTextFile(QStringLiteral("one")));
    EXPECT_EQ(box.GetSel().start, 5);
    // No selection saves everything and leaves the caret at the end.
    box.SetSel(3, 3);
    EXPECT_EQ(SaveBoxToTextFile(running, &box, choose), std::optional(ReplaceResult::Written));
    EXPECT_EQ(ReadAll(path), EncodeUnicodeTextFile(QStringLiteral("line one\rline two")));
    EXPECT_EQ(box.GetSel().start, box.GetTextLength());
    EXPECT_EQ(box.GetSel().end, box.GetTextLength());
    EXPECT_FALSE(running);
    // Without a box the text is empty.
    EXPECT_EQ(SaveBoxToTextFile(running, nullptr, choose), std::optional(ReplaceResult::Written));
    EXPECT_EQ(ReadAll(path), QByteArray::fromHex("fffe0000"));

    // Loading appends at the end, whatever the caret.
    ASSERT_EQ(SaveTextFile(path, QStringLiteral("加载")), ReplaceResult::Written);
    box.SetSel(0, 0);
    // Drops the calls recorded by the saves, so that the AppendText found below can only come from
    // this load.
    box.ClearCalls();
    EXPECT_EQ(LoadTextFileIntoBox(running, &box, choose), std::optional(TextLoadStatus::Loaded));
    EXPECT_EQ(box.GetText(), QStringLiteral("line one\rline two加载"));
    EXPECT_TRUE(box.Calls().join(u' ').contains(QStringLiteral("AppendText(\"加载\",1)")));
    const QString empty = dir.filePath("empty.txt");
    ASSERT_TRUE(WriteAll(empty, {}));
    EXPECT_EQ(LoadTextFileIntoBox(running, &box, [&] { return std::optional(empty); }),
              std::optional(TextLoadStatus::OpenFailed));
    EXPECT_EQ(box.GetText(), QStringLiteral("line one\rline two加载"));

    // Cancelled dialogs and a command already running do nothing.
    const auto cancel = [] { return std::optional<QString>(); };
    EXPECT_FALSE(SaveBoxToTextFile(running, &box, cancel).has_value());
    EXPECT_FALSE(LoadTextFileIntoBox(running, &box, cancel).has_value());
    running = true;
    EXPECT_FALSE(LoadTextFileIntoBox(running, &box, choose).has_value());
    // The flag belongs to the command that set it; a refused command must not clear it.
    EXPECT_TRUE(running);
}

namespace {

// A source handing out a text in given pieces, optionally failing after some of them.
class CPiecesSource : public ITextSource {
public:
    // The cuts are the end positions of the pieces, ascending and within the text; what follows
    // the last cut is one more piece. failAfter is the number of pieces given before the failure:
    // 0 fails at the first call, and -1 never matches the count, so nothing fails.
    CPiecesSource(QString text, std::vector<qsizetype> cuts, int failAfter = -1)
        : m_text(std::move(text)), m_cuts(std::move(cuts)), m_failAfter(failAfter) {}
    std::int64_t Length() const override { return m_text.size(); }
    // Returns a view into m_text, valid while the source lives. With cuts 3 and 5 in a text of 9
    // the pieces are 0 to 3, 3 to 5 and 5 to 9, and then an empty view marks the end. A failure
    // returns an empty view as well, so the reader has to ask Failed() to tell the two apart.
    QStringView Next() override {
        if (m_given == m_failAfter) {
            m_failed = true;
            return {};
        }
        const qsizetype end = m_piece < m_cuts.size() ? m_cuts[m_piece] : m_text.size();
        ++m_piece;
        ++m_given;
        const QStringView piece = QStringView(m_text).sliced(m_at, end - m_at);
        m_at = end;
        return piece;
    }
    bool Failed() const override { return m_failed; }

private:
    QString m_text;
    std::vector<qsizetype> m_cuts;
    int m_failAfter;
    std::size_t m_piece = 0;
    int m_given = 0;
    qsizetype m_at = 0;
    bool m_failed = false;
};

} // namespace

// Written piece by piece, a text gives the bytes of the whole-text layouts wherever it is cut:
// a CR LF or a surrogate pair across a cut included.
TEST(TextFile, SavedPieceByPieceAsWhole) {
    // The fixed seed gives the same texts and cuts on each run, so a failing round can be
    // repeated.
    std::mt19937 rng(4);
    const QString parts[] = {"ab", "\r", "\r\n", "\n", u"中文"_qs, u"\U0001F600"_qs, u"é"_qs};
    QTemporaryDir dir;
    const QString path = dir.filePath("pieces.txt");
    for (int round = 0; round < 40; ++round) {
        QString text;
        while (text.size() < 200) {
            text += parts[rng() % std::size(parts)];
        }
        std::vector<qsizetype> cuts;
        // The steps are at least 1, so the cuts ascend and no piece is empty. They are at most 9
        // in a text of 200 or 201 units, which gives many chances to split a pair.
        for (qsizetype at = 1 + rng() % 5; at < text.size(); at += 1 + rng() % 9) {
            cuts.push_back(at);
        }
        for (TextSaveLayout layout : {TextSaveLayout::Unicode, TextSaveLayout::Utf8Lf}) {
            // A source is used up by one save, so each layout needs its own.
            CPiecesSource source(text, cuts);
            ASSERT_EQ(SaveTextSource(path, source, layout), ReplaceResult::Written);
            const QByteArray whole = layout == TextSaveLayout::Unicode ? EncodeUnicodeTextFile(text)
                                                                       : EncodeUtf8TextFile(text);
            ASSERT_EQ(ReadAll(path), whole) << round;
        }
    }
}

// A source that cannot be read whole, or a cancel, fails the save: the old file stays.
TEST(TextFile, SaveOfASourceThatFailsKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.txt");
    ASSERT_TRUE(WriteAll(path, "old"));
    const QString text(3 << 20, u'x'); // past one write of the saver
    // Gives two pieces of 1048576 characters and fails at the third call, so the saver has already
    // taken in much of the text when it learns of the failure.
    CPiecesSource failing(text, {1 << 20, 2 << 20}, 2);
    EXPECT_EQ(SaveTextSource(path, failing), ReplaceResult::WriteFailed);
    EXPECT_EQ(ReadAll(path), "old");
    std::atomic<bool> cancel{true};
    // This source never fails by itself, so the flag, set before the save starts, is the only
    // cause of the refusal.
    CPiecesSource whole(text, {1 << 20, 2 << 20});
    EXPECT_EQ(SaveTextSource(path, whole, TextSaveLayout::Unicode, &cancel),
              ReplaceResult::WriteFailed);
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file left";
}
