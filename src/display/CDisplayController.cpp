/*
 * Carries out the dialog's display commands: clearing, clipboard, colours, option toggles and the
 * switch of the receive view. RunCommand passes each command to a method; those that act on a
 * single box take it from ContextCtrlId in the shared AppState, which must be set before the
 * command runs. Boxes are reached through the dialog host and questions go through the prompts.
 * Colours set for a whole box and extended options are written to the store as well as to the
 * state, so both stay in step.
 */
#include "display/CDisplayController.h"

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "core/OptionTable.h"
#include "core/UiLanguage.h"
#include "display/AppendToBox.h"
#include "display/Fonts.h"
#include "persist/ExtendedSettings.h"
#include "platform/ui/CClipboard.h"
#include "platform/ui/IPrompts.h"
#include "platform/ui/InputState.h"
#include "res/Texts.h"

namespace {

// Any id but those of the two inputs gives the receive box's colour, so callers have to make sure
// the id is an edit box. BackColourOf works the same way.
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

} // namespace

CDisplayController::CDisplayController(IDialogHost& host, IPrompts& prompts, AppState& state)
    : m_host(host), m_prompts(prompts), m_state(state), m_watchWords(host, prompts, state) {}

void CDisplayController::RunCommand(CommandHandler handler, int notifyCode, int id) {
    (void)notifyCode;
    using H = CommandHandler;
    switch (handler) {
    case H::ClearBox:
        ClearBoxCommand();
        return;
    case H::ClearAllBoxes:
        ClearAllBoxesCommand();
        return;
    case H::ClearRecv:
        ClearRecvCommand();
        return;
    case H::Copy:
        CopyOrCut(false);
        return;
    case H::Cut:
        CopyOrCut(true);
        return;
    case H::Paste:
        PasteCommand();
        return;
    case H::SelectAll:
        SelectAllCommand();
        return;
    case H::Colour:
        ColourCommand(id);
        return;
    case H::ToggleRecvView:
        ToggleRecvView();
        return;
    case H::ExtendedOption:
        ExtendedOptionCommand(id);
        return;
    case H::ToggleDisableTerminalAll:
        ToggleOptionCommand(OptionFlag::DisableTerminalAll, true);
        return;
    case H::ToggleCursorAuto2LastLine:
        ToggleOptionCommand(OptionFlag::CursorAuto2LastLine, true);
        return;
    case H::ToggleAtCmdAddCr:
        ToggleOptionCommand(OptionFlag::ATCmdAddCR, true);
        return;
    case H::ToggleAutoOpenPort1stSend:
        ToggleOptionCommand(OptionFlag::AutoOpenPort1stSend, false);
        return;
    case H::ToggleDirectSendKeyEnable:
        ToggleOptionCommand(OptionFlag::DirectSendKeyEnable, true);
        return;
    case H::ToggleDirectSendKeyShow:
        ToggleOptionCommand(OptionFlag::DirectSendKeyShow, true);
        return;
    case H::ToggleSendReturnKeyCr:
        ToggleOptionCommand(OptionFlag::SendReturnKeyCR, true);
        return;
    case H::ToggleSendReturnKeyLf:
        ToggleOptionCommand(OptionFlag::SendReturnKeyLF, true);
        return;
    // Handlers that have no case here are ignored.
    default:
        return;
    }
}

