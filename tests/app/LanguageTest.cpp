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
    EXPECT_EQ(lang::Chinese(*english), QStringList{}) << "left in Chinese";
    EXPECT_EQ(g_mainKey.ReadDword(u"UiLanguage"), std::optional<std::uint32_t>(2));

    Choose(ids::kExtLanguageChinese);
    EXPECT_EQ(lang::Captions(dlg), lang::kChineseCaptions);
    const std::optional<QStringList> chinese = lang::ContextMenuTexts(dlg);
    ASSERT_TRUE(chinese.has_value());
    EXPECT_TRUE(chinese->contains(QString::fromUtf16(u"串口设定")));
    EXPECT_TRUE(chinese->contains(QString::fromUtf16(u"波特率")));
    EXPECT_EQ(g_mainKey.ReadDword(u"UiLanguage"), std::optional<std::uint32_t>(1));
}

TEST_F(LanguageTest, TheStoredChoiceHoldsAtTheNextStart) {
    Choose(ids::kExtLanguageEnglish);
    m_rig.Shut();
    SetUiLanguage(UiLanguage::Chinese);
    ASSERT_TRUE(m_rig.Start());
    EXPECT_EQ(lang::Captions(*m_rig.dlg), lang::kEnglishCaptions);
    // Following the system again: the tests' desktop is Chinese.
    Choose(ids::kExtLanguageSystem);
    EXPECT_EQ(lang::Captions(*m_rig.dlg), lang::kChineseCaptions);
}
