/*
 * Starts a real dialog after ResetStateAndStore() and checks that it comes up in the desktop's
 * language. The expected language arrives through the environment; SystemUiLanguage() has to agree
 * with it first, then the window's captions and its context menu are compared with that language's
 * wording.
 */
#include "core/UiLanguage.h"
#include "support/DialogRig.h"
#include "support/LanguageProbe.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Run by CTest under LANG=en_US.UTF-8, zh_CN.UTF-8 and C (SystemLanguage.*), with the
// language it expects in NIVRA_TEST_EXPECT_LANGUAGE.
TEST(SystemLanguage, TheDesktopsLanguageLabelsTheWindow) {
    const char* expected = std::getenv("NIVRA_TEST_EXPECT_LANGUAGE");
    if (expected == nullptr) {
        GTEST_SKIP() << "run under a given locale by CTest (SystemLanguage.*)";
    }
    // Anything but "en", an empty value included, makes the test expect Chinese.
    const bool english = std::string(expected) == "en";
    EXPECT_EQ(SystemUiLanguage(), english ? UiLanguage::English : UiLanguage::Chinese);
    ResetStateAndStore();
    rig::CDialogRig rig;
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.dlg.get()));
    EXPECT_EQ(lang::Captions(*rig.dlg), english ? lang::kEnglishCaptions : lang::kChineseCaptions);
    const std::optional<QStringList> menu = lang::ContextMenuTexts(*rig.dlg);
    ASSERT_TRUE(menu.has_value());
    EXPECT_TRUE(
        menu->contains(english ? QStringLiteral("Baud rate") : QString::fromUtf16(u"波特率")))
        << menu->join(u'|').toStdString();
    if (english) {
        EXPECT_EQ(lang::Chinese(*menu), QStringList{});
    }
}