void CDisplayController::ApplyStoredColours() {
    CharFormat format;
    format.faces = MonospaceFaces();
    // 190 twips are 9.5 points; SetBoxColour uses the same height, so recolouring does not change
    // the size of the text.
    format.heightTwips = 190;
    const struct {
        int id;
        COLORREF text;
        COLORREF back;
    } boxes[] = {{ids::IDC_RECV, m_state.recv_txt, m_state.recv_back},
                 {ids::IDC_HEX_INPUT, m_state.hex_txt, m_state.hex_back},
                 {ids::IDC_TEXT_INPUT, m_state.ascii_txt, m_state.ascii_back}};
    for (const auto& b : boxes) {
        ITextBox& box = m_host.Box(b.id);
        format.textColour = b.text;
        // The text already there is formatted through a selection of everything, then the default
        // format is set for text still to come. A selection the user had made is lost.
        box.SetSel(0, -1);
        box.SetCharFormat(format, FormatScope::Selection);
        box.SetSel(-1, -1);
        box.SetCharFormat(format, FormatScope::Default);
    }
    m_host.Box(ids::IDC_HEX_INPUT).SetBackground(m_state.hex_back);
    m_host.Box(ids::IDC_RECV).SetBackground(m_state.recv_back);
    m_host.Box(ids::IDC_TEXT_INPUT).SetBackground(m_state.ascii_back);
}

void CDisplayController::SetBoxColour(ITextBox& box, COLORREF colour, ColourTarget which,
                                      bool wholeBox) {
    CharFormat format;
    format.faces = MonospaceFaces();
    format.heightTwips = 190;
    if (which == ColourTarget::Text) {
        format.textColour = colour;
    } else {
        format.backColour = colour;
    }
    // For the whole box, existing text and the default for later text both change. Otherwise just
    // the selected characters do, and the selection is kept.
    if (wholeBox) {
        box.SetSel(0, -1);
        box.SetCharFormat(format, FormatScope::Selection);
        box.SetSel(-1, -1);
        box.SetCharFormat(format, FormatScope::Default);
    } else {
        box.SetCharFormat(format, FormatScope::Selection);
    }
}

void CDisplayController::ExtendedOptionCommand(int id) {
    // The receive thread and the senders read the options as they go; the store follows.
    ExtendedEffect effect = ApplyExtendedCommand(id, m_state);
    if (effect == ExtendedEffect::EditList && id == ids::kExtWatchWords) {
        m_watchWords.Edit();
        return;
    }
    if (effect == ExtendedEffect::AskNumber) {
        const OptionRow* row = FindOptionRow(id);
        const int value = OptionValue(*row, m_state.Extended);
        const std::optional<int> chosen = m_prompts.AskNumber(
            {QString::fromUtf16(texts::kMenuExtended), QString::fromUtf16(row->label).arg(value),
             value, row->min, row->max});
        // SetOptionValue runs only for a value that was confirmed and differs from the old one.
        // When the prompt is cancelled, the value is the same or it is refused, nothing is stored.
        if (!chosen || *chosen == value || !SetOptionValue(*row, m_state.Extended, *chosen)) {
            return;
        }
        // From here the number is treated like an option that ApplyExtendedCommand changed itself,
        // so the save below covers both.
        effect = ExtendedEffect::Stored;
    }
    if (effect == ExtendedEffect::Stored) {
        SaveExtendedCommand(id, m_state);
    }
    if (effect == ExtendedEffect::Language) {
        SaveExtendedCommand(id, m_state);
        // The switch comes before the host is told, so the texts it reads in OnLanguageChanged are
        // in the new language.
        SetUiLanguage(LanguageFor(m_state.Extended.Language));
        m_host.OnLanguageChanged();
    }
}

