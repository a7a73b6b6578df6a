#pragma once

#include "core/CommandMap.h"
#include "send/FileSend.h"

#include <QStringList>

class CSerialPort;
class IDialogHost;
class IPrompts;
struct AppState;

// The sends: text, hex, selection and file, the delay modes, and the loaded file with the
// guard of its dialog; a file dropped on a box becomes the loaded file. UI thread.
class CSendController : public ICommandTarget {
public:
    CSendController(IDialogHost& host, IPrompts& prompts, AppState& state, CSerialPort& port);

    void RunCommand(CommandHandler handler, int notifyCode, int id) override;

    void LoadFileCommand();
    void SendFileCommand();
    void OnFilesDropped(const QStringList& paths);
    // Puts the send history's next older (or newer) text into the text box.
    void RecallHistory(bool older);
    // The stored send history, at start-up.
    void LoadStoredHistory();
    // The loaded file from the stored names (set by the settings load), reported in the
    // receive box when it is there.
    void RestoreStoredFile();

    const LoadedFile& Loaded() const { return m_loadedFile; }
    // The stored names fill these at start-up.
    LoadedFile& StoredFile() { return m_loadedFile; }

private:
    void LoadChosenFile(const LoadedFileChoice& choice);
    void SendText();
    void HistoryCommand(int id);
    void ShowInTextBox(const QString& text);

    IDialogHost& m_host;
    IPrompts& m_prompts;
    AppState& m_state;
    CSerialPort& m_port;
    LoadedFile m_loadedFile;
    // Re-entry guard of the file dialog.
    bool m_loadFileDialogOpen = false;
};
