#pragma once

#include "app/InputGestures.h"
#include "core/CommandMap.h"
#include "core/IDialogHost.h"
#include "core/OptionValues.h"
#include "platform/model/PaneSplitter.h"
#include "platform/sys/CManualResetEvent.h"
#include "platform/ui/CDialogFrame.h"
#include "plot/CPlotFeed.h"

#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class CPlotPane;
class CDisplayController;
class CPersistController;
class CSendController;
class CSerialController;
class CTextBox;
class CUtilityController;
class IPrompts;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

// The main dialog: the frame that owns the boxes, the splitters, the cancel event and the
// five subsystem controllers (serial, send, display, persist, utilities). Commands go to the
// controller their map row names; keys, wheel and mouse (CMainDlgInput.cpp) and the two
// menus (CMainDlgMenus.cpp) are the frame's own. UI thread, except the IDialogHost
// operations, which any thread may call.
class CMainDlg : public CDialogFrame, public IDialogHost, public ICommandTarget {
public:
    // Exit code of the process after a normal close: success, whatever command closed the
    // dialog, since anything else tells scripts and launchers that the program failed.
    static constexpr int kExitCodeClosed = 0;

    explicit CMainDlg(IPrompts& prompts);
    ~CMainDlg() override;

    // IDialogHost: carried out on the UI thread; a worker waits for it.
    ITextBox& Box(int controlId) override;
    void RefreshDialog() override;
    void UpdateTitle() override;
    void OnOpenClose() override;
    CManualResetEvent& CancelSendEvent() override { return m_cancelSendEvent; }
    void OnPortHangUp() override;
    void OnBoxEmptying(int controlId) override;
    void OnReceiveCleared() override;
    void OnPlotText(const QString& text, std::int64_t steadyMs) override;
    void OnLanguageChanged() override;
    // The command line's language: at start-up it wins over the stored choice. Before Create.
    void SetStartLanguage(LanguageChoice choice) { m_startLanguage = choice; }
    // The receive box's place: while the plot stands beside or below it, the area the two share.
    Rect GetRect(int id) override;
    void MoveRect(int id, const Rect& rect) override;
    void OnSize() override;

    // The frame's own commands: close and top-most.
    void RunCommand(CommandHandler handler, int notifyCode, int id) override;

    // The text box of a control id (1003, 1005, 1006, 1007, 1010); nullptr otherwise.
    CTextBox* TextBox(int controlId) const;

    CSerialController& Serial() { return *m_serial; }
    CSendController& Send() { return *m_send; }
    CDisplayController& Display() { return *m_display; }
    CPersistController& Persist() { return *m_persist; }
    // The plot window while the plot option is on; nullptr before it was first shown.
    CPlotPane* PlotPane() const { return m_plot; }
    // Shows the plot window when its option is on, hides it when off.
    void SyncPlotPane();
    // Forgets what the plot holds, as the receive box is cleared (F5).
    void ClearPlot();
    // Puts the receive box, the divider and the docked plot into the receive area.
    void PlaceDockedPlot();
    // Stores the plot's window, X axis and docked share for the next start.
    void StorePlotView();
    CUtilityController& Utilities() { return *m_utilities; }

    void SetStateIcon(bool open);
    void ToggleTopMost();
    void CloseDialog();

    // The system menu, rebuilt now, at a screen point; the choice runs from the event loop.
    void ShowSystemMenu(QPoint screenPos);
    // A chosen system-menu command: the tools and drives first, then the window's own.
    void SysCommand(unsigned code);
    const CInputGestures& Gestures() const { return m_gestures; }

    bool WorkersIdle() const;
    // Keeps events flowing until no worker runs any more; false when the time ran out.
    bool WaitForWorkers(int timeoutMs);

    IPrompts& Prompts() { return m_prompts; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int notifyCode, int id) override;
    void OnTimer(int id) override;
    void OnPaint() override;
    bool PreTranslate(QObject* target, QEvent* event) override;
    void OnContextMenu(QPoint screenPos) override;
    // Where the menu key opens the menu: the focused box's caret (or middle) on the screen;
    // (-1, -1) when no box has the focus.
    QPoint KeyboardMenuPoint() const;
    // Before the receive/status boundary moves down to recvBottom: the strip's lower edge.
    void LeadStatusStripDown(int recvBottom);
    bool OnSetCursor() override;

private:
    void InitControls();
    void SetupBoxFonts();
    // The boxes' names, the receive box's held mark and the find bars' texts.
    void LabelBoxes();
    void ApplySendControlStates();
    QWidget* MakeBox(const ControlTemplate& control, QWidget* parent);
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
    CManualResetEvent m_cancelSendEvent;
    // Before the controllers: the receive thread feeds it until they are gone.
    CPlotFeed m_plotFeed;
    std::unique_ptr<CSerialController> m_serial;
    std::unique_ptr<CSendController> m_send;
    std::unique_ptr<CDisplayController> m_display;
    std::unique_ptr<CPersistController> m_persist;
    std::unique_ptr<CUtilityController> m_utilities;
    // Who runs each owner's commands, indexed by CommandOwner.
    std::array<ICommandTarget*, kCommandOwnerCount> m_commandTargets{};
    std::optional<LanguageChoice> m_startLanguage;
    CPlotPane* m_plot = nullptr; // a window of its own, or a pane beside the receive box
    QWidget* m_plotDivider = nullptr;
    PlotPlacement m_plotPlace = PlotPlacement::Window;
    Rect m_recvArea;          // the receive box's and the docked plot's together
    double m_plotShare = 0.5; // of the area, the docked plot's
    PaneSplitter m_recvSplitter;
    PaneSplitter m_statusSplitter;
    PaneSplitter m_inputSplitter;
    int m_clientHeightOffset = 0;
    bool m_closing = false;
    std::atomic<bool> m_titlePending{false};
    CInputGestures m_gestures;
    bool m_overRecvBand = false;
    bool m_overInputBand = false;
    bool m_iconSet = false;
    bool m_iconShowsOpen = false;
};
