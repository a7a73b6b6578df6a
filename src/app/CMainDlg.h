#pragma once

#include "app/CommandMap.h"
#include "app/InputGestures.h"
#include "core/IDialogHost.h"
#include "display/ColourTable.h"
#include "persist/DroppedFile.h"
#include "persist/SettingsTable.h"
#include "platform/model/PaneSplitter.h"
#include "platform/sys/CManualResetEvent.h"
#include "platform/ui/CDialogFrame.h"
#include "send/FileSend.h"
#include "serial/StatusLine.h"
#include "utils/TestTexts.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class CDriveWatch;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class CTextBox;
class CToolLauncher;
class DriveList;
class CPortWatch;
class IPrompts;
struct FileDialogRequest;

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

    // Send commands.
    void LoadFileCommand();
    void SendFileCommand();

    // Utilities.
    void ShowAsciiTable();
    void ShowGbkTable();
    void FormatClipboardCommand();
    void ShowHelp();
    void ShowRandomTestText();
    void ToggleTestTexts();
    void ShowDriveReport();
    // A system-menu command; true only when it must not go on to the default handling.
    bool OnSystemCommand(unsigned code, bool alternate, bool middleButton);
    int DriveCount() const;
    const DriveList* Drives() const { return m_drives.get(); }
    // The box the context menu was opened on, when it is one of the three coloured boxes.
    CTextBox* ContextBox() const;

    // Writes the setting chosen by m_saveItem.
    void SaveSetting();

    // Shortcuts and menus (CMainDlgInput.cpp, CMainDlgMenus.cpp).
    // The system menu, rebuilt now, at a screen point; the choice runs from the event loop.
    void ShowSystemMenu(QPoint screenPos);
    // A chosen system-menu command: the tools and drives first, then the window's own.
    void SysCommand(unsigned code);
    // F9: asks, then deletes the stored settings and stores nothing more in this run.
    void UninstallCommand();
    const CInputGestures& Gestures() const { return m_gestures; }

    int PortCount() const { return m_portCount; }
    bool WorkersIdle() const;
    // Keeps events flowing until no worker runs any more; false when the time ran out.
    bool WaitForWorkers(int timeoutMs);

    const LoadedFile& Loaded() const { return m_loadedFile; }
    IPrompts& Prompts() { return m_prompts; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int notifyCode, int id) override;
    void OnTimer(int id) override;
    void OnPaint() override;
    bool PreTranslate(QObject* target, QEvent* event) override;
    void OnContextMenu(QPoint screenPos) override;
    bool OnSetCursor() override;

private:
    // Commands of the send, persistence, display and utility handlers.
    bool DispatchSubsystemCommand(CommandHandler handler, int notifyCode, int id);
    bool DispatchSendCommand(CommandHandler handler, int notifyCode, int id);
    bool DispatchPersistCommand(CommandHandler handler, int notifyCode, int id);
    bool DispatchUtilityCommand(CommandHandler handler, int notifyCode, int id);
    void LoadChosenFile(const LoadedFileChoice& choice);
    void SlotCommand(int id);
    void ExportArchive();
    void ImportArchive();
    void ClearArchiveCommand();
    void SaveTextCommand();
    // Shows a text or archive file dialog on the shared file name and keeps the choice there
    // (an archive path with its extension rule applied).
    std::optional<QString> AskTextFilePath(FileDialogRequest request, bool save, bool archive);
    void LoadTextCommand();
    void OnFilesDropped(const QStringList& paths);
    void OnLinkClicked(const QString& url);
    void InitControls();
    void InitUtilities();
    void LoadStoredSettings();
    void PromptCustomBaudRate();
    void ApplySendControlStates();
    void SetupBoxColours();
    void SetupBoxFonts();
    QWidget* MakeBox(const ControlTemplate& control, QWidget* parent);
    void RunOnUiThread(const std::function<void()>& action);
    void ApplyTitle();
    // Key events go to the focused control: focusId is the control holding the target.
    bool OnKeyPress(QKeyEvent* event, int focusId);
    void OnKeyRelease(const QKeyEvent* event, int focusId);
    bool OnInputMethod(QInputMethodEvent* event, int focusId);
    bool OnWheel(const QWheelEvent* event);
    bool OnMouseButton(const QMouseEvent* event);
    void OnMouseMove(const QPoint& clientPos, bool leftDown);
    // Filters typed text for the focused box; false when the text must not reach it as it is.
    bool FilterTyped(const QString& text, int key, int focusId, QString& accepted);
    void RunTerminalKey(TerminalKey key, bool alt);
    void RunAltAction(const AltKeyResult& result);
    void RunKeyUpAction(KeyUpAction action);
    void HexAutoSpace();
    bool CursorInControl(int id, const QPoint& clientPos) const;

    IPrompts& m_prompts;
    PaneSplitter m_recvSplitter;
    PaneSplitter m_statusSplitter;
    PaneSplitter m_inputSplitter;
    int m_clientHeightOffset = 0;
    int m_portCount = 0;
    CManualResetEvent m_cancelSendEvent;
    StatusColours m_statusColours{};
    int m_saveItem = 0;
    LoadedFile m_loadedFile;
    // Re-entry guards of the file dialogs.
    bool m_loadFileDialogOpen = false;
    bool m_archiveExportOpen = false;
    bool m_archiveImportOpen = false;
    bool m_textDialogOpen = false;
    // The file name shared by the text and archive dialogs: save proposes a name, load and
    // export start empty, import starts on whatever the last of them left here.
    QString m_textFilePath;
    CPortWatch* m_portWatch = nullptr;
    // Ports whose hang-up was already announced, so the watcher's removal is not repeated.
    std::set<QString> m_announcedGone;
    bool m_closing = false;
    std::atomic<bool> m_titlePending{false};
    std::unique_ptr<DriveList> m_drives;
    std::unique_ptr<CToolLauncher> m_tools;
    CDriveWatch* m_driveWatch = nullptr;
    CTestTextToggle m_testTexts;
    CInputGestures m_gestures;
    bool m_overRecvBand = false;
    bool m_overInputBand = false;
    bool m_iconSet = false;
    bool m_iconShowsOpen = false;
};
