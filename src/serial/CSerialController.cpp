/*
 * Keeps one serial connection going for the UI: it opens, closes and reopens the selected port,
 * follows ports that come and go, and writes the receive log and the status line. Menu commands
 * enter through RunCommand, while the port watch, the receive thread and the timer call their own
 * methods. Most changes to an open port take one path: StopWorkers, close, OpenSelectedPort,
 * AfterOpen, StartReceiveThread. The flags in m_state are shared with the worker threads;
 * StopWorkers only asks them to leave, so a start waits for RecvEnded and TransferReady first. A
 * port is remembered by name and looked up again before use, because its index can change whenever
 * the list is re-read.
 */
#include "serial/CSerialController.h"

#include "serial/ByteRate.h"

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "core/OptionTable.h"
#include "core/UiThread.h"
#include "display/AppendToBox.h"
#include "persist/ExtendedSettings.h"
#include "persist/SettingsTable.h"
#include "platform/sys/CPortWatch.h"
#include "platform/ui/IPrompts.h"
#include "platform/ui/InputState.h"
#include "res/Texts.h"
#include "serial/BusyHolderLine.h"
#include "serial/CSerialPort.h"
#include "serial/CustomBaudRate.h"
#include "serial/ModemLinesText.h"
#include "serial/OpenFailure.h"
#include "serial/PortArgument.h"
#include "serial/PortSettingTables.h"
#include "serial/ReceiveThread.h"
#include "serial/StatusLine.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cstring>
#include <utility>

CSerialController::CSerialController(IDialogHost& host, IPrompts& prompts, AppState& state,
                                     CSerialPort& port)
    : m_host(host), m_prompts(prompts), m_state(state), m_port(port),
      m_transfer(std::make_unique<CTransferController>(host, prompts, state, port, *this)) {
    // The port receives pointers into m_state, so the state must live as long as the port uses
    // them. CountersText and OnTimerTick read the same counters.
    m_port.SetCounters(&m_state.Counters);
    m_port.SetEcho(&m_state.Echo);
}

// The handler picks the method and the id picks the choice within it. The four line settings share
// OnPortSetting, which tells them apart by the range of the id.
void CSerialController::RunCommand(CommandHandler handler, int notifyCode, int id) {
    (void)notifyCode;
    using H = CommandHandler;
    switch (handler) {
    case H::OpenClose:
        OnOpenClose();
        return;
    case H::BaudRate:
    case H::DataBits:
    case H::StopBits:
    case H::Parity:
        OnPortSetting(id);
        return;
    case H::SelectPort:
        OnSelectPort(id);
        return;
    case H::ExtendedOption:
    case H::ExtendedConnection:
        ExtendedConnectionCommand(id);
        return;
    case H::LineCommand:
        LineCommand(id);
        return;
    case H::Transfer:
        m_transfer->OnCommand(id);
        return;
    default:
        return;
    }
}

void CSerialController::Init() {
    // The remote ports are loaded before the list is shown and counted. The count taken below is
    // the upper bound that OnSelectPort checks against.
    LoadRemotePortList();
    m_statusColours = DrawStatusColours();
    m_host.RefreshDialog();
    ShowPortList();
    m_portCount = m_port.GetPortCount();
    m_reconnect.SetEnabled(m_state.Extended.Reconnect);
    // Resumed last, so the line that reports the log lands beneath the port list in the receive
    // box.
    ResumeStoredLog();
}

void CSerialController::StartPortWatch() {
    m_portWatch = new CPortWatch(this);
    // With this object as the context, Qt drops the connections when the controller is destroyed,
    // so the lambdas cannot run on a dead one.
    QObject::connect(m_portWatch, &CPortWatch::BatchBegins, this, [this] { OnPortBatch(true); });
    QObject::connect(m_portWatch, &CPortWatch::BatchEnds, this, [this] { OnPortBatch(false); });
    QObject::connect(m_portWatch, &CPortWatch::PortArrived, this,
                     [this](const QString& name) { OnPortArrival(name); });
    QObject::connect(m_portWatch, &CPortWatch::PortRemoved, this,
                     [this](const QString& name) { OnPortRemoval(name); });
}

