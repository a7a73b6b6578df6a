/*
 * Checks that the interface language switches at run time, is stored, and can be overridden at
 * start-up. The fixture starts a real dialog on an emptied store, and tests send it menu commands,
 * then read back captions, menu texts and the stored value. The current language is process-wide
 * state that outlives a dialog, so tests put it back to Chinese when they end.
 */
#include "core/UiLanguage.h"
#include "res/Texts.h"
#include "support/DialogRig.h"
#include "support/LanguageProbe.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStateAndStore();
        // A fatal failure in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_rig.Start());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_rig.dlg.get()));
    }
    void TearDown() override {
        m_rig.Shut();
        SetUiLanguage(UiLanguage::Chinese);
    }
    void Choose(int id) { m_rig.dlg->SendCommand(CDialogFrame::kClicked, id); }

    rig::CDialogRig m_rig;
};

} // namespace

TEST_F(LanguageTest, TheOptionRelabelsTheWindowAndItsMenusAtOnceAndIsStored) {
    CMainDlg& dlg = *m_rig.dlg;
    EXPECT_EQ(lang::Captions(dlg), lang::kChineseCaptions);
    Choose(ids::kExtLanguageEnglish);
    EXPECT_EQ(CurrentUiLanguage(), UiLanguage::English);
    EXPECT_EQ(lang::Captions(dlg), lang::kEnglishCaptions);
    EXPECT_TRUE(dlg.windowTitle().startsWith(QStringLiteral("Nivra")))
        << dlg.windowTitle().toStdString();
    const std::optional<QStringList> english = lang::ContextMenuTexts(dlg);
    ASSERT_TRUE(english.has_value());
    EXPECT_TRUE(english->contains(QStringLiteral("Port settings")))
        << english->join(u'|').toStdString();
    EXPECT_TRUE(english->contains(QStringLiteral("Baud rate")));
    // An empty list means no menu entry was missed by the switch; a failure prints the leftovers.
    EXPECT_EQ(lang::Chinese(*english), QStringList{}) << "left in Chinese";
    EXPECT_TRUE(dlg.Box(ids::IDC_STATUS).GetText().contains(QStringLiteral("Baud rate")))
        << dlg.Box(ids::IDC_STATUS).GetText().toStdString();
    // The store holds a number: 2 after choosing English, 1 after choosing Chinese below.
    EXPECT_EQ(g_mainKey.ReadDword(u"UiLanguage"), std::optional<std::uint32_t>(2));
    // Qt's own dialogs speak its built-in English.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));

    Choose(ids::kExtLanguageChinese);
    EXPECT_EQ(lang::Captions(dlg), lang::kChineseCaptions);
    const std::optional<QStringList> chinese = lang::ContextMenuTexts(dlg);
    ASSERT_TRUE(chinese.has_value());
    EXPECT_TRUE(chinese->contains(QString::fromUtf16(u"串口设定")));
    EXPECT_TRUE(chinese->contains(QString::fromUtf16(u"波特率")));
    EXPECT_EQ(g_mainKey.ReadDword(u"UiLanguage"), std::optional<std::uint32_t>(1));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"))
        << "qtbase_zh_CN (qt6-translations-l10n) is installed by tools/setup.sh";
}

TEST_F(LanguageTest, TheStoredChoiceHoldsAtTheNextStart) {
    Choose(ids::kExtLanguageEnglish);
    m_rig.Shut();
    // With the process back in Chinese, English captions after the restart can only come from the
    // stored choice.
    SetUiLanguage(UiLanguage::Chinese);
    ASSERT_TRUE(m_rig.Start());
    EXPECT_EQ(lang::Captions(*m_rig.dlg), lang::kEnglishCaptions);
    // Following the system again: the tests' desktop is Chinese.
    Choose(ids::kExtLanguageSystem);
    EXPECT_EQ(lang::Captions(*m_rig.dlg), lang::kChineseCaptions);
}

// --lang at start-up: the window comes up in it, also over a stored choice, and the lines the
// start prints are in it too.
TEST(StartLanguage, TheCommandLinesLanguageWinsFromTheFirstLine) {
    ResetStateAndStore();
    // 1 is the stored form of Chinese, so it contradicts the English requested below.
    g_mainKey.WriteDword(u"UiLanguage", 1);
    ScriptedPrompts prompts;
    // The plain reset, not ResetStateAndStore, because the value just written must still be there
    // when the dialog starts.
    ResetState();
    auto dlg = std::make_unique<CMainDlg>(prompts);
    // Must come before Create, which already prints the start lines checked below.
    dlg->SetStartLanguage(LanguageChoice::English);
    ASSERT_TRUE(dlg->Create());
    EXPECT_EQ(lang::Captions(*dlg), lang::kEnglishCaptions);
    const QString received = dlg->Box(ids::IDC_RECV).GetText();
    EXPECT_TRUE(received.contains(QStringLiteral("Serial ports"))) << received.toStdString();
    // Lines in the receive box are separated by CR, so each is examined on its own.
    EXPECT_EQ(lang::Chinese(received.split(u'\r')), QStringList{}) << received.toStdString();
    CloseDialogForTest(dlg);
    // No fixture here, so the language is restored by hand.
    SetUiLanguage(UiLanguage::Chinese);
}
