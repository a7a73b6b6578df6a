// CSerialController, its network ports: their list, the settings sent in place, the
// status line's note, a failed or dropped connection and the reconnect after a drop.
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "display/AppendToBox.h"
#include "persist/RemotePortList.h"
#include "platform/sys/RemotePortUrl.h"
#include "platform/ui/IPrompts.h"
#include "res/Texts.h"
#include "serial/CSerialController.h"
#include "serial/CSerialPort.h"
#include "serial/OpenFailure.h"
#include "serial/StatusLine.h"

#include <QTimer>

namespace {

// A refused or dropped connection is tried again this often while reconnect is on.
constexpr int kRetryMs = 1000;

QString Text(const char16_t* text) {
    return QString::fromUtf16(text);
}

} // namespace

void CSerialController::LoadRemotePortList() {
    m_storedRemotePorts = LoadRemotePorts();
    RebuildRemotePortList();
}

// The command-line address is added only to this copy, so it is shown in the list without entering
// m_storedRemotePorts, which is what EditRemotePorts shows and saves. SetRemotePorts must come
// before Enumerate, since the new addresses count only from the next enumeration.
void CSerialController::RebuildRemotePortList() {
    QStringList listed = m_storedRemotePorts;
    if (!m_commandLineAddress.isEmpty() && !listed.contains(m_commandLineAddress)) {
        listed << m_commandLineAddress;
    }
    m_port.SetRemotePorts(listed);
    m_portCount = m_port.Enumerate();
}

// False means the text is no network address, and the selection is left alone. An address that is
// recognised but cannot be parsed still returns true: it becomes the selection as typed.
bool CSerialController::SelectCommandLineAddress(const QString& text) {
    if (!IsRemotePortName(text)) {
        return false;
    }
    const std::optional<RemotePortUrl> url = ParseRemotePortUrl(text);
    if (!url) {
        m_state.SelectedPortFileName = text; // not listed: an open says so
        return true;
    }
    // The list and the selection both take the text rebuilt from the parsed address, not the typed
    // one, because FindPort matches names exactly and a differing spelling would not be found.
    m_commandLineAddress = url->Text();
    RebuildRemotePortList();
    m_state.SelectedPortFileName = m_commandLineAddress;
    return true;
}

void CSerialController::EditRemotePorts() {
    LinesRequest request;
    request.title = Text(texts::kRemotePortsTitle);
    request.hint = Text(texts::kRemotePortsHint);
    request.lines = m_storedRemotePorts;
    const std::optional<QStringList> edited = m_prompts.EditLines(request);
    if (!edited) {
        return;
    }
    const RemotePortLines parsed = ParseRemotePortLines(*edited);
    for (const QString& refused : parsed.refused) {
        AppendFormatToBox(m_host.Box(ids::IDC_RECV), Text(texts::kRemotePortRefused).arg(refused));
    }
    // The accepted addresses replace the whole stored list, so a refused line is reported once
    // above and then dropped. A cancelled dialog has returned before this and changes nothing.
    m_storedRemotePorts = parsed.addresses;
    SaveRemotePorts(m_storedRemotePorts);
    RebuildRemotePortList();
    // A selected address taken off the list is found gone by the refresh and closed.
    m_host.RefreshDialog();
}

void CSerialController::OnReceiveCleared() {
    if (m_state.PortOpen && m_port.IsRemote()) {
        m_port.Purge();
    }
}

// The checks run left to right, so the port is asked only while a network port is open. False
// means nothing was changed in place.
bool CSerialController::ChangeSettingsInPlace() {
    return m_state.PortOpen && m_port.IsRemote() &&
           m_port.ChangeSettings(m_state.GetBaudRate(), m_state.GetDataBits(),
                                 m_state.GetStopBits(), m_state.GetParity(), m_state.GetFlowMode());
}

bool CSerialController::KeepsRemoteConnection() const {
    return m_state.PortOpen && m_port.IsRemote() && !m_port.IsHungUp() &&
           m_port.FindPort(m_state.SelectedPortFileName) >= 0;
}

QString CSerialController::RemoteStatusText() {
    if (!m_state.PortOpen || !m_port.IsRemote()) {
        // Resetting the remembered state along with the empty note keeps RemoteTick from comparing
        // a later connection with the state of an earlier one.
        m_shownLink = CNetPort::Link::Closed;
        return {};
    }
    const CNetPort& net = m_port.Net();
    m_shownLink = net.State();
    switch (m_shownLink) {
    case CNetPort::Link::Connecting:
        return Text(texts::kRemoteConnecting);
    case CNetPort::Link::Listening:
        return Text(texts::kRemoteListening).arg(net.ListenAddress());
    case CNetPort::Link::Connected:
        return net.Url().kind == RemotePortUrl::Kind::Rfc2217 ? QString()
                                                              : Text(texts::kRemoteRawLine);
    default:
        return {};
    }
}

