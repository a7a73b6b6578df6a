/*
 * Carries out the commands for snippet slots, archive files and box text, asking through m_prompts
 * and leaving the work itself to the archive and text file functions. RunCommand picks the method,
 * and the box commands take their target from ContextCtrlId when they start. The file dialogs go
 * through AskTextFilePath and share m_textFilePath, which a command clears, presets or leaves
 * alone before asking. A text save or load that outlives its command keeps m_textDialogOpen set
 * until its end handler or StopTextLoad clears it.
 */
#include "persist/CPersistController.h"

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "persist/ArchiveSlots.h"
#include "persist/ExtendedSettings.h"
#include "persist/LinkUrl.h"
#include "persist/SettingsTable.h"
#include "persist/TextFile.h"
#include "platform/ui/IPrompts.h"
#include "platform/ui/InputState.h"
#include "res/Texts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

namespace {

std::vector<FileFilterEntry> ArchiveFilters() {
    return {{QString::fromUtf16(texts::kArchiveFileFilter), QStringLiteral("*.mosk")},
            {QString::fromUtf16(texts::kAllFilesFilter), QStringLiteral("*.*")}};
}

std::vector<FileFilterEntry> TextFilters() {
    return {{QString::fromUtf16(texts::kTextFileFilter), QStringLiteral("*.txt")},
            {QString::fromUtf16(texts::kAllFilesFilter), QStringLiteral("*.*")}};
}

} // namespace

CPersistController::CPersistController(IDialogHost& host, IPrompts& prompts, AppState& state)
    : m_host(host), m_prompts(prompts), m_state(state), m_textLoad(host, state) {}

// Only the slot commands need id, because one handler serves all of them; a handler without a case
// here is ignored.
void CPersistController::RunCommand(CommandHandler handler, int notifyCode, int id) {
    (void)notifyCode;
    using H = CommandHandler;
    switch (handler) {
    case H::Slot:
        SlotCommand(id);
        return;
    case H::ArchiveExport:
        ExportArchive();
        return;
    case H::ArchiveImport:
        ImportArchive();
        return;
    case H::ArchiveClear:
        ClearArchiveCommand();
        return;
    case H::SaveText:
        SaveTextCommand();
        return;
    case H::LoadText:
        LoadTextCommand();
        return;
    default:
        return;
    }
}

void CPersistController::LoadStoredSettings(QString& loadedFilePath, QString& loadedFileTitle) {
    LoadSettings(m_state, loadedFilePath, loadedFileTitle, [this] { m_host.UpdateTitle(); });
    // Works on the state that LoadSettings has just filled, so it has to come second.
    SettleExtendedSettings(m_state);
}

void CPersistController::SlotCommand(int id) {
    const int ctrl = m_state.ContextCtrlId;
    if (!ids::IsEditBoxId(ctrl)) {
        return;
    }
    ArchiveSlotKeys keys;
    // The middle button sets both flags: with a selection it stores a title, without one it clears
    // the box and recalls the content.
    const bool middle = Input().IsButtonDown(InputButton::Middle);
    keys.titleMode = Input().IsKeyDown(InputKey::Shift) || middle;
    keys.clearFirst = Input().IsKeyDown(InputKey::Ctrl) || middle;
    if (keys.clearFirst) {
        // A recall (nothing selected) empties the box first.
        const TextRange sel = m_host.Box(ctrl).GetSel();
        // True when nothing is selected: a caret at 5 gives 5 - 5 + 1 = 1, while a selection from
        // 5 to 6 gives 2. With a selection the command stores text and does not empty the box, so
        // a running load may go on.
        if (sel.end - sel.start + 1 <= 1) {
            StopTextLoad(ctrl);
        }
    }
    // The slot number is the distance from the first slot command, so that command gives slot 0.
    // The callback returns true for Yes alone; any other way of closing the question declines the
    // store.
    RunArchiveSlotCommand(g_archiveKey, &m_host.Box(ctrl), id - ids::kSlotFirst, keys,
                          [this](ArchiveQuestion question) {
                              const bool title = question == ArchiveQuestion::UpdateTitle;
                              return m_prompts.MessageBox(
                                         QString::fromUtf16(title ? texts::kArchiveTitleQuestion
                                                                  : texts::kArchiveContentQuestion),
                                         QString::fromUtf16(title ? texts::kArchiveTitleCaption
                                                                  : texts::kArchiveContentCaption),
                                         PromptIcon::Question,
                                         PromptButtons::YesNo) == PromptResult::Yes;
                          });
}

// Opens the dialog on m_textFilePath and keeps a non-empty choice there; on cancel the name stays
// as the caller set it. The return value is the path exactly as chosen: for an archive, "notes" is
// remembered as "notes.mosk" but returned as "notes", and the archive commands apply the extension
// rule to it themselves.
std::optional<QString> CPersistController::AskTextFilePath(FileDialogRequest request, bool save,
                                                           bool archive) {
    request.initialPath = m_textFilePath;
    const std::optional<QString> chosen =
        save ? m_prompts.SaveFile(request) : m_prompts.OpenFile(request);
    if (chosen && !chosen->isEmpty()) {
        m_textFilePath = archive ? WithArchiveExtension(*chosen) : *chosen;
    }
    return chosen;
}

void CPersistController::ExportArchive() {
    ExportArchiveCommand(g_archiveKey, m_archiveExportOpen, [this]() -> std::optional<QString> {
        FileDialogRequest request;
        request.filters = ArchiveFilters();
        // Cleared inside the callback, which does not run while another export dialog is open, so
        // a refused command leaves the shared name alone.
        m_textFilePath.clear();
        return AskTextFilePath(request, true, true);
    });
}

