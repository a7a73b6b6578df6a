// The file commands, drops and the loaded file as the real dialog carries them out, with the
// real settings file of this test process and files in a temporary folder.
#include "app/CMainDlg.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "persist/CPersistController.h"
#include "persist/CRegSettingsKey.h"
#include "platform/ui/CTextBox.h"
#include "res/Texts.h"
#include "send/CSendController.h"
#include "support/DialogRig.h"
#include "support/FakeInputState.h"
#include "support/ScriptedPrompts.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class MainDlgPersistTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStateAndStore();
        ASSERT_TRUE(m_dir.isValid());
        Start();
    }
    void TearDown() override { CloseDialogForTest(m_dlg); }

    // A new dialog on the store as it is now, as a restart finds it.
    void Start() {
        CloseDialogForTest(m_dlg);
        m_dlg = rig::NewDialog(m_prompts);
        ASSERT_TRUE(m_dlg);
    }

    QString Path(const char* name) const { return QDir(m_dir.path()).filePath(name); }
    QString MakeFile(const char* name, const QByteArray& bytes) const {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    void Command(int id, int ctrl) {
        g_state.ContextCtrlId = ctrl;
        m_dlg->SendCommand(0, id);
        // A save writes on a thread of its own; the next command waits for its end.
        EXPECT_TRUE(WaitUntil([&] { return !m_dlg->Persist().IsTextSaveRunning(); }));
    }
    QString LastInitialPath() const { return m_prompts.asked.back().file.initialPath; }
    QString Recv() { return m_dlg->Box(ids::IDC_RECV).GetText(); }
    std::optional<QString> Stored(const char16_t* name) {
        return g_mainKey.ReadString(QString::fromUtf16(name));
    }

    QTemporaryDir m_dir;
    ScriptedPrompts m_prompts;
    FakeInputState m_input;
    ScopedInputState m_scope{m_input};
    std::unique_ptr<CMainDlg> m_dlg;
};

// Saving and loading text and exporting and importing the archive share one file-name
// buffer: save proposes "NivraText", load and export start empty, import starts on what the
// last of them left there (the chosen file, or the proposal when it was cancelled).
TEST_F(MainDlgPersistTest, TextAndArchiveDialogsShareOneFileName) {
    const QString text = Path("notes.txt");
    const QString archive = Path("slots.mosk");
    struct Step {
        int command;
        QString answer; // "" cancels
        QString initialPath;
    };
    const QString proposal = QString::fromUtf16(texts::kSaveTextDefaultName);
    const Step steps[] = {
        {ids::kCmdArchiveImport, "", ""},
        {ids::kCmdSaveText, text, proposal},
        {ids::kCmdArchiveImport, "", text},
        {ids::kCmdSaveText, "", proposal},
        {ids::kCmdArchiveImport, "", proposal},
        {ids::kCmdArchiveExport, Path("slots"), ""},
        {ids::kCmdArchiveImport, archive, archive},
        {ids::kCmdArchiveImport, "", archive},
        {ids::kCmdLoadText, text, ""},
        {ids::kCmdArchiveImport, "", text},
        {ids::kCmdLoadText, "", ""},
        {ids::kCmdArchiveImport, "", ""},
    };
    for (const Step& step : steps) {
        m_prompts.fileAnswers.push_back(step.answer);
        Command(step.command, ids::IDC_TEXT_INPUT);
        EXPECT_EQ(LastInitialPath(), step.initialPath) << step.command;
    }
    EXPECT_TRUE(QFile::exists(archive));
}

TEST_F(MainDlgPersistTest, LoadedTextGoesIntoTheBoxUnderTheMenuAndAnEmptyFileIsReported) {
    const QString hello = MakeFile("hello.txt", QByteArray("\xFF\xFE"
                                                           "h\0i\0",
                                                           6));
    const QString empty = MakeFile("empty.txt", QByteArray());
    struct Case {
        int ctrl;
        QString file;
        QString hexBox;
        bool message;
    };
    const Case cases[] = {
        {ids::IDC_HEX_INPUT, hello, "hi", false},
        {0, hello, "hi", false}, // no box under the menu: the text goes nowhere
        {ids::IDC_HEX_INPUT, empty, "hi", true},
        {ids::IDC_HEX_INPUT, Path("missing.txt"), "hi", false},
    };
    for (const Case& c : cases) {
        m_prompts.asked.clear();
        m_prompts.fileAnswers.push_back(c.file);
        Command(ids::kCmdLoadText, c.ctrl);
        EXPECT_EQ(m_dlg->Box(ids::IDC_HEX_INPUT).GetText(), c.hexBox) << c.file.toStdString();
        ASSERT_EQ(m_prompts.asked.size(), c.message ? 2u : 1u) << c.file.toStdString();
        if (c.message) {
            const ScriptedPrompts::Asked& box = m_prompts.asked.back();
            EXPECT_EQ(box.text, QString::fromUtf16(texts::kOpenErrorText));
            EXPECT_EQ(box.caption, QString::fromUtf16(texts::kOpenErrorCaption));
            EXPECT_EQ(box.icon, PromptIcon::Information);
        }
    }
}

