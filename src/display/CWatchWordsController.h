#pragma once

#include "persist/WatchWordList.h"

#include <QString>

class CTextBox;
class IDialogHost;
class IPrompts;
struct AppState;

// The receive box's watch words: the stored list on the box, its editor (扩展功能 → 关注词…)
// and the counts on the status line. No words (the default): the box is left as it is. UI
// thread.
class CWatchWordsController {
public:
    CWatchWordsController(IDialogHost& host, IPrompts& prompts, AppState& state);

    // The stored list on the box; words that do not compile are left out.
    void LoadStored();
    // Edits the list; a changed one is stored and put on the box.
    void Edit();
    // The status line's part, each word with its count; empty while no word is set.
    QString StatusText() const;
    const WatchWordList& List() const { return m_list; }

private:
    void Apply();
    CTextBox* Box() const;

    IDialogHost& m_host;
    IPrompts& m_prompts;
    AppState& m_state;
    WatchWordList m_list;
};
