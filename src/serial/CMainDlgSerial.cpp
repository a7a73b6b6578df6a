// The dialog's connection operations: open, close, reopen, worker stop, port selection,
// arrival and removal, and the refresh of status line, captions and enables.
#include "app/CMainDlg.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "display/AppendToBox.h"
#include "display/ReceiveThread.h"
#include "persist/SettingsTable.h"
#include "platform/sys/CPortWatch.h"
#include "platform/ui/CTextBox.h"
#include "platform/ui/IPrompts.h"
#include "platform/ui/InputState.h"
#include "res/Texts.h"
#include "serial/CSerialPort.h"
#include "serial/CustomBaudRate.h"
#include "serial/PortSettingTables.h"
#include "serial/StatusLine.h"

#include <QCoreApplication>
#include <QIcon>
#include <QThread>

namespace {

// Opens the port at that list index with the settings selected now. The index must come from the
// current list, since a later Enumerate can shift it.
bool OpenSelectedPort(int index) {
    return g_serialPort.Open(g_serialPort.GetPortName(index), g_state.GetBaudRate(),
                             g_state.GetDataBits(), g_state.GetStopBits(), g_state.GetParity(),
                             g_state.GetFlowMode());
}

} // namespace

// One command serves both directions, chosen by PortOpen. The name is looked up in the port list
// first, and a port that is not listed is neither opened nor closed here.
void CMainDlg::OnOpenClose() {
    RunOnUiThread([this] {
        const int i = g_serialPort.FindPort(g_state.SelectedPortFileName);
        if (i < 0) {
            return;
        }
        if (g_state.PortOpen) {
            g_state.PortOpen = !g_serialPort.Close();
            StopWorkers();
        } else {
            g_state.PortOpen = OpenSelectedPort(i);
            // Must come before StartReceiveThread: it clears RecvRunning, without which an old
            // receive loop would not be told to end and the wait there would go on.
            StopWorkers();
            if (g_state.PortOpen) {
                StartReceiveThread();
            }
        }
        RefreshDialog();
    });
}

// Closes and opens the selected port again so that changed settings or a changed port list take
// effect. A closed port stays closed and picks up the settings at its next open.
void CMainDlg::ReopenPort() {
    const int i = g_serialPort.FindPort(g_state.SelectedPortFileName);
    if (!g_state.PortOpen) {
        return;
    }
    StopWorkers();
    g_serialPort.Close();
    g_state.PortOpen = i >= 0 && OpenSelectedPort(i);
    if (g_state.PortOpen) {
        StartReceiveThread();
    }
}

void CMainDlg::StartReceiveThread() {
    // One receive thread at a time: the old one appends through this thread, so wait for
    // it to leave its loop while serving its calls.
    while (!g_state.RecvEnded) {
        g_serialPort.CancelWaits();
        // User input is held back during the wait, so no click or key can start another command
        // halfway through this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        QThread::msleep(1);
    }
    LaunchReceiveThread(*this, g_serialPort, g_state);
}

// Asks the workers to end but does not wait for them. The flags are cleared before the waits and
// writes are woken, so a thread that wakes finds its flag already down.
void CMainDlg::StopWorkers() {
    m_cancelSendEvent.Set();
    g_state.RecvRunning = false;
    g_state.HexSendBusy = false;
    g_state.TextSendBusy = false;
    g_state.SelSendBusy = false;
    g_state.FileSendBusy = false;
    g_serialPort.CancelWaits();
    g_serialPort.WakeWrites();
}

void CMainDlg::OnPortHangUp() {
    // Posted by the receive thread; handled as a removal of the selected port, so the dead
    // descriptor is closed at once instead of being polled.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The call is queued, so the port may have been closed or opened anew since the thread
            // posted it; then there is nothing left to handle.
            if (!g_state.PortOpen || !g_serialPort.IsHungUp()) {
                return;
            }
            const QString name = g_state.SelectedPortFileName;
            // Marks the name so that OnPortRemoval, when the watch reports the same loss, does not
            // announce it again.
            m_announcedGone.insert(name);
            StopWorkers();
            AppendFormatToBox(Box(ids::IDC_RECV), PortRemovedLine(name));
            // Read before Enumerate, while the vanished port can still be in the list.
            QString description = name;
            g_serialPort.GetDescription(description);
            g_serialPort.Close();
            g_state.PortOpen = false;
            m_portCount = g_serialPort.Enumerate();
            AppendFormatToBox(Box(ids::IDC_RECV), description + QLatin1Char('\n'));
            RefreshDialog();
            // The list was just re-read; let the watch compare against the same moment, or
            // a replug inside its debounce window would never be reported as an arrival.
            if (m_portWatch) {
                m_portWatch->Rescan();
            }
        },
        Qt::QueuedConnection);
}

