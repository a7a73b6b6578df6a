// The dialog's persistence commands: the settings load and save, the snippet archive, text
// files, dropped files and links.
#include "app/CMainDlg.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "persist/ArchiveSlots.h"
#include "persist/DroppedFile.h"
#include "persist/LinkUrl.h"
#include "persist/SettingsTable.h"
#include "persist/TextFile.h"
#include "platform/ui/IPrompts.h"
#include "platform/ui/InputState.h"
#include "res/Texts.h"

#include <QDesktopServices>
#include <QUrl>

// LoadSettings fills the global state and the two names of the loaded file; the callback is its
// way to have the window title brought up to date.
void CMainDlg::LoadStoredSettings() {
    LoadSettings(g_state, m_loadedFile.path, m_loadedFile.title, [this] { UpdateTitle(); });
}

// The leading :: picks the free function; a plain SaveSetting would find this member and not the
// table's function.
void CMainDlg::SaveSetting() {
    ::SaveSetting(static_cast<SaveItem>(m_saveItem), g_state, m_loadedFile.path,
                  m_loadedFile.title);
}

namespace {

// The boxes that snippet and text commands work on. For another context id SlotCommand returns at
// once, while the save and load of text pass a null box on.
bool IsSnippetBox(int id) {
    return id == ids::IDC_RECV || id == ids::IDC_TEXT_INPUT || id == ids::IDC_HEX_INPUT;
}

std::vector<FileFilterEntry> ArchiveFilters() {
    return {{QString::fromUtf16(texts::kArchiveFileFilter), QStringLiteral("*.mosk")},
            {QString::fromUtf16(texts::kAllFilesFilter), QStringLiteral("*.*")}};
}

std::vector<FileFilterEntry> TextFilters() {
    return {{QString::fromUtf16(texts::kTextFileFilter), QStringLiteral("*.txt")},
            {QString::fromUtf16(texts::kAllFilesFilter), QStringLiteral("*.*")}};
}

} // namespace

// Returns true for the six commands handled here, whatever their outcome, so true does not mean
// that a file was written or read. Every other handler goes on to DispatchUtilityCommand, whose
// answer is returned.
bool CMainDlg::DispatchPersistCommand(CommandHandler handler, int notifyCode, int id) {
    using enum CommandHandler;
    switch (handler) {
    case Slot:
        SlotCommand(id);
        return true;
    case ArchiveExport:
        ExportArchive();
        return true;
    case ArchiveImport:
        ImportArchive();
        return true;
    case ArchiveClear:
        ClearArchiveCommand();
        return true;
    case SaveText:
        SaveTextCommand();
        return true;
    case LoadText:
        LoadTextCommand();
        return true;
    default:
        return DispatchUtilityCommand(handler, notifyCode, id);
    }
}

void CMainDlg::SlotCommand(int id) {
    const int ctrl = g_state.ContextCtrlId;
    if (!IsSnippetBox(ctrl)) {
        return;
    }
    ArchiveSlotKeys keys;
    // The middle button stands for both keys together: Shift alone sets titleMode, Ctrl alone sets
    // clearFirst, the middle button sets the two.
    const bool middle = Input().IsButtonDown(InputButton::Middle);
    keys.titleMode = Input().IsKeyDown(InputKey::Shift) || middle;
    keys.clearFirst = Input().IsKeyDown(InputKey::Ctrl) || middle;
    // Slot numbers count from zero at kSlotFirst, so the id kSlotFirst + 2 becomes slot 2. The
    // command asks its questions through the callback, which picks the title or the content
    // wording; any answer other than Yes counts as a refusal.
    RunArchiveSlotCommand(
        g_archiveKey, &Box(ctrl), id - ids::kSlotFirst, keys, [this](ArchiveQuestion question) {
            const bool title = question == ArchiveQuestion::UpdateTitle;
            return m_prompts.MessageBox(QString::fromUtf16(title ? texts::kArchiveTitleQuestion
                                                                 : texts::kArchiveContentQuestion),
                                        QString::fromUtf16(title ? texts::kArchiveTitleCaption
                                                                 : texts::kArchiveContentCaption),
                                        PromptIcon::Question,
                                        PromptButtons::YesNo) == PromptResult::Yes;
        });
}

// Opens the dialog on m_textFilePath, which the text and archive dialogs share, so a caller that
// wants a certain starting name must set that member first. A cancelled dialog or an empty choice
// leaves the member as the caller set it.
std::optional<QString> CMainDlg::AskTextFilePath(FileDialogRequest request, bool save,
                                                 bool archive) {
    request.initialPath = m_textFilePath;
    const std::optional<QString> chosen =
        save ? m_prompts.SaveFile(request) : m_prompts.OpenFile(request);
    if (chosen && !chosen->isEmpty()) {
        // The archive extension is applied to the remembered name only; the caller gets the path
        // just as it was chosen.
        m_textFilePath = archive ? WithArchiveExtension(*chosen) : *chosen;
    }
    return chosen;
}