// The index must come from the current list. PortOpen is left alone here: the caller stores the
// result, then runs AfterOpen and starts the receive thread.
bool CSerialController::OpenSelectedPort(int index) {
    const QString name = m_port.GetPortName(index);
    if (m_port.Open(name, m_state.GetBaudRate(), m_state.GetDataBits(), m_state.GetStopBits(),
                    m_state.GetParity(), m_state.GetFlowMode())) {
        return true;
    }
    // One line per failed attempt, never a box: the status line alone shows only the
    // closed mark.
    if (m_port.LastOpenError() == CTermiosPort::OpenError::Busy) {
        // The holder is looked up in /proc, which can stall: off this thread, with a deadline.
        const OpenAttempt attempt{m_port.LastOpenError(), m_state.GetBaudRate(),
                                  m_state.GetDataBits(), m_state.GetStopBits(),
                                  m_state.GetFlowMode()};
        // The path is copied into the lookup's lambda because that runs on another thread and
        // cannot lean on this function's locals.
        const QString device = CSerialPort::DevicePath(name);
        SayBusyFailure(
            *this, attempt, [device] { return FindDeviceHolder(device); },
            [this](const QString& line) { AppendFormatToBox(m_host.Box(ids::IDC_RECV), line); });
        return false;
    }
    AppendFormatToBox(m_host.Box(ids::IDC_RECV),
                      OpenFailureLineFor(m_port, name, m_state.GetBaudRate(), m_state.GetDataBits(),
                                         m_state.GetStopBits(), m_state.GetFlowMode()));
    return false;
}

// Toggles the port by PortOpen. The whole body runs on the UI thread, so the lookup, the open and
// the flags are not interleaved with other UI work from a calling worker.
void CSerialController::OnOpenClose() {
    RunOnThreadOf(*this, [this] {
        const int i = m_port.FindPort(m_state.SelectedPortFileName);
        if (i < 0) {
            if (!m_state.PortOpen) {
                // Said once per attempt, like every other open that fails.
                AppendFormatToBox(m_host.Box(ids::IDC_RECV),
                                  PortNotPresentLine(m_state.SelectedPortFileName));
            }
            return;
        }
        // An open or close by hand ends any network retry in progress, so what follows counts as a
        // fresh connection.
        m_remoteRetrying = false;
        if (m_state.PortOpen) {
            // Close returns true on success, so a close that fails leaves PortOpen true and the
            // dialog still shows the port as open.
            m_state.PortOpen = !m_port.Close();
            StopWorkers();
            m_reconnect.OnUserChange();
        } else {
            m_state.PortOpen = OpenSelectedPort(i);
            // Also needed after an open: a receive thread from the previous connection may still
            // be leaving, and StartReceiveThread waits for it without clearing its running flag.
            StopWorkers();
            if (m_state.PortOpen) {
                AfterOpen();
                StartReceiveThread();
            }
        }
        m_host.RefreshDialog();
    });
}

// Applies a new name, new settings or a re-read list to an open port. A closed port stays closed,
// so callers need not check first, and PortOpen tells afterwards whether the reopen worked.
void CSerialController::ReopenPort() {
    const int i = m_port.FindPort(m_state.SelectedPortFileName);
    if (!m_state.PortOpen) {
        return;
    }
    StopWorkers();
    m_port.Close();
    // A port missing from the list gives -1, which skips the open and leaves PortOpen false.
    m_state.PortOpen = i >= 0 && OpenSelectedPort(i);
    if (m_state.PortOpen) {
        AfterOpen();
        StartReceiveThread();
    }
}

// RecvRunning must be false before this is called, or the loop has no reason to end. A plain
// blocking wait would deadlock with a receive thread that is waiting for this thread to run its
// call.
void CSerialController::WaitReceiveEnded() {
    while (!m_state.RecvEnded) {
        // Cancelled on each round, because the thread may enter another wait after the previous
        // cancel.
        m_port.CancelWaits();
        // Serves events for at most 5 ms and holds back user input, so a click cannot start
        // another open or close in the middle of this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        QThread::msleep(1);
    }
}

void CSerialController::StartReceiveThread() {
    // One receive thread at a time: the old one appends through this thread, so wait for
    // it to leave its loop while serving its calls. A file transfer reads the port until it
    // has ended (StopWorkers cancelled it).
    WaitReceiveEnded();
    // With the receive thread gone, a transfer may still hold the port. Launching before it is
    // ready would put two readers on one port, each taking bytes from the other.
    while (!m_state.TransferReady) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        QThread::msleep(1);
    }
    LaunchReceiveThread(m_host, m_port, m_state, &m_log);
}

// Clears only the receive flag. StopWorkers would also clear TransferBusy and so cancel the
// transfer that is asking for the port.
void CSerialController::PauseReceive() {
    m_state.RecvRunning = false;
    WaitReceiveEnded();
}

void CSerialController::ResumeReceive(QByteArray pending) {
    // Queued by the worker just before it sets TransferReady (it calls into this thread no more).
    while (!m_state.TransferReady) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        QThread::msleep(1);
    }
    // RecvEnded is false when another start has already launched a thread, and a second would
    // compete for its bytes. In that case, or when the port has closed, the pending bytes are
    // dropped.
    if (m_state.PortOpen && m_state.RecvEnded) {
        LaunchReceiveThread(m_host, m_port, m_state, &m_log, std::move(pending));
    }
}

