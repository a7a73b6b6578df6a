// The dialog's display commands: colours, the edit commands of the context menu, the clear
// buttons and the two receive-box options.
#include "app/CMainDlg.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "display/ColourTable.h"
#include "display/Fonts.h"
#include "persist/SettingsTable.h"
#include "platform/ui/CClipboard.h"
#include "platform/ui/CTextBox.h"
#include "platform/ui/IPrompts.h"
#include "platform/ui/InputState.h"
#include "res/Texts.h"

namespace {

// ColourCommand lets just these three boxes through. TextColourOf and BackColourOf map any other
// id to the receive box's colours, so this test has to come before them.
bool IsColouredBox(int id) {
    return id == ids::IDC_RECV || id == ids::IDC_TEXT_INPUT || id == ids::IDC_HEX_INPUT;
}

BoxColour TextColourOf(int id) {
    switch (id) {
    case ids::IDC_HEX_INPUT:
        return BoxColour::HexText;
    case ids::IDC_TEXT_INPUT:
        return BoxColour::AsciiText;
    default:
        return BoxColour::RecvText;
    }
}

BoxColour BackColourOf(int id) {
    switch (id) {
    case ids::IDC_HEX_INPUT:
        return BoxColour::HexBack;
    case ids::IDC_TEXT_INPUT:
        return BoxColour::AsciiBack;
    default:
        return BoxColour::RecvBack;
    }
}

bool MiddleButtonHeld() {
    return Input().IsButtonDown(InputButton::Middle);
}

// Selecting everything and replacing it with nothing goes through the box's edit path; the true
// flag keeps the step undoable.
void EmptyBox(ITextBox& box) {
    box.SetSel(0, -1);
    box.ReplaceSel(QString(), true);
}

} // namespace

// Fills in the one colour that which names, plus the font, and applies it to the current selection
// or to the whole box. With wholeBox the caller's selection is lost, because the method moves it.
void CMainDlg::SetBoxColour(ITextBox& box, COLORREF colour, ColourTarget which, bool wholeBox) {
    CharFormat format;
    format.faces = MonospaceFaces();
    // A twip is a twentieth of a point, so 190 is 9.5 points.
    format.heightTwips = 190;
    if (which == ColourTarget::Text) {
        format.textColour = colour;
    } else {
        format.backColour = colour;
    }
    // Selection scope reaches just the text already there, hence the select-all first. The Default
    // scope call then covers text added later; without it new text would arrive in the old colour.
    // The SetSel(-1, -1) between them replaces the select-all.
    if (wholeBox) {
        box.SetSel(0, -1);
        box.SetCharFormat(format, FormatScope::Selection);
        box.SetSel(-1, -1);
        box.SetCharFormat(format, FormatScope::Default);
    } else {
        box.SetCharFormat(format, FormatScope::Selection);
    }
}

// Works on the box and selection state held in g_state's Context fields, which must be set before
// the command runs. Id 177, for example, gives white text and id 152 a white background.
void CMainDlg::ColourCommand(int id) {
    if (id == ids::kColourDefault) {
        RestoreDefaultColours();
        return;
    }
    const std::optional<ColourCommandInfo> info = ColourCommandFor(id);
    if (!info) {
        return;
    }
    COLORREF colour = 0;
    // A row without a colour is the custom entry, so the dialog supplies it. Cancelling returns
    // before SaveCustColors, which leaves both the stored custom colours and the box as they were.
    if (info->entry->colour) {
        colour = *info->entry->colour;
    } else {
        CustomColours custom = LoadCustColors();
        const std::optional<COLORREF> chosen = m_prompts.ChooseColour(Rgb(0, 0, 0), custom);
        if (!chosen) {
            return;
        }
        SaveCustColors(custom);
        colour = *chosen;
    }
    const int ctrl = g_state.ContextCtrlId;
    if (!IsColouredBox(ctrl)) {
        return;
    }
    ITextBox& box = Box(ctrl);
    if (info->target == ColourTarget::Text) {
        // With nothing selected the colour becomes the box's own: it is applied to the whole box,
        // kept in g_state and saved. With a selection just that text changes, and the stored
        // colour stays as it was.
        if (g_state.ContextSelEmpty) {
            SetBoxColour(box, colour, ColourTarget::Text, true);
            ColourField(g_state, TextColourOf(ctrl)) = colour;
            SaveColour(TextColourOf(ctrl), colour);
        } else {
            SetBoxColour(box, colour, ColourTarget::Text, false);
        }
    } else {
        if (g_state.ContextSelEmpty) {
            box.SetBackground(colour);
            ColourField(g_state, BackColourOf(ctrl)) = colour;
            SaveColour(BackColourOf(ctrl), colour);
        } else {
            SetBoxColour(box, colour, ColourTarget::Background, false);
        }
    }
}

