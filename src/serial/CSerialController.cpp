#include "serial/CSerialController.h"

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "core/UiThread.h"
#include "display/AppendToBox.h"
#include "persist/SettingsTable.h"
#include "platform/sys/CPortWatch.h"
#include "platform/ui/IPrompts.h"
#include "platform/ui/InputState.h"
#include "res/Texts.h"
#include "serial/CSerialPort.h"
#include "serial/CustomBaudRate.h"
#include "serial/PortSettingTables.h"
#include "serial/ReceiveThread.h"

#include <QCoreApplication>
#include <QThread>

CSerialController::CSerialController(IDialogHost& host, IPrompts& prompts, AppState& state,
                                     CSerialPort& port)
    : m_host(host), m_prompts(prompts), m_state(state), m_port(port) {}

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
    default:
        return;
    }
}

void CSerialController::Init() {
    m_statusColours = DrawStatusColours();
    m_host.RefreshDialog();
    ShowPortList();
    m_portCount = m_port.GetPortCount();
}

void CSerialController::StartPortWatch() {
    m_portWatch = new CPortWatch(this);
    QObject::connect(m_portWatch, &CPortWatch::BatchBegins, this, [this] { OnPortBatch(true); });
    QObject::connect(m_portWatch, &CPortWatch::BatchEnds, this, [this] { OnPortBatch(false); });
    QObject::connect(m_portWatch, &CPortWatch::PortArrived, this,
                     [this](const QString& name) { OnPortArrival(name); });
    QObject::connect(m_portWatch, &CPortWatch::PortRemoved, this,
                     [this](const QString& name) { OnPortRemoval(name); });
}

bool CSerialController::OpenSelectedPort(int index) {
    return m_port.Open(m_port.GetPortName(index), m_state.GetBaudRate(), m_state.GetDataBits(),
                       m_state.GetStopBits(), m_state.GetParity(), m_state.GetFlowMode());
}

void CSerialController::OnOpenClose() {
    RunOnThreadOf(*this, [this] {
        const int i = m_port.FindPort(m_state.SelectedPortFileName);
        if (i < 0) {
            return;
        }
        if (m_state.PortOpen) {
            m_state.PortOpen = !m_port.Close();
            StopWorkers();
        } else {
            m_state.PortOpen = OpenSelectedPort(i);
            StopWorkers();
            if (m_state.PortOpen) {
                StartReceiveThread();
            }
        }
        m_host.RefreshDialog();
    });
}

void CSerialController::ReopenPort() {
    const int i = m_port.FindPort(m_state.SelectedPortFileName);
    if (!m_state.PortOpen) {
        return;
    }
    StopWorkers();
    m_port.Close();
    m_state.PortOpen = i >= 0 && OpenSelectedPort(i);
    if (m_state.PortOpen) {
        StartReceiveThread();
    }
}

void CSerialController::StartReceiveThread() {
    // One receive thread at a time: the old one appends through this thread, so wait for
    // it to leave its loop while serving its calls.
    while (!m_state.RecvEnded) {
        m_port.CancelWaits();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        QThread::msleep(1);
    }
    LaunchReceiveThread(m_host, m_port, m_state);
}

void CSerialController::StopWorkers() {
    m_host.CancelSendEvent().Set();
    m_state.RecvRunning = false;
    m_state.HexSendBusy = false;
    m_state.TextSendBusy = false;
    m_state.SelSendBusy = false;
    m_state.FileSendBusy = false;
    m_port.CancelWaits();
    m_port.WakeWrites();
}

void CSerialController::OnPortHangUp() {
    // Posted by the receive thread; handled as a removal of the selected port, so the dead
    // descriptor is closed at once instead of being polled.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_state.PortOpen || !m_port.IsHungUp()) {
                return;
            }
            const QString name = m_state.SelectedPortFileName;
            m_announcedGone.insert(name);
            StopWorkers();
            AppendFormatToBox(m_host.Box(ids::IDC_RECV), PortRemovedLine(name));
            QString description = name;
            m_port.GetDescription(description);
            m_port.Close();
            m_state.PortOpen = false;
            m_portCount = m_port.Enumerate();
            AppendFormatToBox(m_host.Box(ids::IDC_RECV), description + QLatin1Char('\n'));
            m_host.RefreshDialog();
            // The list was just re-read; let the watch compare against the same moment, or
            // a replug inside its debounce window would never be reported as an arrival.
            if (m_portWatch) {
                m_portWatch->Rescan();
            }
        },
        Qt::QueuedConnection);
}