void CDisplayController::ColourCommand(int id) {
    // Restoring acts on all three boxes, so it is handled before the context box matters.
    if (id == ids::kColourDefault) {
        RestoreDefaultColours();
        return;
    }
    const std::optional<ColourCommandInfo> info = ColourCommandFor(id);
    if (!info) {
        return;
    }
    COLORREF colour = 0;
    // An entry with a colour of its own is used directly; one without asks the user, starting from
    // black.
    if (info->entry->colour) {
        colour = *info->entry->colour;
    } else {
        CustomColours custom = LoadCustColors();
        const std::optional<COLORREF> chosen = m_prompts.ChooseColour(Rgb(0, 0, 0), custom);
        if (!chosen) {
            return;
        }
        // The custom colours are stored only once a colour has been chosen; cancelling leaves the
        // stored ones as they were.
        SaveCustColors(custom);
        colour = *chosen;
    }
    const int ctrl = m_state.ContextCtrlId;
    if (!ids::IsEditBoxId(ctrl)) {
        return;
    }
    ITextBox& box = m_host.Box(ctrl);
    if (info->target == ColourTarget::Text) {
        // Without a selection the colour becomes the box's own: it is shown, kept in the state and
        // stored. With one, it only formats the selected characters and is not remembered, so it
        // does not come back through ApplyStoredColours.
        if (m_state.ContextSelEmpty) {
            SetBoxColour(box, colour, ColourTarget::Text, true);
            ColourField(m_state, TextColourOf(ctrl)) = colour;
            SaveColour(TextColourOf(ctrl), colour);
        } else {
            SetBoxColour(box, colour, ColourTarget::Text, false);
        }
    } else {
        if (m_state.ContextSelEmpty) {
            // The box's own background is set here, not the format of its characters as for a
            // selection.
            box.SetBackground(colour);
            ColourField(m_state, BackColourOf(ctrl)) = colour;
            SaveColour(BackColourOf(ctrl), colour);
        } else {
            SetBoxColour(box, colour, ColourTarget::Background, false);
        }
    }
}

void CDisplayController::RestoreDefaultColours() {
    const PromptResult answer =
        m_prompts.MessageBox(QString::fromUtf16(texts::kRestoreColoursPrompt),
                             QString::fromUtf16(texts::kRestoreColoursCaption),
                             PromptIcon::Question, PromptButtons::YesNo);
    if (answer != PromptResult::Yes) {
        return;
    }
    for (int id : {ids::IDC_RECV, ids::IDC_HEX_INPUT, ids::IDC_TEXT_INPUT}) {
        const BoxColours defaults = DefaultBoxColours(id);
        ColourField(m_state, TextColourOf(id)) = defaults.text;
        ColourField(m_state, BackColourOf(id)) = defaults.back;
    }
    // State and store are brought up to date first; the boxes are then painted from the state.
    SaveAllColours(m_state);
    m_host.Box(ids::IDC_HEX_INPUT).SetBackground(m_state.hex_back);
    m_host.Box(ids::IDC_RECV).SetBackground(m_state.recv_back);
    m_host.Box(ids::IDC_TEXT_INPUT).SetBackground(m_state.ascii_back);
    // Recolouring the whole text also replaces text colours that had been given to single
    // selections.
    SetBoxColour(m_host.Box(ids::IDC_RECV), m_state.recv_txt, ColourTarget::Text, true);
    SetBoxColour(m_host.Box(ids::IDC_HEX_INPUT), m_state.hex_txt, ColourTarget::Text, true);
    SetBoxColour(m_host.Box(ids::IDC_TEXT_INPUT), m_state.ascii_txt, ColourTarget::Text, true);
}

void CDisplayController::ClearBoxCommand() {
    const int ctrl = m_state.ContextCtrlId;
    if (ctrl == 0 || !ids::IsTextBoxId(ctrl)) {
        return;
    }
    // Holding the middle button while the command runs widens it from the context box to all
    // three.
    if (MiddleButtonHeld()) {
        ClearAllBoxesCommand();
    } else {
        Empty(ctrl);
    }
}

void CDisplayController::ClearAllBoxesCommand() {
    Empty(ids::IDC_TEXT_INPUT);
    Empty(ids::IDC_RECV);
    Empty(ids::IDC_HEX_INPUT);
}

void CDisplayController::ClearRecvCommand() {
    Empty(ids::IDC_RECV);
    // The host hears of this after the box is empty, whereas OnBoxEmptying in Empty comes before.
    m_host.OnReceiveCleared();
}