// The path is asked for through a callback, so the dialog opens only if ExportArchiveCommand calls
// for it. It is handed m_archiveExportOpen by name, apart from the flags for import and text
// files.
void CMainDlg::ExportArchive() {
    ExportArchiveCommand(g_archiveKey, m_archiveExportOpen, [this]() -> std::optional<QString> {
        FileDialogRequest request;
        request.filters = ArchiveFilters();
        // Cleared inside the callback, just before the dialog reads it, so an export does not
        // start on the name that an earlier dialog left.
        m_textFilePath.clear();
        return AskTextFilePath(request, true, true);
    });
}

// Unlike export, this leaves the shared name alone: after a text was saved under some path, the
// import dialog starts on that same path.
void CMainDlg::ImportArchive() {
    ImportArchiveCommand(g_archiveKey, m_archiveImportOpen, [this]() -> std::optional<QString> {
        FileDialogRequest request;
        request.filters = ArchiveFilters();
        request.showHidden = true;
        return AskTextFilePath(request, false, true);
    });
}

// Anything but Yes, closing the question included, leaves the archive as it is.
void CMainDlg::ClearArchiveCommand() {
    if (m_prompts.MessageBox(QString::fromUtf16(texts::kArchiveClearQuestion),
                             QString::fromUtf16(texts::kArchiveClearCaption), PromptIcon::Question,
                             PromptButtons::YesNo) == PromptResult::Yes) {
        ClearArchive(g_archiveKey);
    }
}

void CMainDlg::SaveTextCommand() {
    const int ctrl = g_state.ContextCtrlId;
    ITextBox* box = IsSnippetBox(ctrl) ? &Box(ctrl) : nullptr;
    // Saving and loading text share m_textDialogOpen, so the two commands see each other's running
    // mark as well as their own.
    const std::optional<ReplaceResult> result =
        ::SaveTextCommand(m_textDialogOpen, box, [this]() -> std::optional<QString> {
            FileDialogRequest request;
            request.title = QString::fromUtf16(texts::kSaveTextDialogTitle);
            request.filters = TextFilters();
            request.defaultSuffix = QStringLiteral("txt");
            request.overwritePrompt = true;
            request.showHidden = true;
            // The proposed name replaces the last used path each time, so a save does not start on
            // the file saved or loaded before.
            m_textFilePath = QString::fromUtf16(texts::kSaveTextDefaultName);
            return AskTextFilePath(request, true, false);
        });
    // An empty optional compares unequal to WriteFailed, so a command that gives no result shows
    // no message.
    if (result == ReplaceResult::WriteFailed) {
        m_prompts.MessageBox(QString::fromUtf16(texts::kWriteErrorText),
                             QString::fromUtf16(texts::kWriteErrorCaption), PromptIcon::Information,
                             PromptButtons::Ok);
    }
}

void CMainDlg::LoadTextCommand() {
    const int ctrl = g_state.ContextCtrlId;
    ITextBox* box = IsSnippetBox(ctrl) ? &Box(ctrl) : nullptr;
    const std::optional<TextLoadStatus> result =
        ::LoadTextCommand(m_textDialogOpen, box, [this]() -> std::optional<QString> {
            FileDialogRequest request;
            request.title = QString::fromUtf16(texts::kOpenTextDialogTitle);
            request.filters = TextFilters();
            request.defaultSuffix = QStringLiteral("txt");
            request.showHidden = true;
            m_textFilePath.clear();
            return AskTextFilePath(request, false, false);
        });
    // Only OpenFailed is reported; an empty result or another status, such as NotOpened, passes
    // without a message.
    if (result == TextLoadStatus::OpenFailed) {
        m_prompts.MessageBox(QString::fromUtf16(texts::kOpenErrorText),
                             QString::fromUtf16(texts::kOpenErrorCaption), PromptIcon::Information,
                             PromptButtons::Ok);
    }
}

// Drops are ignored while a file is being sent. The empty check must come before first(), which
// needs at least one element.
void CMainDlg::OnFilesDropped(const QStringList& paths) {
    if (paths.isEmpty() || g_state.FileSendBusy) {
        return;
    }
    // Only the first of several dropped paths counts; with three files dropped, the other two are
    // ignored. When ChooseDroppedPath gives nothing, the loaded file stays as it was.
    const std::optional<LoadedFileChoice> choice = ChooseDroppedPath(paths.first());
    if (choice) {
        LoadChosenFile(*choice);
    }
}

// The text goes to the desktop's handler only in the form SafeLinkUrl returns; when it returns
// nothing, the click has no effect.
void CMainDlg::OnLinkClicked(const QString& linkText) {
    if (const std::optional<QUrl> url = SafeLinkUrl(linkText)) {
        QDesktopServices::openUrl(*url);
    }
}
