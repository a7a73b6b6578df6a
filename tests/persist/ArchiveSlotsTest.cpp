/*
 * Runs the slot commands against a settings file on disk: storing a selection, recalling it,
 * clearing, exporting and importing. Tests write through one key and usually check through another
 * from NewKey, which opens the same path with its own CSettingsFile, so what is compared has
 * passed through the file. The commands take their questions and file dialogs as callables, which
 * lets a test answer them and record whether they were asked at all.
 */
#include "persist/ArchiveSlots.h"
#include "persist/CArchiveFile.h"
#include "persist/CRegSettingsKey.h"
#include "platform/sys/CSettingsFile.h"
#include "support/CRecordingTextBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A real settings file in a temporary folder, opened as a fresh start of the program would.
class ArchiveSlotsTest : public ::testing::Test {
protected:
    std::unique_ptr<CRegSettingsKey> NewKey() const {
        return std::make_unique<CRegSettingsKey>(
            kSettingsKeyPath,
            std::make_shared<CSettingsFile>(
                QFile::encodeName(m_dir.filePath("nivra/settings.reg")).toStdString()));
    }
    QString FilePath(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // Must be declared before m_key, whose initializer calls NewKey and needs the folder.
    // Destruction runs the other way round, so the key is gone before the folder is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<CRegSettingsKey> m_key = NewKey();
};

// The returned callable keeps the pointer, so the vector has to outlive the command it is passed
// to. Leave it out where the number of questions does not matter.
auto Answer(bool yes, std::vector<ArchiveQuestion>* asked = nullptr) {
    return [yes, asked](ArchiveQuestion q) {
        if (asked) {
            asked->push_back(q);
        }
        return yes;
    };
}

std::vector<ArchiveSlot> RichSlots() {
    std::vector<ArchiveSlot> slots(kArchiveSlotCount);
    for (int nn = 0; nn < kArchiveSlotCount; ++nn) {
        // Both texts differ from slot to slot, so a value written to the wrong slot shows up in a
        // comparison.
        slots[nn] = {QStringLiteral("标题 %1").arg(nn), QStringLiteral("内容\r第二行 %1").arg(nn)};
    }
    slots[5].content = QString(60000, QChar(u'长'));
    return slots;
}

std::vector<std::optional<ArchiveSlot>> Records(const std::vector<ArchiveSlot>& slots) {
    // Wraps each slot in a filled optional. In an import an empty optional leaves its slot
    // untouched, so this form overwrites all 21.
    return {slots.begin(), slots.end()};
}

} // namespace

TEST_F(ArchiveSlotsTest, ValueNamesAndDefaultTitles) {
    EXPECT_EQ(ArchiveTitleValueName(0), QStringLiteral("SaveTitle[00]"));
    EXPECT_EQ(ArchiveContentValueName(20), QStringLiteral("SaveContent[20]"));
    EXPECT_EQ(ArchiveDefaultTitle(7), QStringLiteral("远帆记忆[07]"));
    const ArchiveSlotView fresh = ReadArchiveSlot(*m_key, 3);
    EXPECT_EQ(fresh.title, QStringLiteral("远帆记忆[03]"));
    // Tells a title made up because nothing is stored from one that was read, even if the text is
    // the same.
    EXPECT_TRUE(fresh.defaultTitle);
    EXPECT_FALSE(fresh.content.has_value());
}