// A file chosen or dropped is reported, stored at once, and reported again at the next start,
// whose file dialog then opens on it. A dropped folder changes nothing.
TEST_F(MainDlgPersistTest, LoadedFileIsStoredAndReportedAgainAfterARestart) {
    const QString chosen = MakeFile("chosen.txt", "abc");
    const QString dropped = MakeFile("dropped.bin", "xyz");
    const QString loaded = QString::fromUtf16(texts::kFileLoadedPrefix);

    m_prompts.fileAnswers.push_back(chosen);
    Command(ids::kCmdLoadFile, 0);
    EXPECT_TRUE(Recv().contains(loaded + chosen)) << Recv().toStdString();
    EXPECT_EQ(Stored(u"LoadedFileFullName"), chosen);
    EXPECT_EQ(Stored(u"LoadedFileTitleName"), QStringLiteral("chosen.txt"));

    Q_EMIT m_dlg->TextBox(ids::IDC_TEXT_INPUT)->FilesDropped({m_dir.path(), dropped});
    EXPECT_EQ(Stored(u"LoadedFileFullName"), chosen);
    Q_EMIT m_dlg->TextBox(ids::IDC_HEX_INPUT)->FilesDropped({dropped, chosen});
    EXPECT_EQ(m_dlg->Send().Loaded().path, dropped);
    EXPECT_EQ(Stored(u"LoadedFileFullName"), dropped);
    EXPECT_EQ(Stored(u"LoadedFileTitleName"), QStringLiteral("dropped.bin"));

    Start();
    EXPECT_TRUE(m_dlg->Send().Loaded().loaded);
    EXPECT_TRUE(Recv().contains(loaded + dropped)) << Recv().toStdString();
    m_prompts.fileAnswers.push_back(QString());
    Command(ids::kCmdLoadFile, 0);
    EXPECT_EQ(LastInitialPath(), dropped);
}

// Every change typed into the delay box is stored at once; the next start shows the value
// stored last.
TEST_F(MainDlgPersistTest, EveryChangeOfTheDelayBoxIsStored) {
    m_dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
    CTextBox* delay = m_dlg->TextBox(ids::IDC_DELAY);
    delay->setFocus();
    delay->SetSel(-1, -1);
    QTest::keyClick(delay, Qt::Key_Backspace);
    EXPECT_EQ(g_mainKey.ReadDword(u"DelayTime"), 0u);
    QTest::keyClicks(delay, "25");
    EXPECT_EQ(g_mainKey.ReadDword(u"DelayTime"), 25u);
    QTest::keyClicks(delay, "0");
    EXPECT_EQ(g_state.DelayTime, 250);
    EXPECT_EQ(g_mainKey.ReadDword(u"DelayTime"), 250u);

    Start();
    EXPECT_EQ(m_dlg->Box(ids::IDC_DELAY).GetText(), QStringLiteral("250"));
    m_dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
    delay = m_dlg->TextBox(ids::IDC_DELAY);
    delay->setFocus();
    delay->SetSel(-1, -1);
    QTest::keyClick(delay, Qt::Key_Backspace);
    EXPECT_EQ(g_mainKey.ReadDword(u"DelayTime"), 25u);
    QTest::keyClick(delay, Qt::Key_Backspace);
    QTest::keyClick(delay, Qt::Key_Backspace);
    EXPECT_EQ(g_mainKey.ReadDword(u"DelayTime"), 0u);
}

// A slot command on the box under the menu: Shift or the middle button stores the selection as
// the title, otherwise as the content, each after its question; no selection recalls the
// content, after clearing the box with Ctrl or the middle button.
TEST_F(MainDlgPersistTest, SlotCommandsFollowTheModifiersOnTheBoxUnderTheMenu) {
    ITextBox& box = m_dlg->Box(ids::IDC_TEXT_INPUT);
    const int slot = ids::kSlotFirst + 3;
    struct Case {
        bool shift, ctrl, middle;
        const char16_t* caption;
        const char* title; // stored afterwards
        const char* content;
    };
    const Case stores[] = {
        {false, false, false, texts::kArchiveContentCaption, nullptr, "hello"},
        {false, true, false, texts::kArchiveContentCaption, nullptr, "hello"},
        {true, false, false, texts::kArchiveTitleCaption, "hello", "hello"},
        {false, false, true, texts::kArchiveTitleCaption, "hello", "hello"},
    };
    for (const Case& c : stores) {
        ResetStateAndStore();
        box.SetText(QStringLiteral("hello world"));
        box.SetSel(0, 5);
        m_input.shift = c.shift;
        m_input.ctrl = c.ctrl;
        m_input.middle = c.middle;
        m_prompts.asked.clear();
        m_prompts.messageAnswers.push_back(PromptResult::Yes);
        Command(slot, ids::IDC_TEXT_INPUT);
        ASSERT_EQ(m_prompts.asked.size(), 1u);
        EXPECT_EQ(m_prompts.asked[0].caption, QString::fromUtf16(c.caption));
        EXPECT_EQ(m_prompts.asked[0].icon, PromptIcon::Question);
        EXPECT_EQ(g_mainKey.ReadString(u"SaveTitle[03]").has_value(), c.title != nullptr);
        EXPECT_EQ(g_mainKey.ReadString(u"SaveContent[03]").has_value(), !c.title);
    }

    m_input = FakeInputState();
    g_mainKey.WriteString(u"SaveContent[03]", QStringLiteral("<r>"));
    const struct {
        bool ctrl, middle;
        const char* after;
    } recalls[] = {{false, false, "ab<r>"}, {true, false, "<r>"}, {false, true, "<r>"}};
    for (const auto& r : recalls) {
        box.SetText(QStringLiteral("ab"));
        box.SetSel(-1, -1);
        m_input.ctrl = r.ctrl;
        m_input.middle = r.middle;
        Command(slot, ids::IDC_TEXT_INPUT);
        EXPECT_EQ(box.GetText(), QString::fromLatin1(r.after)) << r.after;
    }
    // Not over a box: nothing.
    m_input = FakeInputState();
    box.SetText(QStringLiteral("ab"));
    Command(slot, 0);
    EXPECT_EQ(box.GetText(), QStringLiteral("ab"));
}

} // namespace
