/*
 * Routes the send commands to the senders and keeps the send history and the loaded file in step
 * with their stored copies. A file reaches m_loadedFile from the dialog or from a drop, and both
 * ways end in LoadChosenFile, which reports and stores it. At start-up the path and title must be
 * filled in through StoredFile() before RestoreStoredFile checks them. The history lives in
 * AppState and is written out after it changes.
 */
#include "send/CSendController.h"

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "persist/DroppedFile.h"
#include "persist/SendHistoryStore.h"
#include "persist/SettingsTable.h"
#include "platform/ui/IPrompts.h"
#include "res/Texts.h"
#include "send/SendCommands.h"
#include "serial/CSerialPort.h"

CSendController::CSendController(IDialogHost& host, IPrompts& prompts, AppState& state,
                                 CSerialPort& port)
    : m_host(host), m_prompts(prompts), m_state(state), m_port(port) {}

// Only the history and delay-mode commands use id, and only the delay-time one uses notifyCode; a
// handler without a case here is ignored.
void CSendController::RunCommand(CommandHandler handler, int notifyCode, int id) {
    using H = CommandHandler;
    switch (handler) {
    case H::SendText:
        SendText();
        return;
    case H::SendHistory:
        HistoryCommand(id);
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
    default:
        return;
    }
}

void CSendController::SendText() {
    // A send starts when the text sender is idle and the port is (or gets) open; the
    // worker may be done before this returns, so the start is told from before and after.
    const bool idle = m_state.TextSendReady && !m_state.TextSendBusy;
    // Read before the send starts, so the history gets the text as it stood when the command came.
    const QString text = m_host.Box(ids::IDC_TEXT_INPUT).GetText();
    SendTextCommand(m_host, m_port, m_state);
    if (idle && m_state.PortOpen && m_state.Extended.KeepSendHistory) {
        // The store is written only when Add returns true.
        if (m_state.SendHistory.Add(text)) {
            SaveSendHistory(m_state.SendHistory.Texts());
        }
    }
}

void CSendController::LoadStoredHistory() {
    m_state.SendHistory.Restore(LoadSendHistory());
}

void CSendController::ShowInTextBox(const QString& text) {
    ITextBox& box = m_host.Box(ids::IDC_TEXT_INPUT);
    box.SetText(text);
    // An empty selection at the end puts the caret behind the text, ready for more typing.
    const int end = box.GetTextLength();
    box.SetSel(end, end);
}

void CSendController::RecallHistory(bool older) {
    const QString current = m_host.Box(ids::IDC_TEXT_INPUT).GetText();
    // Without a text to step to, the box keeps what it holds.
    if (const std::optional<QString> text = m_state.SendHistory.Step(older, current)) {
        ShowInTextBox(*text);
    }
}

void CSendController::HistoryCommand(int id) {
    if (id == ids::kHistoryClear) {
        m_state.SendHistory.Clear();
        SaveSendHistory({});
        return;
    }
    const QStringList& texts = m_state.SendHistory.Texts();
    // Menu ids map to list places by offset: kHistoryFirst + 2 is texts.at(2). The range check
    // drops an id with no entry behind it.
    const int index = id - ids::kHistoryFirst;
    if (index >= 0 && index < texts.size()) {
        // Copied out first, because texts refers to the list inside the history that EndRecall
        // works on.
        const QString text = texts.at(index);
        m_state.SendHistory.EndRecall();
        ShowInTextBox(text);
    }
}

void CSendController::LoadFileCommand() {
    // Runs inside the ChooseFileToLoad call below, which skips it while m_loadFileDialogOpen is
    // set; a second load command during an open dialog therefore ends without a choice.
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
    // Must come before the save: it cuts path and title to their maximum lengths, and the cut
    // values are the ones to store.
    ApplyLoadedFile(m_loadedFile, choice, m_host.Box(ids::IDC_RECV));
    SaveSetting(SaveItem::LoadedFile, m_state, m_loadedFile.path, m_loadedFile.title);
}

// One command both starts and cancels: given while a file send runs, it stops that send.
void CSendController::SendFileCommand() {
    StartOrCancelFileSend(m_host, m_port, m_state, m_loadedFile);
}

void CSendController::OnFilesDropped(const QStringList& paths) {
    // Refused during a file send, whose worker goes on with its own copy of the old file.
    if (paths.isEmpty() || m_state.FileSendBusy) {
        return;
    }
    // Of several dropped paths only the first counts.
    const std::optional<LoadedFileChoice> choice = ChooseDroppedPath(paths.first());
    if (choice) {
        LoadChosenFile(*choice);
    }
}

void CSendController::RestoreStoredFile() {
    // A path that no longer names a regular file comes back with loaded false: it is kept, but
    // nothing is reported.
    m_loadedFile = RestoreLoadedFile(m_loadedFile.path, m_loadedFile.title);
    if (m_loadedFile.loaded) {
        ShowLoadedFileInfo(m_host.Box(ids::IDC_RECV), m_loadedFile);
    }
}
