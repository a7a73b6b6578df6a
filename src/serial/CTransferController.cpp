/*
 * Runs file transfers over the open serial port, from the menu command to handing the line back.
 * Start collects what a transfer needs through dialogs, pauses the normal receive and passes the
 * request to a worker job. When the job ends, its callback returns to the UI thread and resumes
 * the receive with the bytes the job left unread. AppState's busy flags keep a transfer and other
 * senders from sharing the line, and clearing TransferBusy is how a running one is cancelled.
 */
#include "serial/CTransferController.h"

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "display/AppendToBox.h"
#include "persist/SettingsTable.h"
#include "platform/ui/IPrompts.h"
#include "res/Texts.h"
#include "serial/CSerialController.h"
#include "serial/CSerialPort.h"
#include "serial/TransferJob.h"

#include <QFileInfo>
#include <QPointer>

namespace {

QString Text(const char16_t* text) {
    return QString::fromUtf16(text);
}

} // namespace

CTransferController::CTransferController(IDialogHost& host, IPrompts& prompts, AppState& state,
                                         CSerialPort& port, CSerialController& serial)
    : m_host(host), m_prompts(prompts), m_state(state), m_port(port), m_serial(serial) {}

void CTransferController::OnCommand(int id) {
    // The distance from the first id of a range is used as the protocol's value, so both id ranges
    // must be consecutive and in the order of TransferProtocol.
    if (id >= ids::kTransferSendX && id <= ids::kTransferSendZ) {
        Start(static_cast<TransferProtocol>(id - ids::kTransferSendX), TransferDirection::Send);
    } else if (id >= ids::kTransferReceiveX && id <= ids::kTransferReceiveZ) {
        Start(static_cast<TransferProtocol>(id - ids::kTransferReceiveX),
              TransferDirection::Receive);
    } else if (id == ids::kTransferCancel) {
        // The exchange clears the flag and tells whether it was set, so the write is woken only
        // when a transfer was running, and a second cancel does nothing.
        if (m_state.TransferBusy.exchange(false)) {
            m_port.WakeWrites();
        }
    } else if (id == ids::kTransferFolder) {
        ChooseFolder();
    }
}

bool CTransferController::ChooseFolder() {
    FileDialogRequest request;
    request.title = Text(texts::kTransferFolderTitle);
    request.initialPath = m_state.Extended.TransferFolder();
    const std::optional<QString> folder = m_prompts.ChooseFolder(request);
    // A cancelled dialog or a path that is no directory leaves the stored folder as it was.
    if (!folder || folder->isEmpty() || !QFileInfo(*folder).isDir()) {
        return false;
    }
    m_state.Extended.SetTransferFolder(QFileInfo(*folder).absoluteFilePath());
    SaveField(OutsideState::TransferFolder, m_state);
    return true;
}

void CTransferController::Start(TransferProtocol protocol, TransferDirection direction) {
    if (!m_state.AllSendersReady()) {
        return; // a send or a transfer runs: the line is taken
    }
    if (!m_state.PortOpen) {
        AppendFormatToBox(m_host.Box(ids::IDC_RECV), Text(texts::kTransferPortClosed));
        return;
    }
    TransferRequest request;
    request.protocol = protocol;
    request.direction = direction;
    request.idleDeadlineMs = m_idleDeadlineMs;
    const QString protocolName = ProtocolName(protocol);
    if (direction == TransferDirection::Send) {
        FileDialogRequest ask;
        ask.title = Text(texts::kTransferSendTitle).arg(protocolName);
        ask.initialPath = m_state.Extended.TransferFolder();
        const std::optional<QString> file = m_prompts.OpenFile(ask);
        // Only a regular file: never a FIFO or a device the program would wait on.
        if (!file || !QFileInfo(*file).isFile()) {
            return;
        }
        request.file = QFileInfo(*file).absoluteFilePath();
        request.fileSize = static_cast<std::uint64_t>(QFileInfo(*file).size());
    } else if (protocol == TransferProtocol::Xmodem) {
        FileDialogRequest ask;
        ask.title = Text(texts::kTransferSaveTitle);
        ask.initialPath = m_state.Extended.TransferFolder();
        ask.overwritePrompt = true;
        const std::optional<QString> file = m_prompts.SaveFile(ask);
        if (!file || file->isEmpty() || QFileInfo(*file).isDir()) {
            return;
        }
        request.file = QFileInfo(*file).absoluteFilePath();
    } else {
        // The folder is asked for only when the stored one is not an existing directory;
        // cancelling that question cancels the transfer.
        if (!QFileInfo(m_state.Extended.TransferFolder()).isDir() && !ChooseFolder()) {
            return;
        }
        request.folder = m_state.Extended.TransferFolder();
    }
    // A dialog was open: the port may have gone meanwhile.
    if (!m_state.PortOpen || !m_state.AllSendersReady()) {
        return;
    }
    // Paused before the job starts, or the receive thread would take bytes meant for the protocol.
    // From here on each outcome must resume it: the job's callback, or the branch below when no
    // job started.
    m_serial.PauseReceive();
    QPointer<CTransferController> self(this);
    const bool started =
        StartTransferJob(m_host, m_port, m_state, request, [self](QByteArray unread) {
            // From the worker: the receive thread resumes on the UI thread.
            QMetaObject::invokeMethod(
                self.data(),
                [self, unread = std::move(unread)]() mutable {
                    // Tested again when the queued call runs, since the controller may have been
                    // destroyed after it was posted.
                    if (self) {
                        self->m_serial.ResumeReceive(std::move(unread));
                    }
                },
                Qt::QueuedConnection);
        });
    if (!started) {
        m_serial.ResumeReceive({});
    }
}
