/*
 * Routes the send commands to the free functions that carry them out, handing them the host, port
 * and shared state given at construction. The controller itself owns the loaded file, which is
 * replaced by way of the file dialog, a dropped file or the names stored at start-up. The dialog
 * and the drop both end in LoadChosenFile, so either choice is applied and saved in the same way;
 * restoring at start-up does not save.
 */
#include "send/CSendController.h"

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "persist/DroppedFile.h"
#include "persist/SettingsTable.h"
#include "platform/ui/IPrompts.h"
#include "res/Texts.h"
#include "send/SendCommands.h"
#include "serial/CSerialPort.h"

CSendController::CSendController(IDialogHost& host, IPrompts& prompts, AppState& state,
                                 CSerialPort& port)
    : m_host(host), m_prompts(prompts), m_state(state), m_port(port) {}

void CSendController::RunCommand(CommandHandler handler, int notifyCode, int id) {
    using H = CommandHandler;
    switch (handler) {
    case H::SendText:
        SendTextCommand(m_host, m_port, m_state);
        return;
    case H::SendHex:
        SendHexCommand(m_host, m_port, m_state);
        return;
    case H::SendSelection:
        SendSelectionCommand(m_host, m_port, m_state);
        return;
    case H::CancelSelection:
        CancelSelectionCommand(m_host, m_port, m_state);
        return;
    case H::DelayMode:
        SetDelayModeCommand(id, m_host, m_state);
        return;
    case H::DelayTimeChanged:
        DelayTimeChanged(notifyCode, m_host, m_state);
        return;
    case H::LoadFile:
        LoadFileCommand();
        return;
    case H::SendFile:
        SendFileCommand();
        return;
    // A command that belongs to another target is ignored without any report.
    default:
        return;
    }
}

void CSendController::LoadFileCommand() {
    const auto choose = [this](const QString& current) -> std::optional<QString> {
        FileDialogRequest request;
        request.filters = {
            {QString::fromUtf16(texts::kAnsiTextFileFilter), QStringLiteral("*.txt")},
            {QString::fromUtf16(texts::kAllFilesFilter), QStringLiteral("*.*")}};
        request.initialPath = current;
        request.showHidden = true;
        return m_prompts.OpenFile(request);
    };
    const std::optional<LoadedFileChoice> choice =
        ChooseFileToLoad(m_loadFileDialogOpen, m_loadedFile.path, choose);
    if (!choice) {
        return;
    }
    LoadChosenFile(*choice);
}

void CSendController::LoadChosenFile(const LoadedFileChoice& choice) {
    ApplyLoadedFile(m_loadedFile, choice, m_host.Box(ids::IDC_RECV));
    // The path and title are read from m_loadedFile, so this has to follow ApplyLoadedFile.
    SaveSetting(SaveItem::LoadedFile, m_state, m_loadedFile.path, m_loadedFile.title);
}

void CSendController::SendFileCommand() {
    StartOrCancelFileSend(m_host, m_port, m_state, m_loadedFile);
}

void CSendController::OnFilesDropped(const QStringList& paths) {
    // A drop is ignored while a file send is busy, so the loaded file is not swapped under it; the
    // empty check also guards the first() call below.
    if (paths.isEmpty() || m_state.FileSendBusy) {
        return;
    }
    // Only the first of several dropped paths is considered.
    const std::optional<LoadedFileChoice> choice = ChooseDroppedPath(paths.first());
    if (choice) {
        LoadChosenFile(*choice);
    }
}

void CSendController::RestoreStoredFile() {
    // The stored names must already be in m_loadedFile, put there through StoredFile(), because
    // the result built from them replaces the whole record.
    m_loadedFile = RestoreLoadedFile(m_loadedFile.path, m_loadedFile.title);
    if (m_loadedFile.loaded) {
        ShowLoadedFileInfo(m_host.Box(ids::IDC_RECV), m_loadedFile);
    }
}