TEST_F(ArchiveSlotsTest, StoringASelection) {
    struct Case {
        const char* name;
        bool titleMode;
        int selLength;
        bool yes;
        int storedLength; // -1: nothing stored
    };
    const Case cases[] = {
        {"title clipped to 100", true, 150, true, 100},
        {"title of 100", true, 100, true, 100},
        {"content clipped to 60000", false, 60005, true, 60000},
        {"one character", false, 1, true, 1},
        {"declined title", true, 5, false, -1},
        {"declined content", false, 5, false, -1},
    };
    for (const Case& c : cases) {
        // The cases share one settings file, so both values of slot 2 are deleted first. Otherwise
        // a text stored by an earlier case could pass for the result of this one.
        auto key = NewKey();
        key->DeleteValue(ArchiveTitleValueName(2));
        key->DeleteValue(ArchiveContentValueName(2));
        CRecordingTextBox box;
        QString text = QStringLiteral("前缀");
        // Running letters instead of one repeated letter make a clip that starts at the wrong
        // place visible.
        for (int i = 0; i < c.selLength; ++i) {
            text.append(QChar(u'a' + i % 26));
        }
        text += QStringLiteral("后缀");
        box.SetText(text);
        // The prefix is two units long, so the selection starts at 2 and leaves out both prefix
        // and suffix.
        box.SetSel(2, 2 + c.selLength);
        std::vector<ArchiveQuestion> asked;
        const ArchiveSlotOutcome outcome =
            RunArchiveSlotCommand(*key, &box, 2, {c.titleMode, false}, Answer(c.yes, &asked));
        ASSERT_EQ(asked.size(), 1u) << c.name;
        EXPECT_EQ(asked[0],
                  c.titleMode ? ArchiveQuestion::UpdateTitle : ArchiveQuestion::UpdateContent);
        const auto title = NewKey()->ReadString(ArchiveTitleValueName(2));
        const auto content = NewKey()->ReadString(ArchiveContentValueName(2));
        if (c.storedLength < 0) {
            EXPECT_EQ(outcome, ArchiveSlotOutcome::Declined) << c.name;
            EXPECT_FALSE(title.has_value() || content.has_value()) << c.name;
            continue;
        }
        EXPECT_EQ(outcome, ArchiveSlotOutcome::Stored) << c.name;
        // For the 60005 case this is the first 60000 selected units: clipping drops the end, not
        // the start.
        const QString expected = text.mid(2, c.storedLength);
        EXPECT_EQ(c.titleMode ? title : content, std::optional<QString>(expected)) << c.name;
        // The other value of the slot must stay absent: storing a title does not create a content,
        // nor the reverse.
        EXPECT_FALSE(c.titleMode ? content.has_value() : title.has_value()) << c.name;
        if (!c.titleMode) {
            // Exactly the stored text is left selected.
            EXPECT_EQ(box.GetSel().start, 2);
            EXPECT_EQ(box.GetSel().end, 2 + c.storedLength) << c.name;
        }
    }
}

TEST_F(ArchiveSlotsTest, RecallingASlot) {
    m_key->WriteString(ArchiveContentValueName(4), QStringLiteral("AT+CGMI"));
    struct Case {
        int slot;
        bool clearFirst;
        const char* result;
    };
    // Slot 4 holds text and slot 9 was never written. Without clearing, the text goes in at the
    // caret between b and c. With clearing it replaces everything, so recalling the unused slot
    // empties the box and still counts as Recalled.
    for (const Case c : {Case{4, false, "abAT+CGMIcd"}, Case{4, true, "AT+CGMI"},
                         Case{9, false, "abcd"}, Case{9, true, ""}}) {
        CRecordingTextBox box;
        box.SetText(QStringLiteral("abcd"));
        box.SetSel(2, 2);
        bool asked = false;
        // The assignment is also the return value: it notes that a question came and answers yes.
        EXPECT_EQ(RunArchiveSlotCommand(*m_key, &box, c.slot, {false, c.clearFirst},
                                        [&](ArchiveQuestion) { return asked = true; }),
                  ArchiveSlotOutcome::Recalled);
        EXPECT_FALSE(asked);
        EXPECT_EQ(box.GetText(), QString::fromUtf8(c.result)) << c.slot << c.clearFirst;
        // Undo is required wherever the text changed. Inserting nothing leaves "abcd", and that
        // case is exempt.
        EXPECT_TRUE(box.UndoAvailable() || QString::fromUtf8(c.result) == u"abcd");
    }
    // Not over one of the boxes: nothing at all.
    EXPECT_EQ(RunArchiveSlotCommand(*m_key, nullptr, 4, {}, Answer(true)),
              ArchiveSlotOutcome::Ignored);
}

TEST_F(ArchiveSlotsTest, ClearGivesDefaultsEverywhere) {
    ApplyArchive(*m_key, Records(RichSlots()));
    ClearArchive(*m_key);
    auto fresh = NewKey();
    for (int nn = 0; nn < kArchiveSlotCount; ++nn) {
        const ArchiveSlotView view = ReadArchiveSlot(*fresh, nn);
        // Clearing stores the default title as text but removes the content, so the two fields end
        // up in different states.
        EXPECT_EQ(view.title, ArchiveDefaultTitle(nn));
        EXPECT_FALSE(view.defaultTitle); // written, not absent
        EXPECT_FALSE(view.content.has_value());
    }
}