void CMainDlg::OnPortArrival(const QString& portName) {
    m_announcedGone.erase(portName);
    // Stops sending and receiving even when another port arrived. ReopenPort below brings an open
    // port's reception back, but a send cut off here is not resumed.
    StopWorkers();
    AppendFormatToBox(Box(ids::IDC_RECV), PortArrivedLine(portName));
    m_portCount = g_serialPort.Enumerate();
    ReopenPort();
    QString description = portName;
    g_serialPort.GetDescription(description);
    AppendFormatToBox(Box(ids::IDC_RECV), description + QLatin1Char('\n'));
    RefreshDialog();
}

void CMainDlg::OnPortRemoval(const QString& portName) {
    if (m_announcedGone.erase(portName) > 0) {
        // Announced and closed at its hang-up already; only the list changes.
        m_portCount = g_serialPort.Enumerate();
        RefreshDialog();
        return;
    }
    StopWorkers();
    AppendFormatToBox(Box(ids::IDC_RECV), PortRemovedLine(portName));
    QString description = portName;
    g_serialPort.GetDescription(description);
    m_portCount = g_serialPort.Enumerate();
    // If the removed port was the selected one, the lookup fails and PortOpen becomes false;
    // otherwise the open port is reopened and receives again.
    ReopenPort();
    AppendFormatToBox(Box(ids::IDC_RECV), description + QLatin1Char('\n'));
    RefreshDialog();
}

// Command ids count from kPortSelectBase, so base + 2 means the third port. An id outside the last
// counted list is ignored.
void CMainDlg::OnSelectPort(int id) {
    const int index = id - ids::kPortSelectBase;
    if (index < 0 || index >= m_portCount) {
        return;
    }
    g_state.SelectedPortFileName = g_serialPort.GetPortName(index);
    ReopenPort();
    // m_saveItem is set just before SaveSetting to name the item: 0 port, 1 top-most, 4 baud rate,
    // 5 parity, 6 data bits, 7 stop bits.
    m_saveItem = 0;
    SaveSetting();
    RefreshDialog();
}

// The cursor is passed on as a command id, so it must already include kPortSelectBase.
void CMainDlg::SelectAdjacentPort(int cursor) {
    OnSelectPort(cursor);
}

void CMainDlg::ShowPortList() {
    QStringList names;
    for (int i = 0; i < g_serialPort.GetPortCount(); ++i) {
        names << g_serialPort.GetFriendlyName(i);
    }
    WritePortList(Box(ids::IDC_RECV), names);
}

void CMainDlg::OnPortSetting(int id) {
    if (id >= ids::kBaudFirst && id <= ids::kBaudCustom) {
        if (id == ids::kBaudCustom) {
            PromptCustomBaudRate();
        }
        // The custom entry becomes selected even when the prompt was declined or not shown; only
        // the custom rate then stays as it was.
        g_state.Selected_BaudRate = id;
        m_saveItem = 4;
    } else if (id >= ids::kDataBitsFirst && id <= ids::kDataBitsLast) {
        g_state.Selected_DataBits = id;
        m_saveItem = 6;
    } else if (id >= ids::kStopBitsFirst && id <= ids::kStopBitsLast) {
        g_state.Selected_StopBits = id;
        m_saveItem = 7;
    } else if (id >= ids::kParityFirst && id <= ids::kParityLast) {
        g_state.Selected_Parity = id;
        m_saveItem = 5;
    } else {
        return;
    }
    ReopenPort();
    SaveSetting();
    RefreshDialog();
}

// Takes a rate from the text selected in one of three boxes, provided the middle button is down,
// and stores it only after a Yes.
void CMainDlg::PromptCustomBaudRate() {
    const int ctrl = g_state.ContextCtrlId;
    if (g_state.ContextSelEmpty ||
        (ctrl != ids::IDC_RECV && ctrl != ids::IDC_TEXT_INPUT && ctrl != ids::IDC_HEX_INPUT)) {
        return;
    }
    const bool middle = Input().IsButtonDown(InputButton::Middle);
    ITextBox& box = Box(ctrl);
    const TextRange sel = box.GetSel();
    g_state.ContextSelStart = sel.start;
    g_state.ContextSelEnd = sel.end;
    if (sel.end - sel.start < 1 || !middle) {
        return;
    }
    const std::uint32_t rate = ParseCustomBaudRate(box.GetTextRange(sel.start, sel.end));
    const PromptResult answer = m_prompts.MessageBox(CustomBaudRatePrompt(rate),
                                                     QString::fromUtf16(texts::kCustomBaudCaption),
                                                     PromptIcon::Information, PromptButtons::YesNo);
    if (answer == PromptResult::Yes) {
        g_state.UserDefineBaudrate = static_cast<int>(rate);
        SaveUserDefineBaudrate(g_state.UserDefineBaudrate);
    }
}

