// The dialog's send commands: text, hex, selection and file sends, the delay modes and the
// loaded file.
#include "app/CMainDlg.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "platform/ui/IPrompts.h"
#include "res/Texts.h"
#include "send/FileSend.h"
#include "send/SendCommands.h"
#include "serial/CSerialPort.h"

// Returns true for a command run here; a handler not listed goes on to DispatchPersistCommand,
// whose answer is returned unchanged. The id matters only to the delay mode command and the
// notification code only to the delay time one.
bool CMainDlg::DispatchSendCommand(CommandHandler handler, int notifyCode, int id) {
    using enum CommandHandler;
    switch (handler) {
    case SendText:
        ::SendTextCommand(*this, g_serialPort, g_state);
        return true;
    case SendHex:
        ::SendHexCommand(*this, g_serialPort, g_state);
        return true;
    case SendSelection:
        ::SendSelectionCommand(*this, g_serialPort, g_state);
        return true;
    case CancelSelection:
        ::CancelSelectionCommand(*this, g_serialPort, g_state);
        return true;
    case DelayMode:
        ::SetDelayModeCommand(id, *this, g_state);
        return true;
    case DelayTimeChanged:
        ::DelayTimeChanged(notifyCode, *this, g_state);
        return true;
    case LoadFile:
        LoadFileCommand();
        return true;
    case SendFile:
        SendFileCommand();
        return true;
    default:
        return DispatchPersistCommand(handler, notifyCode, id);
    }
}

void CMainDlg::LoadFileCommand() {
    // The dialog is passed as a callback, so it opens only if the free LoadFileCommand calls it,
    // with the current path as its starting point.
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
        ::LoadFileCommand(m_loadFileDialogOpen, m_loadedFile.path, choose);
    // No choice ends the command before LoadChosenFile, so nothing is applied or saved.
    if (!choice) {
        return;
    }
    LoadChosenFile(*choice);
}

void CMainDlg::LoadChosenFile(const LoadedFileChoice& choice) {
    ApplyLoadedFile(m_loadedFile, choice, Box(ids::IDC_RECV));
    // SaveSetting takes no argument, so the item number has to be in m_saveItem before the call.
    m_saveItem = 9;
    SaveSetting();
}

// The leading :: reaches the free function; without it the name would find this member, which
// takes no arguments, and the call would not compile.
void CMainDlg::SendFileCommand() {
    ::SendFileCommand(*this, g_serialPort, g_state, m_loadedFile);
}