TEST_F(ArchiveSlotsTest, ExportAndImport) {
    bool running = false;
    const QString empty = FilePath("never used");
    ASSERT_EQ(ExportArchiveCommand(*m_key, running, [&] { return std::optional(empty); }),
              std::optional(ReplaceResult::Written));
    EXPECT_FALSE(running);
    QFile written(empty + QStringLiteral(".mosk"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The unused slots go out with empty titles, although ReadArchiveSlot would show a default
    // title for them.
    EXPECT_EQ(written.readAll(), EncodeArchive(std::vector<ArchiveSlot>(21)));

    // Fill the slots, export them, wipe them, import them back.
    ApplyArchive(*m_key, Records(RichSlots()));
    // An upper-case extension counts as present, so this name is used as it is.
    const QString full = FilePath("满的 archive.MOSK");
    ASSERT_EQ(ExportArchiveCommand(*m_key, running, [&] { return std::optional(full); }),
              std::optional(ReplaceResult::Written));
    // The path is given without its extension, yet the file on disk has one, so import completes
    // the name just as export does. Empty titles in the file come back as default titles.
    ASSERT_EQ(ImportArchiveCommand(*m_key, running, [&] { return std::optional(empty); }),
              std::optional(true));
    auto fresh = NewKey();
    for (int nn = 0; nn < kArchiveSlotCount; ++nn) {
        EXPECT_EQ(ReadArchiveSlot(*fresh, nn).title, ArchiveDefaultTitle(nn));
        EXPECT_FALSE(ReadArchiveSlot(*fresh, nn).content.has_value());
    }
    ASSERT_EQ(ImportArchiveCommand(*m_key, running, [&] { return std::optional(full); }),
              std::optional(true));
    EXPECT_EQ(CollectArchive(*NewKey()), RichSlots());
}

TEST_F(ArchiveSlotsTest, ImportChangesOnlyWhatItReads) {
    ApplyArchive(*m_key, Records(RichSlots()));
    // Three records, the second refused (wrong content sum).
    QByteArray bytes = EncodeArchiveRecord(QStringLiteral("新0"), QStringLiteral("c0"));
    QByteArray second = EncodeArchiveRecord(QStringLiteral("新1"), QStringLiteral("c1"));
    // "c1" is stored as 63 00 31 00. Replacing the last 00 with X raises the byte sum by 0x58,
    // while the length stays right and the third record can still be found.
    second[second.size() - 1] = 'X';
    bytes += second + EncodeArchiveRecord(QString(), QString());
    const QString path = FilePath("short.mosk");
    {
        // The inner scope closes the file, which flushes it before the import reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    bool running = false;
    ASSERT_EQ(ImportArchiveCommand(*m_key, running, [&] { return std::optional(path); }),
              std::optional(true));
    auto slots = CollectArchive(*NewKey());
    // Slot 0 takes the new record and slot 1 keeps its old values because its record was refused.
    // Slot 2 read two empty fields, so it gets the default title and no content. Slots 3 to 20
    // have no record and stay as they were. The import still reports true.
    auto expected = RichSlots();
    expected[0] = {QStringLiteral("新0"), QStringLiteral("c0")};
    expected[2] = {ArchiveDefaultTitle(2), QString()};
    EXPECT_EQ(slots, expected);
    // A file that cannot be opened changes nothing.
    EXPECT_EQ(
        ImportArchiveCommand(*m_key, running, [&] { return std::optional(FilePath("missing")); }),
        std::optional(false));
    EXPECT_EQ(CollectArchive(*NewKey()), expected);
}

TEST_F(ArchiveSlotsTest, CommandsGuardAndCancel) {
    bool running = true;
    bool shown = false;
    const auto dialog = [&] {
        shown = true;
        return std::optional<QString>();
    };
    // With the flag already set, both commands return before showing a dialog. An empty result
    // means nothing was attempted, whereas a file that fails to open gives a filled optional
    // holding false.
    EXPECT_FALSE(ExportArchiveCommand(*m_key, running, dialog).has_value());
    EXPECT_FALSE(ImportArchiveCommand(*m_key, running, dialog).has_value());
    EXPECT_FALSE(shown);
    running = false;
    EXPECT_FALSE(ExportArchiveCommand(*m_key, running, dialog).has_value()); // cancelled
    EXPECT_TRUE(shown);
    EXPECT_FALSE(running);
}

TEST(ArchiveExtension, Rule) {
    struct Case {
        const char* chosen;
        const char* used;
    };
    // Only the end of the whole path counts, in upper or lower case. A .mosk in the middle of the
    // name or in a folder does not, and a trailing dot is kept, which gives two dots.
    const Case cases[] = {
        {"/tmp/a", "/tmp/a.mosk"},
        {"/tmp/a.MOSK", "/tmp/a.MOSK"},
        {"/tmp/a.Mosk", "/tmp/a.Mosk"},
        {"/tmp/a.mosk.txt", "/tmp/a.mosk.txt.mosk"},
        {"/tmp/dir.mosk/name", "/tmp/dir.mosk/name.mosk"},
        {"/tmp/a.", "/tmp/a..mosk"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithArchiveExtension(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.used));
    }
}