// Asks the workers to stop and returns at once. Whoever needs them gone must wait, as
// StartReceiveThread does.
void CSerialController::StopWorkers() {
    m_host.CancelSendEvent().Set();
    m_state.RecvRunning = false;
    m_state.HexSendBusy = false;
    m_state.TextSendBusy = false;
    m_state.SelSendBusy = false;
    m_state.FileSendBusy = false;
    m_state.TransferBusy = false;
    // Waits are broken only after the flags are cleared: a worker woken earlier could still find
    // its flag set and go back to waiting.
    m_port.CancelWaits();
    m_port.WakeWrites();
}

void CSerialController::OnPortHangUp() {
    // Posted by the receive thread; handled as a removal of the selected port, so the dead
    // descriptor is closed at once instead of being polled.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The call was queued, so the port may have been closed or opened again since. Only a
            // port that is still open and still hung up is handled.
            if (!m_state.PortOpen || !m_port.IsHungUp()) {
                return;
            }
            if (m_port.IsRemote() && OnRemoteHangUp()) {
                return;
            }
            const QString name = m_state.SelectedPortFileName;
            // The mark makes the watcher's later removal of this port take the short branch in
            // OnPortRemoval, without a second announcement.
            m_announcedGone.insert(name);
            StopWorkers();
            AppendFormatToBox(m_host.Box(ids::IDC_RECV), PortRemovedLine(name));
            QString description = name;
            // GetDescription takes the name in and gives the description back in the same string.
            // It is asked before Enumerate, which may drop the port from the list.
            m_port.GetDescription(description);
            m_port.Close();
            m_state.PortOpen = false;
            m_portCount = m_port.Enumerate();
            AppendFormatToBox(m_host.Box(ids::IDC_RECV), description + QLatin1Char('\n'));
            // The second argument says whether the port is still listed after the re-read, since a
            // hang-up can be noticed before its node disappears.
            m_reconnect.OnVanished(name, m_port.FindPort(name) >= 0);
            m_host.RefreshDialog();
            // The list was just re-read; let the watch compare against the same moment, or
            // a replug inside its debounce window would never be reported as an arrival.
            if (m_portWatch) {
                m_portWatch->Rescan();
            }
        },
        Qt::QueuedConnection);
}

// Any arrival stops the workers and re-reads the list, even if it is not the selected port, so an
// open connection has to be started again afterwards.
void CSerialController::OnPortArrival(const QString& portName) {
    // Clears a leftover hang-up mark, or the next real removal of this port would go unannounced.
    m_announcedGone.erase(portName);
    StopWorkers();
    AppendFormatToBox(m_host.Box(ids::IDC_RECV), PortArrivedLine(portName));
    m_portCount = m_port.Enumerate();
    // The network connection itself stayed open, but StopWorkers ended its receive thread, so only
    // the thread is started again.
    if (KeepsRemoteConnection()) {
        StartReceiveThread();
    } else {
        ReopenPort();
    }
    QString description = portName;
    m_port.GetDescription(description);
    AppendFormatToBox(m_host.Box(ids::IDC_RECV), description + QLatin1Char('\n'));
    m_host.RefreshDialog();
    // Asked after the list is re-read and ReopenPort has run, so the watch sees the present names.
    // The try count restarts for each arrival that leads to a reopen.
    if (m_reconnect.OnPortsChanged(PresentPortNames()) == CReconnectWatch::Action::Reopen) {
        m_reconnectTries = 0;
        TryReconnect();
    }
}

// Takes the snapshot at the beginning and empties it at the end. With two ports pulled in one
// batch, the first removal's Enumerate drops both, and the second finds its friendly name only
// here.
void CSerialController::OnPortBatch(bool begins) {
    m_inPortBatch = begins;
    m_namesBeforeBatch.clear();
    if (begins) {
        for (int i = 0; i < m_port.GetPortCount(); ++i) {
            m_namesBeforeBatch[m_port.GetPortName(i)] = m_port.GetFriendlyName(i);
        }
    }
}

void CSerialController::OnPortRemoval(const QString& portName) {
    // Checked first, because ReopenPort below sets PortOpen to false and the loss of an open port
    // could then no longer be told from that of a closed one.
    if (m_state.PortOpen && portName == m_state.SelectedPortFileName) {
        m_reconnect.OnVanished(portName, false);
    }
    // The erase both tests and uses up the mark, so it silences a single removal. The watch is
    // told again because the hang-up may have reported the port as still listed.
    if (m_announcedGone.erase(portName) > 0) {
        // Announced and closed at its hang-up already; only the list changes.
        m_reconnect.OnVanished(portName, false);
        m_portCount = m_port.Enumerate();
        m_host.RefreshDialog();
        return;
    }
    StopWorkers();
    AppendFormatToBox(m_host.Box(ids::IDC_RECV), PortRemovedLine(portName));
    QString description = portName;
    if (m_inPortBatch) {
        const auto found = m_namesBeforeBatch.find(portName);
        // A port that was not in the snapshot gets an empty description, which prints as a blank
        // line.
        description = found == m_namesBeforeBatch.end() ? QString() : found->second;
    } else {
        m_port.GetDescription(description);
    }
    m_portCount = m_port.Enumerate();
    if (KeepsRemoteConnection()) {
        StartReceiveThread();
    } else {
        // If another port was removed, the selected one is opened again. If the selected one is
        // gone, the lookup fails and PortOpen ends up false.
        ReopenPort();
    }
    AppendFormatToBox(m_host.Box(ids::IDC_RECV), description + QLatin1Char('\n'));
    m_host.RefreshDialog();
}

