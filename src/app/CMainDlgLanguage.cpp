#include "app/CMainDlg.h"

#include "app/MainDialogTemplate.h"
#include "app/PromptTexts.h"
#include "core/ControlIds.h"
#include "core/UiLanguage.h"
#include "platform/ui/CPrompts.h"
#include "platform/ui/CTextBox.h"
#include "platform/ui/QtTranslations.h"
#include "plot/CPlotPane.h"
#include "res/Texts.h"
#include "serial/CSerialController.h"

#include <QCoreApplication>

void CMainDlg::LabelBoxes() {
    TextBox(ids::IDC_RECV)->SetHeldMark(QString::fromUtf16(texts::kFollowPaused));
    const std::pair<int, const char16_t*> names[] = {{ids::IDC_RECV, texts::kNameRecvBox},
                                                     {ids::IDC_HEX_INPUT, texts::kNameHexBox},
                                                     {ids::IDC_TEXT_INPUT, texts::kNameTextBox},
                                                     {ids::IDC_DELAY, texts::kNameDelayBox},
                                                     {ids::IDC_STATUS, texts::kNameStatusBox}};
    for (const auto& [id, name] : names) {
        TextBox(id)->setAccessibleName(QString::fromUtf16(name));
    }
    for (const ControlTemplate& control : MainDialogTemplate().controls) {
        if (CTextBox* box = TextBox(control.id)) {
            box->SetFindTexts(MainFindBarTexts());
        }
    }
}

void CMainDlg::OnLanguageChanged() {
    // Qt's own dialogs: its English is built in, the Chinese is a catalogue.
    if (CurrentUiLanguage() == UiLanguage::Chinese) {
        InstallQtTranslations(*QCoreApplication::instance());
    } else {
        RemoveQtTranslations();
    }
    // The template holds the Chinese; the captions that change with the state follow in
    // RefreshDialog. The menus are built from the texts each time they open.
    for (const ControlTemplate& control : MainDialogTemplate().controls) {
        if (control.caption != nullptr && *control.caption != u'\0') {
            SetDlgItemText(control.id, QString::fromUtf16(texts::InLanguage(control.caption)));
        }
    }
    LabelBoxes();
    m_serial->RelistPorts();
    if (auto* prompts = dynamic_cast<CPrompts*>(&m_prompts)) {
        prompts->SetTexts(MainPromptTexts());
    }
    if (m_plot != nullptr) {
        m_plot->LabelControls();
    }
    RefreshDialog();
    UpdateTitle();
}
