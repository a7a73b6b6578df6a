// Colours, edit commands and the receive-box options on the real dialog, with the real
// settings file of this test process.
#include "app/CMainDlg.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "persist/CRegSettingsKey.h"
#include "persist/SettingsTable.h"
#include "platform/ui/CClipboard.h"
#include "platform/ui/CTextBox.h"
#include "support/DialogRig.h"
#include "support/FakeInputState.h"
#include "support/ScriptedPrompts.h"

#include <QPalette>
#include <gtest/gtest.h>

namespace {

class MainDlgDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStateAndStore();
        m_dlg = rig::NewDialog(m_prompts);
        ASSERT_TRUE(m_dlg);
    }
    void TearDown() override { m_dlg.reset(); }

    // As the context menu leaves it: the box and whether it had a selection.
    void MenuOver(int id) {
        g_state.ContextCtrlId = id;
        const TextRange sel = m_dlg->Box(id).GetSel();
        g_state.ContextSelEmpty = sel.start == sel.end;
    }

    QColor CharColourAt(int id, int position) {
        const COLORREF c = m_dlg->TextBox(id)->CharFormatAt(position).textColour.value_or(0);
        return QColor(RedOf(c), GreenOf(c), BlueOf(c));
    }

    ScriptedPrompts m_prompts;
    FakeInputState m_input;
    ScopedInputState m_scope{m_input};
    std::unique_ptr<CMainDlg> m_dlg;
};

TEST_F(MainDlgDisplayTest, WholeBoxColoursAreStoredAndSelectionColoursAreNot) {
    // "(浅黄)" over the hex box without a selection: the background, stored as COLORREF.
    m_dlg->Box(ids::IDC_HEX_INPUT).SetText(QStringLiteral("01 02"));
    m_dlg->Box(ids::IDC_HEX_INPUT).SetSel(-1, -1);
    MenuOver(ids::IDC_HEX_INPUT);
    m_dlg->SendCommand(0, 173);
    EXPECT_EQ(g_state.hex_back, 0x009BFFFFu);
    EXPECT_EQ(m_dlg->TextBox(ids::IDC_HEX_INPUT)->palette().color(QPalette::Base),
              QColor(255, 255, 155));

    // "[纯红]" over the receive box without a selection: all text and later text.
    ITextBox& recv = m_dlg->Box(ids::IDC_RECV);
    recv.SetText(QStringLiteral("abc"));
    recv.SetSel(-1, -1);
    MenuOver(ids::IDC_RECV);
    m_dlg->SendCommand(0, 185);
    recv.AppendText(QStringLiteral("def"), true);
    EXPECT_EQ(CharColourAt(ids::IDC_RECV, 0), QColor(255, 0, 0));
    EXPECT_EQ(CharColourAt(ids::IDC_RECV, 4), QColor(255, 0, 0));

    // "[深绿]" on a selection: only those characters, nothing stored.
    recv.SetSel(1, 2);
    MenuOver(ids::IDC_RECV);
    m_dlg->SendCommand(0, 187);
    EXPECT_EQ(CharColourAt(ids::IDC_RECV, 1), QColor(0, 128, 0));
    EXPECT_EQ(CharColourAt(ids::IDC_RECV, 0), QColor(255, 0, 0));

    AppState reloaded;
    QString path;
    QString title;
    LoadSettings(reloaded, path, title, {});
    EXPECT_EQ(reloaded.hex_back, 0x009BFFFFu);
    EXPECT_EQ(reloaded.recv_txt, 0x000000FFu);

    // After a restart the stored colours apply.
    m_dlg.reset();
    m_dlg = rig::NewDialog(m_prompts);
    ASSERT_TRUE(m_dlg);
    EXPECT_EQ(g_state.recv_txt, 0x000000FFu);
    EXPECT_EQ(m_dlg->TextBox(ids::IDC_HEX_INPUT)->palette().color(QPalette::Base),
              QColor(255, 255, 155));
}

TEST_F(MainDlgDisplayTest, CustomColourCancelledChangesNothingAndDefaultsAskFirst) {
    MenuOver(ids::IDC_TEXT_INPUT);
    m_prompts.colourAnswers.push_back({std::nullopt, std::nullopt});
    m_dlg->SendCommand(0, 175);
    EXPECT_EQ(g_state.ascii_txt, 0x00008000u);
    EXPECT_EQ(LoadCustColors()[0], 0u);

    CustomColours custom{};
    custom[3] = 0x00123456;
    m_prompts.colourAnswers.push_back({0x00654321u, custom});
    m_dlg->SendCommand(0, 175);
    EXPECT_EQ(g_state.ascii_txt, 0x00654321u);
    EXPECT_EQ(LoadCustColors()[3], 0x00123456u);

    m_prompts.messageAnswers.push_back(PromptResult::No);
    m_dlg->SendCommand(0, 200);
    EXPECT_EQ(g_state.ascii_txt, 0x00654321u);
    m_prompts.messageAnswers.push_back(PromptResult::Yes);
    m_dlg->SendCommand(0, 200);
    EXPECT_EQ(g_state.ascii_txt, 0x00008000u);
    AppState reloaded;
    QString path;
    QString title;
    LoadSettings(reloaded, path, title, {});
    EXPECT_EQ(reloaded.ascii_txt, 0x00008000u);
    // The custom colours survive a restore.
    EXPECT_EQ(LoadCustColors()[3], 0x00123456u);
}

