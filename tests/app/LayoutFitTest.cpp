#include "core/UiLanguage.h"
#include "res/Texts.h"
#include "support/DialogRig.h"
#include "support/LanguageProbe.h"

#include <QAbstractButton>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The room the style gives a button's label: its own contents rectangle (inside a push
// button's bevel, beside a radio button's indicator).
int LabelRoom(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const bool radio = qobject_cast<const QRadioButton*>(&button) != nullptr;
    return button.style()
        ->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents,
                         &option, &button)
        .width();
}

// A caption as drawn: the mnemonic's ampersand takes no room.
QString Drawn(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

void ExpectMenuFits(const QMenu* menu, const std::string& where) {
    const QFontMetrics metrics(menu->font());
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            continue;
        }
        const QString label = Drawn(a->text().section(u'\t', 0, 0));
        EXPECT_LE(metrics.horizontalAdvance(label), menu->actionGeometry(a).width())
            << where << " " << label.toStdString();
        if (a->menu() != nullptr) {
            ExpectMenuFits(a->menu(), where + " > " + label.toStdString());
        }
    }
}

class LayoutFitTest : public ::testing::TestWithParam<UiLanguage> {
protected:
    void TearDown() override { SetUiLanguage(UiLanguage::Chinese); }
};

} // namespace

// Every caption of the window and every item of its menus fits its rectangle, measured with
// the widget's own font (CTest runs this at 100 % and 200 % scale).
TEST_P(LayoutFitTest, EveryCaptionAndMenuItemFits) {
    ResetStateAndStore();
    rig::CDialogRig rig;
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.dlg.get()));
    CMainDlg& dlg = *rig.dlg;
    dlg.SendCommand(CDialogFrame::kClicked, GetParam() == UiLanguage::English
                                                ? ids::kExtLanguageEnglish
                                                : ids::kExtLanguageChinese);
    ASSERT_EQ(CurrentUiLanguage(), GetParam());
    // Besides today's caption, the one each button shows in its other state: the port open,
    // the hex view, a send running.
    const std::pair<int, const char16_t*> controls[] = {
        {ids::IDC_SEND_HEX, texts::kCancelSendCaption},
        {ids::IDC_SEND_TEXT, texts::kCancelSendCaption},
        {ids::IDC_CLEAR, nullptr},
        {ids::IDC_OPEN, texts::kOpenButtonClose},
        {ids::IDC_TOPMOST, nullptr},
        {ids::IDC_VIEW_MODE, texts::kViewModeNumber}};
    for (const auto& [id, other] : controls) {
        auto* button = qobject_cast<QAbstractButton*>(dlg.Item(id));
        ASSERT_NE(button, nullptr) << id;
        const QFontMetrics metrics(button->font());
        QStringList shown = {button->text()};
        if (other != nullptr) {
            shown << QString::fromUtf16(other);
        }
        for (const QString& text : shown) {
            EXPECT_LE(metrics.horizontalAdvance(Drawn(text)), LabelRoom(*button))
                << id << " " << text.toStdString() << " in " << button->width() << " px";
        }
    }
    QWidget* box = dlg.TextBox(ids::IDC_RECV);
    box->setFocus();
    bool checked = false;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            ExpectMenuFits(menu, "context menu");
            checked = true;
            menu->close();
        }
    });
    closer.start();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(box, &request);
    WaitUntil([&] { return checked; }, 10000);
    EXPECT_TRUE(checked) << "no context menu";
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutFitTest,
                         ::testing::Values(UiLanguage::Chinese, UiLanguage::English),
                         [](const auto& info) {
                             return info.param == UiLanguage::English ? "English" : "Chinese";
                         });