void CPersistController::ImportArchive() {
    // The outcome is not used: an archive that cannot be read ends the command without a message
    // from here.
    ImportArchiveCommand(g_archiveKey, m_archiveImportOpen, [this]() -> std::optional<QString> {
        FileDialogRequest request;
        request.filters = ArchiveFilters();
        request.showHidden = true;
        return AskTextFilePath(request, false, true);
    });
}

void CPersistController::ClearArchiveCommand() {
    if (m_prompts.MessageBox(QString::fromUtf16(texts::kArchiveClearQuestion),
                             QString::fromUtf16(texts::kArchiveClearCaption), PromptIcon::Question,
                             PromptButtons::YesNo) == PromptResult::Yes) {
        ClearArchive(g_archiveKey);
    }
}

void CPersistController::SaveTextCommand() {
    const int ctrl = m_state.ContextCtrlId;
    ITextBox* box = ids::IsEditBoxId(ctrl) ? &m_host.Box(ctrl) : nullptr;
    // Read once, before the dialog opens, so the dialog's title and the layout written agree even
    // if the setting changes while the dialog is up.
    const bool utf8 = m_state.Extended.SaveTextUtf8;
    const std::optional<ReplaceResult> result = SaveBoxToTextFile(
        m_textDialogOpen, box,
        [this, utf8]() -> std::optional<QString> {
            FileDialogRequest request;
            request.title = QString::fromUtf16(utf8 ? texts::kExtSaveTextUtf8Title
                                                    : texts::kSaveTextDialogTitle);
            request.filters = TextFilters();
            request.defaultSuffix = QStringLiteral("txt");
            request.overwritePrompt = true;
            request.showHidden = true;
            m_textFilePath = QString::fromUtf16(texts::kSaveTextDefaultName);
            return AskTextFilePath(request, true, false);
        },
        utf8 ? TextSaveLayout::Utf8Lf : TextSaveLayout::Unicode,
        [this](const QString& path, std::unique_ptr<ITextSource>& source, TextSaveLayout layout) {
            return m_textSave.Start(path, std::move(source), layout, [this](ReplaceResult r) {
                // The guard drops before the report, so it does not stay set while a message box
                // waits for its answer.
                m_textDialogOpen = false;
                ReportTextSave(r);
            });
        });
    // A result here belongs to a save that is already over. A save handed to m_textSave reports
    // through its own end handler instead.
    if (result) {
        ReportTextSave(*result);
    }
}

void CPersistController::ReportTextSave(ReplaceResult result) {
    if (result == ReplaceResult::WriteFailed) {
        m_prompts.MessageBox(QString::fromUtf16(texts::kWriteErrorText),
                             QString::fromUtf16(texts::kWriteErrorCaption), PromptIcon::Information,
                             PromptButtons::Ok);
    }
}

void CPersistController::LoadTextCommand() {
    // Outside the edit boxes ctrl is 0 and box is null; a load started on m_textLoad then runs to
    // its end with its text going nowhere. The number is copied into loadLater, so a later context
    // menu on another box cannot redirect the load.
    const int ctrl = ids::IsEditBoxId(m_state.ContextCtrlId) ? m_state.ContextCtrlId : 0;
    ITextBox* box = ctrl != 0 ? &m_host.Box(ctrl) : nullptr;
    const auto choose = [this]() -> std::optional<QString> {
        FileDialogRequest request;
        request.title = QString::fromUtf16(texts::kOpenTextDialogTitle);
        request.filters = TextFilters();
        request.defaultSuffix = QStringLiteral("txt");
        request.showHidden = true;
        m_textFilePath.clear();
        return AskTextFilePath(request, false, false);
    };
    // A large file loads beside the event loop; the command ends when that load ends.
    const auto loadLater = [this, ctrl](const QString& path) {
        return m_textLoad.Start(path, ctrl, [this](TextLoadStatus status) {
            m_textDialogOpen = false;
            ReportTextLoad(status);
        });
    };
    ReportTextLoad(LoadTextFileIntoBox(m_textDialogOpen, box, choose, loadLater));
}

void CPersistController::ReportTextLoad(std::optional<TextLoadStatus> status) {
    // An empty status compares unequal to OpenFailed, so it shows nothing, like every other
    // outcome.
    if (status == TextLoadStatus::OpenFailed) {
        m_prompts.MessageBox(QString::fromUtf16(texts::kOpenErrorText),
                             QString::fromUtf16(texts::kOpenErrorCaption), PromptIcon::Information,
                             PromptButtons::Ok);
    }
}

// CBoxTextLoad::Stop does not call the end handler, so the guard that handler would have cleared
// is cleared here; left set, it would block later text saves and loads. The IsRunning test matters
// for the same flag: Target keeps its number after a load has ended, and without the test a call
// could clear the guard of an open dialog or a running save.
void CPersistController::StopTextLoad(int controlId) {
    if (m_textLoad.IsRunning() && (controlId == 0 || controlId == m_textLoad.Target())) {
        m_textLoad.Stop();
        m_textDialogOpen = false;
    }
}

void CPersistController::OnLinkClicked(const QString& linkText) {
    // Text for which SafeLinkUrl gives no URL is dropped without a message.
    if (const std::optional<QUrl> url = SafeLinkUrl(linkText)) {
        QDesktopServices::openUrl(*url);
    }
}

void CPersistController::UninstallCommand() {
    const PromptResult answer = m_prompts.MessageBox(QString::fromUtf16(texts::kUninstallQuestion),
                                                     QString::fromUtf16(texts::kUninstallCaption),
                                                     PromptIcon::Question, PromptButtons::YesNo);
    // Uninstall runs only after Yes, and the beep tells that it returned true; a refusal and a
    // failure both stay silent.
    if (answer == PromptResult::Yes && Uninstall()) {
        QApplication::beep();
    }
}