void CSerialController::OnSelectPort(int id) {
    const int index = id - ids::kPortSelectBase;
    // Ids count from kPortSelectBase, so base + 2 is the third port. An id from a menu built on a
    // longer list falls outside the count and is ignored.
    if (index < 0 || index >= m_portCount) {
        return;
    }
    m_state.SelectedPortFileName = m_port.GetPortName(index);
    m_reconnect.OnUserChange();
    m_remoteRetrying = false;
    // The new name must be stored before this, since ReopenPort looks up the selected name. With
    // the port closed, only the selection changes.
    ReopenPort();
    SaveSetting(SaveItem::SelectedPortFileName, m_state, QString(), QString());
    m_host.RefreshDialog();
}

// The cursor is already a command id counted from kPortSelectBase, not an index or a step from the
// current port.
void CSerialController::SelectAdjacentPort(int cursor) {
    OnSelectPort(cursor);
}

void CSerialController::ShowPortList() {
    QStringList names;
    for (int i = 0; i < m_port.GetPortCount(); ++i) {
        names << m_port.GetFriendlyName(i);
    }
    WritePortList(m_host.Box(ids::IDC_RECV), names);
}

void CSerialController::OnPortSetting(int id) {
    SaveItem item = SaveItem::BaudRate;
    if (id >= ids::kBaudFirst && id <= ids::kBaudCustom) {
        // The prompt comes before the selection so that an accepted rate is in force when the port
        // is changed below. Without a Yes the custom row is still selected, with the rate it had.
        if (id == ids::kBaudCustom) {
            PromptCustomBaudRate();
        }
        m_state.Selected_BaudRate = id;
        item = SaveItem::BaudRate;
    } else if (id >= ids::kDataBitsFirst && id <= ids::kDataBitsLast) {
        m_state.Selected_DataBits = id;
        item = SaveItem::DataBits;
    } else if (id >= ids::kStopBitsFirst && id <= ids::kStopBitsLast) {
        m_state.Selected_StopBits = id;
        item = SaveItem::StopBits;
    } else if (id >= ids::kParityFirst && id <= ids::kParityLast) {
        m_state.Selected_Parity = id;
        item = SaveItem::Parity;
    } else {
        // An id outside the four ranges leaves before anything is reopened or saved.
        return;
    }
    // The open port is changed where it stands if that is possible; otherwise it is closed and
    // opened with the new values.
    if (!ChangeSettingsInPlace()) {
        ReopenPort();
    }
    SaveSetting(item, m_state, QString(), QString());
    m_host.RefreshDialog();
}

// Offers the text selected in the receive box or an input box as the custom rate. It returns
// without asking when the menu was opened elsewhere or on an empty selection, and
// UserDefineBaudrate then keeps its value.
void CSerialController::PromptCustomBaudRate() {
    const int ctrl = m_state.ContextCtrlId;
    if (m_state.ContextSelEmpty ||
        (ctrl != ids::IDC_RECV && ctrl != ids::IDC_TEXT_INPUT && ctrl != ids::IDC_HEX_INPUT)) {
        return;
    }
    // The middle button is the gesture; Ctrl or Shift held serves on a touchpad.
    const bool middle = Input().IsButtonDown(InputButton::Middle) ||
                        Input().IsKeyDown(InputKey::Ctrl) || Input().IsKeyDown(InputKey::Shift);
    ITextBox& box = m_host.Box(ctrl);
    const TextRange sel = box.GetSel();
    m_state.ContextSelStart = sel.start;
    m_state.ContextSelEnd = sel.end;
    // The selection is read again from the box, so it can be empty here even though the menu was
    // opened on one.
    if (sel.end - sel.start < 1 || !middle) {
        return;
    }
    // The parsed number is shown in the question, so the user sees what the text was read as
    // before it replaces the stored rate.
    const std::uint32_t rate = ParseCustomBaudRate(box.GetTextRange(sel.start, sel.end));
    const PromptResult answer = m_prompts.MessageBox(CustomBaudRatePrompt(rate),
                                                     QString::fromUtf16(texts::kCustomBaudCaption),
                                                     PromptIcon::Information, PromptButtons::YesNo);
    if (answer == PromptResult::Yes) {
        m_state.UserDefineBaudrate = static_cast<int>(rate);
        SaveUserDefineBaudrate(m_state.UserDefineBaudrate);
    }
}