void CMainDlg::RestoreDefaultColours() {
    const PromptResult answer =
        m_prompts.MessageBox(QString::fromUtf16(texts::kRestoreColoursPrompt),
                             QString::fromUtf16(texts::kRestoreColoursCaption),
                             PromptIcon::Question, PromptButtons::YesNo);
    if (answer != PromptResult::Yes) {
        return;
    }
    // The defaults go into g_state first, since both SaveAllColours and the calls that repaint the
    // boxes below read them from there.
    for (int id : {ids::IDC_RECV, ids::IDC_HEX_INPUT, ids::IDC_TEXT_INPUT}) {
        const BoxColours defaults = DefaultBoxColours(id);
        ColourField(g_state, TextColourOf(id)) = defaults.text;
        ColourField(g_state, BackColourOf(id)) = defaults.back;
    }
    SaveAllColours(g_state);
    Box(ids::IDC_HEX_INPUT).SetBackground(g_state.hex_back);
    Box(ids::IDC_RECV).SetBackground(g_state.recv_back);
    Box(ids::IDC_TEXT_INPUT).SetBackground(g_state.ascii_back);
    SetBoxColour(Box(ids::IDC_RECV), g_state.recv_txt, ColourTarget::Text, true);
    SetBoxColour(Box(ids::IDC_HEX_INPUT), g_state.hex_txt, ColourTarget::Text, true);
    SetBoxColour(Box(ids::IDC_TEXT_INPUT), g_state.ascii_txt, ColourTarget::Text, true);
}

void CMainDlg::ClearBoxCommand() {
    const int ctrl = g_state.ContextCtrlId;
    if (ctrl == 0 || !TextBox(ctrl)) {
        return;
    }
    // Holding the middle button widens the command from the clicked box to all three.
    if (MiddleButtonHeld()) {
        ClearAllBoxesCommand();
    } else {
        EmptyBox(Box(ctrl));
    }
}

void CMainDlg::ClearAllBoxesCommand() {
    EmptyBox(Box(ids::IDC_TEXT_INPUT));
    EmptyBox(Box(ids::IDC_RECV));
    EmptyBox(Box(ids::IDC_HEX_INPUT));
}

void CMainDlg::ClearRecvCommand() {
    EmptyBox(Box(ids::IDC_RECV));
}

void CMainDlg::CopyOrCut(bool cut) {
    const int ctrl = g_state.ContextCtrlId;
    if (!TextBox(ctrl)) {
        return;
    }
    ITextBox& box = Box(ctrl);
    // The selection is read afresh from the box and written back to the Context fields, so these
    // describe the range as it was before a cut.
    const TextRange sel = box.GetSel();
    g_state.ContextSelStart = sel.start;
    g_state.ContextSelEnd = sel.end;
    g_state.ContextSelEmpty = sel.start == sel.end;
    // An empty selection means the whole text: 5 to 5 copies everything, 3 to 8 copies that range.
    // The middle button forces the whole text even when a range is selected.
    const bool whole = g_state.ContextSelEmpty || MiddleButtonHeld();
    const QString text = whole ? box.GetText() : box.GetTextRange(sel.start, sel.end);
    PutTextOnClipboard(text);
    if (cut) {
        // ReplaceSel acts on the selection, so a whole cut has to select everything first; a
        // partial cut uses the selection still in place.
        if (whole) {
            box.SetSel(0, -1);
        }
        box.ReplaceSel(QString(), true);
    }
}

void CMainDlg::PasteCommand() {
    const int ctrl = g_state.ContextCtrlId;
    if (!TextBox(ctrl)) {
        return;
    }
    ITextBox& box = Box(ctrl);
    // With the middle button held, the paste replaces the box's content instead of adding to it.
    if (MiddleButtonHeld()) {
        EmptyBox(box);
    }
    box.Paste();
}

void CMainDlg::SelectAllCommand() {
    const int ctrl = g_state.ContextCtrlId;
    if (ctrl != 0 && TextBox(ctrl)) {
        Box(ctrl).SetSel(0, -1);
    }
}

void CMainDlg::ToggleOptionCommand(OptionFlag option, bool refreshTitle) {
    ToggleOption(g_state, option);
    // The title is refreshed after the toggle so that it is built from the new option value.
    if (refreshTitle) {
        UpdateTitle();
    }
}
