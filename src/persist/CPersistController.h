#pragma once

#include "core/CommandMap.h"
#include "persist/CBoxTextLoad.h"
#include "persist/CBoxTextSave.h"

#include "persist/TextFile.h"

#include <QString>
#include <optional>

class IDialogHost;
class IPrompts;
struct AppState;
struct FileDialogRequest;

// What is kept: the stored settings at start-up, the snippet archive and its slots, text
// files of a box with the file name their dialogs share, the uninstall, and received links.
// UI thread.
class CPersistController : public ICommandTarget {
public:
    CPersistController(IDialogHost& host, IPrompts& prompts, AppState& state);

    void RunCommand(CommandHandler handler, int notifyCode, int id) override;

    // Reads the stored settings into the state and the stored loaded-file names.
    void LoadStoredSettings(QString& loadedFilePath, QString& loadedFileTitle);
    void SlotCommand(int id);
    void ExportArchive();
    void ImportArchive();
    void ClearArchiveCommand();
    void SaveTextCommand();
    void LoadTextCommand();
    // F9: asks, then deletes the stored settings and stores nothing more in this run.
    void UninstallCommand();
    void OnLinkClicked(const QString& linkText);
    // Ends a text load into the box (0: whatever box it loads into); the rest of the file is
    // not loaded and no message is shown.
    void StopTextLoad(int controlId);
    bool IsTextLoadRunning() const { return m_textLoad.IsRunning(); }
    bool IsTextSaveRunning() const { return m_textSave.IsRunning(); }

private:
    // Shows a text or archive file dialog on the shared file name and keeps the choice there
    // (an archive path with its extension rule applied).
    void ReportTextLoad(std::optional<TextLoadStatus> status);
    void ReportTextSave(ReplaceResult result);
    std::optional<QString> AskTextFilePath(FileDialogRequest request, bool save, bool archive);

    IDialogHost& m_host;
    IPrompts& m_prompts;
    AppState& m_state;
    // Re-entry guards of the file dialogs.
    bool m_archiveExportOpen = false;
    bool m_archiveImportOpen = false;
    bool m_textDialogOpen = false;
    // The file name shared by the text and archive dialogs: save proposes a name, load and
    // export start empty, import starts on whatever the last of them left here.
    QString m_textFilePath;
    // A large file's load, running beside the event loop; m_textDialogOpen stays set while
    // it runs, so neither a second load nor a save starts meanwhile.
    CBoxTextLoad m_textLoad;
    // A save, written on a thread of its own as it reads the box; m_textDialogOpen stays set
    // while it runs.
    CBoxTextSave m_textSave;
};