void CDisplayController::Empty(int controlId) {
    if (controlId == ids::IDC_RECV) {
        m_state.Counters.Reset(); // the counters count what the cleared box showed
        // Goes up with each clearing of the receive box made here, so code that noted an earlier
        // value can tell that a clearing came in between.
        m_state.RecvClearSeq.fetch_add(1);
    }
    // Must come before the box is emptied: at this point the host still finds the old content in
    // it.
    m_host.OnBoxEmptying(controlId);
    m_host.Box(controlId).Empty(true);
}

void CDisplayController::CopyOrCut(bool cut) {
    const int ctrl = m_state.ContextCtrlId;
    if (!ids::IsTextBoxId(ctrl)) {
        return;
    }
    ITextBox& box = m_host.Box(ctrl);
    const TextRange sel = box.GetSel();
    // The selection is read from the box again, so the state holds it as it is now and not as it
    // was when the menu opened.
    m_state.ContextSelStart = sel.start;
    m_state.ContextSelEnd = sel.end;
    m_state.ContextSelEmpty = sel.start == sel.end;
    // With nothing selected, or with the middle button held, the command takes the whole content.
    const bool whole = m_state.ContextSelEmpty || MiddleButtonHeld();
    const TextRange64 range = whole ? TextRange64{0, box.GetTextLength64()} : box.GetSel64();
    std::unique_ptr<ITextSource> source = box.ReadText(range.start, range.end);
    // A cut never goes this way: its text is about to leave the box, so it has to be read out
    // before the deletion.
    if (!cut && source->Length() <= kClipboardCopyLimit && source->Copy()) {
        // Made when pasted: a large copy returns at once and builds nothing meanwhile.
        PutTextSourceOnClipboard(std::move(source));
        return;
    }
    std::optional<QString> text = ReadTextForCopy(*source);
    if (!text) {
        // Refused whole, never cut short: the text stays where it is.
        ReportCopyRefused(source->Length());
        return;
    }
    text->replace(u'\r', u'\n'); // LF line ends, as the box's own copy puts them
    PutTextOnClipboard(*text);
    if (cut) {
        // ReplaceSel deletes the selection, so a cut of everything has to select it all first;
        // otherwise the user's own selection is what goes.
        if (whole) {
            m_host.OnBoxEmptying(ctrl);
            box.SetSel(0, -1);
        }
        box.ReplaceSel(QString(), true);
    }
}

void CDisplayController::ReportCopyRefused(std::int64_t characters) {
    // The notice goes to the receive box, whichever box the copy was made from.
    AppendFormatToBox(m_host.Box(ids::IDC_RECV),
                      QString::fromUtf16(texts::kCopyTooLarge).arg(characters));
}

void CDisplayController::PasteCommand() {
    const int ctrl = m_state.ContextCtrlId;
    if (!ids::IsTextBoxId(ctrl)) {
        return;
    }
    ITextBox& box = m_host.Box(ctrl);
    // With the middle button held the paste replaces the content instead of adding to it.
    if (MiddleButtonHeld()) {
        Empty(ctrl);
    }
    box.Paste();
}

void CDisplayController::SelectAllCommand() {
    const int ctrl = m_state.ContextCtrlId;
    if (ctrl != 0 && ids::IsTextBoxId(ctrl)) {
        m_host.Box(ctrl).SetSel(0, -1);
    }
}

void CDisplayController::ToggleOptionCommand(OptionFlag option, bool refreshTitle) {
    ToggleOption(m_state, option);
    // Each toggle in RunCommand except AutoOpenPort1stSend asks for the title to be updated. The
    // option is flipped first, so the title is built from the new value.
    if (refreshTitle) {
        m_host.UpdateTitle();
    }
}

void CDisplayController::ToggleRecvView() {
    m_state.RecvHexView = !m_state.RecvHexView;
    // Comes after the flip, so the dialog is refreshed with the new view already set.
    m_host.RefreshDialog();
}
