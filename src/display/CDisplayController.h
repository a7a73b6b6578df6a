#pragma once

#include <cstdint>

#include "core/CommandMap.h"
#include "display/CWatchWordsController.h"
#include "display/ColourTable.h"
#include "persist/SettingsTable.h"

class IDialogHost;
class IPrompts;
class ITextBox;
struct AppState;

// The boxes' look and edit commands: colours, clear, copy, cut, paste, select all, the 0/1
// options and the receive view. UI thread.
class CDisplayController : public ICommandTarget {
public:
    CDisplayController(IDialogHost& host, IPrompts& prompts, AppState& state);

    void RunCommand(CommandHandler handler, int notifyCode, int id) override;

    // The stored colours on the three edit boxes, as text and default format and background.
    void ApplyStoredColours();
    void SetBoxColour(ITextBox& box, COLORREF colour, ColourTarget which, bool wholeBox);
    void ColourCommand(int id);
    // A row of the option table: chosen (a Number asked for), then stored.
    void ExtendedOptionCommand(int id);
    void RestoreDefaultColours();
    void ClearBoxCommand();
    void ClearAllBoxesCommand();
    void ClearRecvCommand();
    // A copy longer than the clipboard takes is refused with a line in the receive box
    // offering the save; a refused cut removes nothing.
    void CopyOrCut(bool cut);
    // The line saying a copy of this many characters was refused (also for a box's own Ctrl+C).
    void ReportCopyRefused(std::int64_t characters);
    void PasteCommand();
    void SelectAllCommand();
    void ToggleOptionCommand(OptionFlag option, bool refreshTitle);
    void ToggleRecvView();
    CWatchWordsController& WatchWords() { return m_watchWords; }

private:
    // Empties the box as the edit commands do (select all, replace by nothing, undoable).
    void Empty(int controlId);
    IDialogHost& m_host;
    IPrompts& m_prompts;
    AppState& m_state;
    CWatchWordsController m_watchWords;
};