void CMainDlg::SetStateIcon(bool open) {
    // m_iconSet lets the first call through even when the icon asked for matches the flag's
    // initial value.
    if (m_iconShowsOpen == open && m_iconSet) {
        return;
    }
    m_iconSet = true;
    m_iconShowsOpen = open;
    setWindowIcon(
        QIcon(open ? QStringLiteral(":/icons/109.png") : QStringLiteral(":/icons/2.png")));
}

void CMainDlg::ToggleRecvView() {
    g_state.RecvHexView = !g_state.RecvHexView;
    RefreshDialog();
}

void CMainDlg::ToggleTopMost() {
    g_state.TopMost = !g_state.TopMost;
    m_saveItem = 1;
    SaveSetting();
    RefreshDialog();
    setFocus();
}

// More than a repaint: when the selected port is no longer listed, this also clears PortOpen,
// stops the workers and closes the port. Callers change the state first and then call it.
void CMainDlg::RefreshDialog() {
    RunOnUiThread([this] {
        const int i = g_serialPort.FindPort(g_state.SelectedPortFileName);
        StatusLineInput input;
        if (i >= 0) {
            input.portText = g_serialPort.GetFriendlyName(i);
        } else {
            input.portText = VanishedPortText(g_state.SelectedPortFileName);
            g_state.PortOpen = false;
            StopWorkers();
            // A port found gone is closed too, so a later open really reopens it.
            if (g_serialPort.IsOpen()) {
                g_serialPort.Close();
            }
        }
        input.portOpen = g_state.PortOpen;
        input.position = i + 1;
        input.portCount = g_serialPort.GetPortCount();
        input.customRate = g_state.Selected_BaudRate == ids::kBaudCustom;
        input.baudRate = g_state.GetBaudRate();
        input.dataBits = g_state.GetDataBits();
        input.stopBitsLabel = StopBitsLabelAt(g_state.Selected_StopBits - ids::kStopBitsFirst);
        input.parityLabel = ParityLabelAt(g_state.GetParity());
        ITextBox& status = Box(ids::IDC_STATUS);
        WriteStatusLine(status, BuildStatusText(input), m_statusColours);
        // Leave no line selected and the first line in view.
        status.SetSel(0, 0);
        status.Scroll(ScrollAction::Top);

        if (g_state.PortOpen) {
            SetDlgItemText(ids::IDC_OPEN, QString::fromUtf16(texts::kOpenButtonClose));
        } else {
            SetDlgItemText(ids::IDC_OPEN, QString::fromUtf16(texts::kOpenButtonOpen));
            g_state.ActivityChar = u' ';
            UpdateTitle();
        }
        SetDlgItemText(ids::IDC_VIEW_MODE,
                       QString::fromUtf16(g_state.RecvHexView ? texts::kViewModeNumber
                                                              : texts::kViewModeText));
        ApplySendControlStates();
        BringWindowToTop();
        CheckDlgButton(ids::IDC_TOPMOST, g_state.TopMost);
        SetTopMost(g_state.TopMost);
    });
}

// A sender's button doubles as its cancel button, so it is blocked by the other senders but not by
// its own. During a text send, the text button reads as cancel and stays enabled, while the hex
// and open buttons are disabled.
void CMainDlg::ApplySendControlStates() {
    // The flags are copied once so that all controls follow the same picture while worker threads
    // change them.
    const bool hexBusy = g_state.HexSendBusy;
    const bool textBusy = g_state.TextSendBusy;
    const bool fileBusy = g_state.FileSendBusy;
    const bool selBusy = g_state.SelSendBusy;
    const bool openedForSend = g_state.PortOpenedForSend;
    SetDlgItemText(ids::IDC_SEND_HEX, QString::fromUtf16(hexBusy ? texts::kCancelSendCaption
                                                                 : texts::kSendHexCaption));
    SetDlgItemText(ids::IDC_SEND_TEXT, QString::fromUtf16(textBusy ? texts::kCancelSendCaption
                                                                   : texts::kSendTextCaption));
    EnableDlgItem(ids::IDC_HEX_INPUT, !hexBusy);
    EnableDlgItem(ids::IDC_TEXT_INPUT, !textBusy);
    EnableDlgItem(ids::IDC_SEND_HEX, !(textBusy || fileBusy || selBusy));
    EnableDlgItem(ids::IDC_SEND_TEXT, !(hexBusy || fileBusy || selBusy));
    EnableDlgItem(ids::IDC_OPEN, !(hexBusy || textBusy || fileBusy || selBusy) && !openedForSend);
    // Clear stays usable during a file or selection send, unless the port was opened for the send.
    EnableDlgItem(ids::IDC_CLEAR, !(openedForSend || hexBusy || textBusy));
    for (int id : {ids::IDC_HEX_INPUT, ids::IDC_RECV, ids::IDC_TEXT_INPUT}) {
        TextBox(id)->SetAcceptFileDrops(!fileBusy);
    }
}