void CSerialController::OnPortArrival(const QString& portName) {
    m_announcedGone.erase(portName);
    StopWorkers();
    AppendFormatToBox(m_host.Box(ids::IDC_RECV), PortArrivedLine(portName));
    m_portCount = m_port.Enumerate();
    ReopenPort();
    QString description = portName;
    m_port.GetDescription(description);
    AppendFormatToBox(m_host.Box(ids::IDC_RECV), description + QLatin1Char('\n'));
    m_host.RefreshDialog();
}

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
    if (m_announcedGone.erase(portName) > 0) {
        // Announced and closed at its hang-up already; only the list changes.
        m_portCount = m_port.Enumerate();
        m_host.RefreshDialog();
        return;
    }
    StopWorkers();
    AppendFormatToBox(m_host.Box(ids::IDC_RECV), PortRemovedLine(portName));
    QString description = portName;
    if (m_inPortBatch) {
        const auto found = m_namesBeforeBatch.find(portName);
        description = found == m_namesBeforeBatch.end() ? QString() : found->second;
    } else {
        m_port.GetDescription(description);
    }
    m_portCount = m_port.Enumerate();
    ReopenPort();
    AppendFormatToBox(m_host.Box(ids::IDC_RECV), description + QLatin1Char('\n'));
    m_host.RefreshDialog();
}

void CSerialController::OnSelectPort(int id) {
    const int index = id - ids::kPortSelectBase;
    if (index < 0 || index >= m_portCount) {
        return;
    }
    m_state.SelectedPortFileName = m_port.GetPortName(index);
    ReopenPort();
    SaveSetting(SaveItem::SelectedPortFileName, m_state, QString(), QString());
    m_host.RefreshDialog();
}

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
        return;
    }
    ReopenPort();
    SaveSetting(item, m_state, QString(), QString());
    m_host.RefreshDialog();
}

void CSerialController::PromptCustomBaudRate() {
    const int ctrl = m_state.ContextCtrlId;
    if (m_state.ContextSelEmpty ||
        (ctrl != ids::IDC_RECV && ctrl != ids::IDC_TEXT_INPUT && ctrl != ids::IDC_HEX_INPUT)) {
        return;
    }
    const bool middle = Input().IsButtonDown(InputButton::Middle);
    ITextBox& box = m_host.Box(ctrl);
    const TextRange sel = box.GetSel();
    m_state.ContextSelStart = sel.start;
    m_state.ContextSelEnd = sel.end;
    if (sel.end - sel.start < 1 || !middle) {
        return;
    }
    const std::uint32_t rate = ParseCustomBaudRate(box.GetTextRange(sel.start, sel.end));
    const PromptResult answer = m_prompts.MessageBox(CustomBaudRatePrompt(rate),
                                                     QString::fromUtf16(texts::kCustomBaudCaption),
                                                     PromptIcon::Information, PromptButtons::YesNo);
    if (answer == PromptResult::Yes) {
        m_state.UserDefineBaudrate = static_cast<int>(rate);
        SaveUserDefineBaudrate(m_state.UserDefineBaudrate);
    }
}

void CSerialController::RefreshStatusLine() {
    const int i = m_port.FindPort(m_state.SelectedPortFileName);
    StatusLineInput input;
    if (i >= 0) {
        input.portText = m_port.GetFriendlyName(i);
    } else {
        input.portText = VanishedPortText(m_state.SelectedPortFileName);
        m_state.PortOpen = false;
        StopWorkers();
        // A port found gone is closed too, so a later open really reopens it.
        if (m_port.IsOpen()) {
            m_port.Close();
        }
    }
    input.portOpen = m_state.PortOpen;
    input.position = i + 1;
    input.portCount = m_port.GetPortCount();
    input.customRate = m_state.Selected_BaudRate == ids::kBaudCustom;
    input.baudRate = m_state.GetBaudRate();
    input.dataBits = m_state.GetDataBits();
    input.stopBitsLabel = StopBitsLabelAt(m_state.Selected_StopBits - ids::kStopBitsFirst);
    input.parityLabel = ParityLabelAt(m_state.GetParity());
    ITextBox& status = m_host.Box(ids::IDC_STATUS);
    WriteStatusLine(status, BuildStatusText(input), m_statusColours);
    // Leave no line selected and the first line in view.
    status.SetSel(0, 0);
    status.Scroll(ScrollAction::Top);
}