// Tells two endings apart by the connect error: one set means this connection never came up, none
// means an established line dropped. Both are read, with the retry flag, before the port is
// closed.
bool CSerialController::OnRemoteHangUp() {
    const QString name = m_state.SelectedPortFileName;
    const CTermiosPort::OpenError never = m_port.Net().ConnectError();
    const bool retrying = m_remoteRetrying;
    StopWorkers();
    m_port.Close();
    m_state.PortOpen = false;
    ITextBox& box = m_host.Box(ids::IDC_RECV);
    if (never != CTermiosPort::OpenError::None) {
        // The connection never came up: one line, as a local open that fails; a reconnect's
        // attempts say nothing until one succeeds.
        if (!retrying) {
            const OpenAttempt attempt{never, m_state.GetBaudRate(), m_state.GetDataBits(),
                                      m_state.GetStopBits(), m_state.GetFlowMode()};
            AppendFormatToBox(box, OpenFailureLine(attempt, std::nullopt));
        }
    } else {
        // A dropped connection is a hang-up: announced as a port that went away.
        AppendFormatToBox(box, PortRemovedLine(name));
        QString description = name;
        m_port.GetDescription(description);
        AppendFormatToBox(box, description + QLatin1Char('\n'));
        // Only a drop starts a series of retries. A first connection that is refused leaves the
        // flag false, so it prints its line and stops; a refused retry finds the flag still true
        // and is scheduled again below.
        m_remoteRetrying = m_reconnect.Enabled();
    }
    if (m_remoteRetrying && m_reconnect.Enabled()) {
        m_reconnect.OnVanished(name, false);
        ScheduleRemoteRetry();
    } else {
        m_remoteRetrying = false;
    }
    m_host.RefreshDialog();
    return true;
}

void CSerialController::ScheduleRemoteRetry() {
    // At most one timer is pending, however often a retry is asked for.
    if (m_retryScheduled) {
        return;
    }
    m_retryScheduled = true;
    QTimer::singleShot(kRetryMs, this, [this] {
        // Cleared before the attempt, because TryRemoteRetry may schedule the next one and would
        // otherwise be turned away.
        m_retryScheduled = false;
        TryRemoteRetry();
    });
}

void CSerialController::TryRemoteRetry() {
    const std::optional<QString> awaited = m_reconnect.Awaited();
    // The situation may have changed while the timer ran: reconnect switched off, another port
    // selected or one opened by hand. Each of these ends the series.
    if (!m_remoteRetrying || !m_reconnect.Enabled() || !awaited || m_state.PortOpen ||
        *awaited != m_state.SelectedPortFileName) {
        m_remoteRetrying = false;
        return;
    }
    const int i = m_port.FindPort(*awaited);
    if (i < 0) {
        m_remoteRetrying = false;
        return;
    }
    if (!m_state.AllSendersReady() ||
        !m_port.Open(*awaited, m_state.GetBaudRate(), m_state.GetDataBits(), m_state.GetStopBits(),
                     m_state.GetParity(), m_state.GetFlowMode())) {
        // A busy sender or a failed open only costs this attempt; the next follows after kRetryMs.
        ScheduleRemoteRetry();
        return;
    }
    // Open returns before the connection is up, so success is not announced here. m_remoteRetrying
    // stays true until RemoteTick sees the link connected.
    m_state.PortOpen = true;
    StopWorkers();
    AfterOpen();
    StartReceiveThread();
    m_host.RefreshDialog();
}

void CSerialController::RemoteTick() {
    if (!m_state.PortOpen || !m_port.IsRemote()) {
        return;
    }
    CNetPort& net = m_port.Net();
    if (net.TakeOverrunNotice()) {
        AppendFormatToBox(m_host.Box(ids::IDC_RECV),
                          Text(texts::kRemoteOverrun).arg(m_state.SelectedPortFileName));
    }
    const CNetPort::Link link = net.State();
    if (link == CNetPort::Link::Connected && m_remoteRetrying) {
        m_remoteRetrying = false;
        AppendFormatToBox(m_host.Box(ids::IDC_RECV),
                          Text(texts::kRemoteReconnected).arg(m_state.SelectedPortFileName));
    }
    // The status line is refreshed only when the link differs from the state last shown, not at
    // each tick.
    if (link != m_shownLink) {
        RefreshStatusLine();
    }
}