void CSerialController::RefreshStatusCounts() {
    // The callback is optional, and calling an empty std::function throws, so it is tested first.
    // While the line is held, only the pending mark is set, and OnTimerTick tries again.
    if (m_statusHeld && m_statusHeld()) {
        m_countsPending = true;
        return;
    }
    RefreshStatusLine(true);
}

// More than a repaint: a selected port missing from the list is also closed here. Clearing the
// pending mark first means that any full rewrite settles a postponed one.
void CSerialController::RefreshStatusLine(bool keepCaret) {
    m_countsPending = false;
    const int i = m_port.FindPort(m_state.SelectedPortFileName);
    StatusLineInput input;
    if (i >= 0) {
        input.portText = m_port.GetFriendlyName(i);
    } else {
        input.portText = IsNoPortChosen(m_state.SelectedPortFileName)
                             ? NoPortChosenText()
                             : VanishedPortText(m_state.SelectedPortFileName);
        m_state.PortOpen = false;
        StopWorkers();
        // A port found gone is closed too, so a later open really reopens it.
        if (m_port.IsOpen()) {
            m_port.Close();
        }
    }
    input.portOpen = m_state.PortOpen;
    // Positions count from one: index 0 shows as 1, and a missing port, with index -1, shows as 0.
    input.position = i + 1;
    input.portCount = m_port.GetPortCount();
    input.customRate = m_state.Selected_BaudRate == ids::kBaudCustom;
    input.baudRate = m_state.GetBaudRate();
    input.dataBits = m_state.GetDataBits();
    // The table is indexed from zero, so the first stop bits id is subtracted from the selected
    // one.
    input.stopBitsLabel = StopBitsLabelAt(m_state.Selected_StopBits - ids::kStopBitsFirst);
    input.parityLabel = ParityLabelAt(m_state.GetParity());
    ITextBox& status = m_host.Box(ids::IDC_STATUS);
    // Read before the rewrite, which replaces the text the caret stands in. Without keepCaret the
    // caret goes to the start.
    const int caret = keepCaret ? status.GetSel().end : 0;
    // The lines shown are remembered so that OnTimerTick can tell whether they have changed since.
    // A closed port has none.
    m_shownModemLines = m_state.PortOpen ? m_port.ReadModemLines() : std::nullopt;
    WriteStatusLine(status,
                    BuildStatusText(input) + ModemLinesText(m_shownModemLines) +
                        RemoteStatusText() + CountersText() +
                        (m_statusExtra ? m_statusExtra() : QString()),
                    m_statusColours);
    // Leave no line selected and the first line in view, or the caret where the user put it.
    const int at = std::min(caret, status.GetTextLength());
    // The position was clamped because the new text can be shorter: a caret at 80 in a text now 60
    // long goes to 60. Equal ends leave nothing selected.
    status.SetSel(at, at);
    // Scrolls only when the caret is at the start, so a view the user has moved is left where it
    // is.
    if (at == 0) {
        status.Scroll(ScrollAction::Top);
    }
}

QString CSerialController::CountersText() const {
    if (!m_state.Extended.ShowCounters) {
        return {};
    }
    // The rates are those of the last tick, index 0 received and 1 sent. Sampling here would add
    // points whenever the line is redrawn.
    return ByteCountersText(m_state.Counters.Received, m_state.Counters.Sent, m_rates[0],
                            m_rates[1]);
}

// Runs once an open has succeeded and before the receive thread starts, so the modem lines are set
// before the first read.
void CSerialController::AfterOpen() {
    m_reconnect.OnOpened();
    ApplyModemLines();
}

// The second argument of ModemLineFree picks the line, false for DTR and true for RTS. A line used
// by flow control is left to it.
void CSerialController::ApplyModemLines() {
    // Off is what every open leaves; only a line asked for is touched.
    if (m_state.Extended.DtrOn && ModemLineFree(m_state, false)) {
        m_port.SetModemLine(CTermiosPort::ModemLine::Dtr, true);
    }
    if (m_state.Extended.RtsOn && ModemLineFree(m_state, true)) {
        m_port.SetModemLine(CTermiosPort::ModemLine::Rts, true);
    }
}

// Gives port names, not the friendly ones, because the reconnect watch compares them with the name
// it awaits.
QStringList CSerialController::PresentPortNames() const {
    QStringList names;
    for (int i = 0; i < m_port.GetPortCount(); ++i) {
        names << m_port.GetPortName(i);
    }
    return names;
}