TEST_F(MainDlgDisplayTest, CopyCutPasteAndClearFollowSelectionAndMiddleButton) {
    ITextBox& text = m_dlg->Box(ids::IDC_TEXT_INPUT);
    text.SetText(QStringLiteral("one\ntwo"));
    text.SetSel(0, 3);
    MenuOver(ids::IDC_TEXT_INPUT);
    m_dlg->SendCommand(0, ids::kCmdCopy);
    EXPECT_EQ(ReadClipboardText(), QStringLiteral("one"));

    // An empty selection copies the whole box, breaks as LF (as Ctrl+C puts them).
    text.SetSel(2, 2);
    m_dlg->SendCommand(0, ids::kCmdCopy);
    EXPECT_EQ(ReadClipboardText(), QStringLiteral("one\ntwo"));
    text.SetSel(0, 5);
    m_dlg->SendCommand(0, ids::kCmdCopy);
    EXPECT_EQ(ReadClipboardText(), QStringLiteral("one\nt"));

    // The middle button takes the whole box even with a selection; cut then empties it.
    text.SetSel(0, 1);
    m_input.middle = true;
    m_dlg->SendCommand(0, ids::kCmdCut);
    m_input.middle = false;
    EXPECT_EQ(ReadClipboardText(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(text.GetText(), QString());

    // Paste with the middle button clears first.
    text.SetText(QStringLiteral("old"));
    PutTextOnClipboard(QStringLiteral("new"));
    m_input.middle = true;
    m_dlg->SendCommand(0, ids::kCmdPaste);
    m_input.middle = false;
    EXPECT_EQ(text.GetText(), QStringLiteral("new"));

    // "清空" with the middle button empties all three boxes; without, only its own.
    m_dlg->Box(ids::IDC_RECV).SetText(QStringLiteral("r"));
    m_dlg->Box(ids::IDC_HEX_INPUT).SetText(QStringLiteral("41"));
    MenuOver(ids::IDC_HEX_INPUT);
    m_dlg->SendCommand(0, ids::kCmdClearBox);
    EXPECT_EQ(m_dlg->Box(ids::IDC_HEX_INPUT).GetText(), QString());
    EXPECT_EQ(m_dlg->Box(ids::IDC_RECV).GetText(), QStringLiteral("r"));
    m_input.middle = true;
    m_dlg->SendCommand(0, ids::kCmdClearBox);
    m_input.middle = false;
    EXPECT_EQ(m_dlg->Box(ids::IDC_RECV).GetText(), QString());
    EXPECT_EQ(text.GetText(), QString());

    // The clear button acts on clicks only.
    m_dlg->Box(ids::IDC_RECV).SetText(QStringLiteral("keep"));
    m_dlg->SendCommand(1, ids::IDC_CLEAR);
    EXPECT_EQ(m_dlg->Box(ids::IDC_RECV).GetText(), QStringLiteral("keep"));
    m_dlg->SendCommand(0, ids::IDC_CLEAR);
    EXPECT_EQ(m_dlg->Box(ids::IDC_RECV).GetText(), QString());
}

TEST_F(MainDlgDisplayTest, OptionTogglesShowInTheTitleAndAreStored) {
    const QString before = m_dlg->windowTitle();
    EXPECT_TRUE(before.contains(QStringLiteral("(LX)"))) << before.toStdString();
    m_dlg->SendCommand(0, ids::kOptDisableTerminalAll);
    m_dlg->SendCommand(0, ids::kOptCursorAuto2LastLine);
    m_dlg->SendCommand(0, ids::kOptDirectSendKeyShow);
    EXPECT_TRUE(m_dlg->windowTitle().contains(QStringLiteral("~[LR]")))
        << m_dlg->windowTitle().toStdString();
    AppState reloaded;
    QString path;
    QString title;
    LoadSettings(reloaded, path, title, {});
    EXPECT_FALSE(reloaded.DisableTerminalAll);
    EXPECT_TRUE(reloaded.CursorAuto2LastLine);
    EXPECT_TRUE(reloaded.DirectSendKeyShow);
}

TEST_F(MainDlgDisplayTest, TopMostToggledTwiceReturnsToNormal) {
    EXPECT_TRUE(m_dlg->IsTopMost());
    EXPECT_TRUE(m_dlg->IsDlgButtonChecked(ids::IDC_TOPMOST));
    m_dlg->SendCommand(0, ids::IDC_TOPMOST);
    EXPECT_FALSE(m_dlg->IsTopMost());
    EXPECT_FALSE(m_dlg->IsDlgButtonChecked(ids::IDC_TOPMOST));
    m_dlg->SendCommand(5, ids::IDC_TOPMOST);
    EXPECT_TRUE(m_dlg->IsTopMost());
    AppState reloaded;
    QString path;
    QString title;
    LoadSettings(reloaded, path, title, {});
    EXPECT_TRUE(reloaded.TopMost);
}

} // namespace
