#pragma once

#include "app/IDialogHost.h"
#include "app/CommandMap.h"
#include "app/PaneSplitter.h"
#include "display/ColourTable.h"
#include "persist/SettingsTable.h"
#include "platform/sys/CManualResetEvent.h"
#include "platform/ui/CDialogFrame.h"
#include "serial/StatusLine.h"

#include <QString>
#include <functional>
#include <set>

class CTextBox;
class CPortWatch;
class IPrompts;

// The main dialog: owns the boxes, the splitters, the cancel event and the loaded-file
// names; every command and message handler is one of its operations. Its handlers are
// split by subsystem (CMainDlgSerial.cpp in src/serial, ...). UI thread, except the
// IDialogHost operations, which any thread may call.
class CMainDlg : public CDialogFrame, public IDialogHost {
public:
    // Exit code of the process after a normal close.
    static constexpr int kExitCodeClosed = 2;

    explicit CMainDlg(IPrompts& prompts);
    ~CMainDlg() override;

    // IDialogHost: carried out on the UI thread; a worker waits for it.
    ITextBox& Box(int controlId) override;
    void RefreshDialog() override;
    void UpdateTitle() override;
    void OnOpenClose() override;
    CManualResetEvent& CancelSendEvent() override { return m_cancelSendEvent; }
    void OnPortHangUp() override;

    // The text box of a control id (1003, 1005, 1006, 1007, 1010); nullptr otherwise.
    CTextBox* TextBox(int controlId) const;

    // Connection.
    void ReopenPort();
    void StartReceiveThread();
    void StopWorkers();
    void OnSelectPort(int id);
    void SelectAdjacentPort(int cursor);
    void ShowPortList();
    void OnPortArrival(const QString& portName);
    void OnPortRemoval(const QString& portName);
    void OnPortSetting(int id);
    void SetStateIcon(bool open);
    void ToggleRecvView();
    void ToggleTopMost();
    void CloseDialog(int id);

    // Display commands.
    void SetBoxColour(ITextBox& box, COLORREF colour, ColourTarget which, bool wholeBox);
    void ColourCommand(int id);
    void RestoreDefaultColours();
    void ClearBoxCommand();
    void ClearAllBoxesCommand();
    void ClearRecvCommand();
    void CopyOrCut(bool cut);
    void PasteCommand();
    void SelectAllCommand();
    void ToggleOptionCommand(OptionFlag option, bool refreshTitle);

    // Writes the setting chosen by m_saveItem.
    void SaveSetting();

    int PortCount() const { return m_portCount; }
    bool WorkersIdle() const;
    // Keeps events flowing until no worker runs any more; false when the time ran out.
    bool WaitForWorkers(int timeoutMs);

    const QString& LoadedFilePath() const { return m_loadedFilePath; }
    const QString& LoadedFileTitle() const { return m_loadedFileTitle; }
    bool FileLoaded() const { return m_fileLoaded; }
    IPrompts& Prompts() { return m_prompts; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int notifyCode, int id) override;
    void OnTimer(int id) override;

private:
    // Commands of the send, persistence, display and utility handlers.
    bool DispatchSubsystemCommand(CommandHandler handler, int notifyCode, int id);
    void InitControls();
    void LoadStoredSettings();
    void PromptCustomBaudRate();
    void ApplySendControlStates();
    void SetupBoxColours();
    void SetupBoxFonts();
    QWidget* MakeBox(const ControlTemplate& control, QWidget* parent);
    void RunOnUiThread(const std::function<void()>& action);
    void ApplyTitle();

    IPrompts& m_prompts;
    PaneSplitter m_recvSplitter;
    PaneSplitter m_statusSplitter;
    PaneSplitter m_inputSplitter;
    int m_clientHeightOffset = 0;
    int m_portCount = 0;
    CManualResetEvent m_cancelSendEvent;
    StatusColours m_statusColours{};
    int m_saveItem = 0;
    QString m_loadedFilePath;
    QString m_loadedFileTitle;
    bool m_fileLoaded = false;
    CPortWatch* m_portWatch = nullptr;
    // Ports whose hang-up was already announced, so the watcher's removal is not repeated.
    std::set<QString> m_announcedGone;
    bool m_closing = false;
    bool m_iconSet = false;
    bool m_iconShowsOpen = false;
};