void CSerialController::TryReconnect() {
    const std::optional<QString> awaited = m_reconnect.Awaited();
    // By the time a retry runs, the user may have opened the port or chosen another. The wait is
    // then given up instead of taking over that choice.
    if (!awaited || m_state.PortOpen || *awaited != m_state.SelectedPortFileName) {
        m_reconnect.OnUserChange();
        return;
    }
    const int i = m_port.FindPort(*awaited);
    // A sender still at work puts the reopen off, and that counts as a failed try like a refused
    // open.
    if (i >= 0 && m_state.AllSendersReady() && OpenSelectedPort(i)) {
        m_state.PortOpen = true;
        StopWorkers();
        AfterOpen();
        StartReceiveThread();
        AppendFormatToBox(m_host.Box(ids::IDC_RECV),
                          QString::fromUtf16(texts::kExtReopened).arg(*awaited));
        m_host.RefreshDialog();
        return;
    }
    m_reconnect.OnReopenFailed();
    // A replugged node can refuse its first opens while its permissions are set: a few
    // more tries, half a second apart.
    if (++m_reconnectTries < 6) {
        // The first attempt and five retries make six: failures one to five each schedule another,
        // and the sixth brings the count to 6 and stops. The last comes about 2.5 seconds after
        // the first.
        QTimer::singleShot(500, this, [this] {
            // The watch is asked again after the delay, since the port may have gone or the wait
            // may have ended meanwhile.
            if (m_reconnect.OnPortsChanged(PresentPortNames()) == CReconnectWatch::Action::Reopen) {
                TryReconnect();
            }
        });
    }
}

void CSerialController::LineCommand(int id) {
    ITextBox& recv = m_host.Box(ids::IDC_RECV);
    if (!m_state.PortOpen) {
        AppendFormatToBox(recv, QString::fromUtf16(texts::kLinePortClosed));
        return;
    }
    // The level goes back on a timer: the UI thread never sleeps through the pulse. A second
    // press while one runs adds nothing.
    if (id == ids::kCmdSendBreak) {
        if (m_breakOn) {
            return;
        }
        if (!m_port.SetBreak(true)) {
            AppendFormatToBox(recv, QString::fromUtf16(texts::kLineBreakNone));
            return;
        }
        // Set only once the driver has accepted the break, so a refusal does not block the next
        // press.
        m_breakOn = true;
        // The break ends after kBreakMs, 250 ms. With this object as context, the timer's call is
        // dropped if the controller is destroyed first.
        QTimer::singleShot(kBreakMs, this, [this] {
            m_port.SetBreak(false);
            m_breakOn = false;
        });
        AppendFormatToBox(recv, QString::fromUtf16(texts::kLineBreakSent));
        return;
    }
    // The pulse inverts DTR and restores it: the level the driver reports, else the one
    // asked for.
    if (m_dtrPulse) {
        return;
    }
    const std::optional<CTermiosPort::ModemLines> lines = m_port.ReadModemLines();
    // With DTR reported high, level is true: the line goes low for 100 ms and then high again. A
    // device that reports no lines falls back to the stored option.
    const bool level = lines ? lines->Dtr : m_state.Extended.DtrOn.load();
    if (!ModemLineFree(m_state, false) ||
        !m_port.SetModemLine(CTermiosPort::ModemLine::Dtr, !level)) {
        AppendFormatToBox(recv, QString::fromUtf16(texts::kLineDtrNone));
        return;
    }
    // Besides refusing a second pulse, the flag makes OnTimerTick skip its check of the modem
    // lines until the level is back.
    m_dtrPulse = true;
    QTimer::singleShot(kDtrPulseMs, this, [this, level] {
        m_port.SetModemLine(CTermiosPort::ModemLine::Dtr, level);
        m_dtrPulse = false;
    });
    AppendFormatToBox(recv, QString::fromUtf16(texts::kLineDtrPulsed));
}

void CSerialController::ExtendedConnectionCommand(int id) {
    if (id == ids::kExtRemotePorts) {
        EditRemotePorts();
        return;
    }
    if (id == ids::kCmdResetCounters) {
        // The rates and their samples go with the totals, so the line shows zero at once and the
        // next rate is not measured from a count before the reset.
        m_state.Counters.Reset();
        m_receiveRate = {};
        m_sendRate = {};
        m_rates = {};
        RefreshStatusLine();
        return;
    }
    // Changes the option in m_state and returns what has to follow. Saving is left to the cases,
    // because a log start can still be cancelled in its dialog.
    const ExtendedEffect effect = ApplyExtendedCommand(id, m_state);
    switch (effect) {
    case ExtendedEffect::Reconnect:
        m_reconnect.SetEnabled(m_state.Extended.Reconnect);
        SaveExtendedCommand(id, m_state);
        return;
    case ExtendedEffect::ModemLine:
        SaveExtendedCommand(id, m_state);
        // On a closed port the choice is only stored, and ApplyModemLines sets the line at the
        // next open.
        if (m_state.PortOpen) {
            const bool rts = id == ids::kExtRts;
            m_port.SetModemLine(rts ? CTermiosPort::ModemLine::Rts : CTermiosPort::ModemLine::Dtr,
                                rts ? m_state.Extended.RtsOn.load()
                                    : m_state.Extended.DtrOn.load());
        }
        m_host.RefreshDialog();
        return;
    case ExtendedEffect::LogStart:
        StartLog(id == ids::kExtLogRaw);
        return;
    case ExtendedEffect::LogStop:
        StopLog(true);
        return;
    case ExtendedEffect::Stored:
        SaveExtendedCommand(id, m_state);
        return;
    case ExtendedEffect::StatusLine:
        SaveExtendedCommand(id, m_state);
        // Samples are taken only while the counters are shown. Old ones would stretch the first
        // rate over the time the option was off.
        m_receiveRate = {};
        m_sendRate = {};
        m_rates = {};
        RefreshStatusLine();
        return;
    case ExtendedEffect::AskNumber:
    case ExtendedEffect::EditList:
    case ExtendedEffect::Language:
    case ExtendedEffect::None:
        return;
    }
}

namespace {

// The log's own codes are tested first, as strerror has no text for them. Other values are taken
// as errno numbers, and their text comes in the locale's encoding.
QString ErrorText(int error) {
    if (error == CReceiveLog::kTooSlow) {
        return QString::fromUtf16(texts::kExtLogTooSlow);
    }
    if (error == CAppendFile::kNotRegularFile) {
        return QString::fromUtf16(texts::kExtLogNotRegular);
    }
    if (error == CAppendFile::kLinkNotOurs) {
        return QString::fromUtf16(texts::kExtLogLinkNotOurs);
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

// The kind a name asks for is its extension: a raw log always ends in ".bin", a text log
// never does.
QString WithLogSuffix(QString path, bool raw) {
    // For a raw log "a.log" becomes "a.log.bin"; for a text log "a.BIN" becomes "a.BIN.log" and
    // "notes" stays. ResumeStoredLog relies on this, since it works out the kind from the path
    // alone.
    const bool isBin = path.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive);
    if (raw && !isBin) {
        path += QLatin1String(".bin");
    } else if (!raw && isBin) {
        path += QLatin1String(".log");
    }
    return path;
}

} // namespace

void CSerialController::StartLog(bool raw) {
    FileDialogRequest request;
    request.title = QString::fromUtf16(raw ? texts::kExtLogRawTitle : texts::kExtLogTextTitle);
    request.filters = {
        {QString::fromUtf16(raw ? texts::kExtLogRawFilter : texts::kExtLogTextFilter),
         raw ? QStringLiteral("*.bin") : QStringLiteral("*.log")},
        {QString::fromUtf16(texts::kAllFilesFilter), QStringLiteral("*.*")}};
    request.defaultSuffix = raw ? QStringLiteral("bin") : QStringLiteral("log");
    request.initialPath = m_state.Extended.LogPath();
    request.showHidden = true;
    const std::optional<QString> chosen = m_prompts.SaveFile(request);
    if (!chosen || chosen->isEmpty()) {
        return;
    }
    const QString path = WithLogSuffix(*chosen, raw);
    // A running log is stopped only after a name was chosen, so cancelling the dialog leaves it
    // running. If the new file then fails to open, no log runs.
    if (m_state.Extended.LogOn) {
        StopLog(true);
    }
    const int error = m_log.Start(path, raw ? LogKind::Raw : LogKind::Text);
    if (error != 0) {
        AppendFormatToBox(m_host.Box(ids::IDC_RECV),
                          QString::fromUtf16(texts::kExtLogOpenFailed).arg(path, ErrorText(error)));
        return;
    }
    // The path and the option are stored only after a successful start, so a failed name does not
    // replace the last good one.
    m_state.Extended.SetLogPath(path);
    m_state.Extended.LogOn = true;
    SaveExtendedLog(m_state);
    AppendFormatToBox(m_host.Box(ids::IDC_RECV),
                      QString::fromUtf16(texts::kExtLogStarted).arg(path));
    m_host.UpdateTitle();
}

// Unlike StopLog, this neither clears nor saves LogOn, so a log that was running is resumed by
// ResumeStoredLog at the next start.
void CSerialController::ReleasePort() {
    m_log.Stop();
    if (m_port.IsOpen()) {
        m_port.Close();
    }
    m_state.PortOpen = false;
}

// Report is false when the caller prints its own line, as OnTimerTick does after a write error.
// The path stays in the settings, so both messages can still name the file.
void CSerialController::StopLog(bool report) {
    m_log.Stop();
    m_state.Extended.LogOn = false;
    SaveExtendedLog(m_state);
    if (report) {
        AppendFormatToBox(
            m_host.Box(ids::IDC_RECV),
            QString::fromUtf16(texts::kExtLogStopped).arg(m_state.Extended.LogPath()));
    }
    m_host.UpdateTitle();
}

void CSerialController::ResumeStoredLog() {
    if (!m_state.Extended.LogOn) {
        return;
    }
    const QString path = m_state.Extended.LogPath();
    // Only the path and the on state are read back here; the kind follows from the extension.
    const int error = m_log.Start(path, LogKindForPath(path));
    if (error != 0) {
        AppendFormatToBox(m_host.Box(ids::IDC_RECV),
                          QString::fromUtf16(texts::kExtLogOpenFailed).arg(path, ErrorText(error)));
        // Turned off and stored, so a file that cannot be opened is reported once and not again at
        // each start.
        m_state.Extended.LogOn = false;
        SaveExtendedLog(m_state);
        return;
    }
    AppendFormatToBox(m_host.Box(ids::IDC_RECV),
                      QString::fromUtf16(texts::kExtLogStarted).arg(path));
    m_host.UpdateTitle();
}

void CSerialController::OnTimerTick() {
    if (const int error = m_log.TakeError(); error != 0) {
        StopLog(false);
        AppendFormatToBox(m_host.Box(ids::IDC_RECV),
                          QString::fromUtf16(texts::kExtLogWriteFailed)
                              .arg(m_state.Extended.LogPath(), ErrorText(error)));
    }
    RemoteTick();
    // With the counters on, this rewrites the whole line, modem lines included, so the comparison
    // further down is not needed.
    if (m_state.Extended.ShowCounters) {
        const auto now = CByteRate::Clock::now();
        // Both directions are sampled with one time value, so the two rates cover the same
        // interval.
        m_rates = {m_receiveRate.Sample(m_state.Counters.Received, now),
                   m_sendRate.Sample(m_state.Counters.Sent, now)};
        RefreshStatusCounts();
        return;
    }
    // Makes up for a rewrite put off while the line was held; if it is still held, the mark is
    // simply set again.
    if (m_countsPending) {
        RefreshStatusCounts();
    }
    // Input lines change without an event: the status line follows them here, only on a
    // device that reports them.
    if (m_state.PortOpen) {
        if (m_dtrPulse) {
            return;
        }
        const std::optional<CTermiosPort::ModemLines> lines = m_port.ReadModemLines();
        // Compares only the four input lines. Two absent readings count as equal, and the
        // has_value test comes first so that b is not read when it is empty.
        const auto same = [](const auto& a, const auto& b) {
            return a.has_value() == b.has_value() && (!a || (a->Cts == b->Cts && a->Dsr == b->Dsr &&
                                                             a->Dcd == b->Dcd && a->Ri == b->Ri));
        };
        if (!same(lines, m_shownModemLines)) {
            RefreshStatusLine();
        }
    }
}

void CSerialController::ApplyCommandLine(const CommandLineRequest& request) {
    const std::optional<QString>& port = request.port;
    const std::optional<std::uint32_t>& baud = request.baud;
    if (port) {
        std::vector<QString> listed;
        for (int i = 0; i < m_port.GetPortCount(); ++i) {
            listed.push_back(m_port.GetPortName(i));
        }
        // A network address is tried first; other text is resolved against the names listed now.
        if (!SelectCommandLineAddress(*port)) {
            m_state.SelectedPortFileName = ResolvePortArgument(*port, listed);
        }
        m_reconnect.OnUserChange();
        SaveSetting(SaveItem::SelectedPortFileName, m_state, QString(), QString());
    }
    if (baud) {
        // Starts as the custom row and changes only if a fixed row has the same rate. The custom
        // row is skipped in the search, so its own table value cannot pass for a match.
        int id = ids::kBaudCustom;
        for (const PortSettingEntry& row : kBaudRateTable) {
            if (row.Id != ids::kBaudCustom && row.Value == static_cast<int>(*baud)) {
                id = row.Id;
                break;
            }
        }
        if (id == ids::kBaudCustom) {
            m_state.UserDefineBaudrate = static_cast<int>(*baud);
            SaveUserDefineBaudrate(m_state.UserDefineBaudrate);
        }
        m_state.Selected_BaudRate = id;
        SaveSetting(SaveItem::BaudRate, m_state, QString(), QString());
    }
    // Each entry ties an optional in the request to the field of AppState it sets, so one loop
    // selects and stores all four. The pairs hold references, so the request must outlive the
    // loop.
    const std::pair<const std::optional<int>&, int AppState::*> settings[] = {
        {request.dataBitsId, &AppState::Selected_DataBits},
        {request.parityId, &AppState::Selected_Parity},
        {request.stopBitsId, &AppState::Selected_StopBits},
        {request.flowId, &AppState::Selected_FlowControl},
    };
    bool changed = port || baud;
    for (const auto& [id, field] : settings) {
        if (id) {
            m_state.*field = *id;
            SaveField(field, m_state);
            changed = true;
        }
    }
    if (changed) {
        // One reopen after all the choices are in place, instead of one for each setting.
        ReopenPort();
        m_host.RefreshDialog();
    }
    // OnOpenClose is a toggle, so it is called only on a closed port; otherwise the request to
    // open would close it.
    if (request.open && !m_state.PortOpen) {
        OnOpenClose();
    }
}
