#pragma once

#include "serial/ByteRate.h"

#include <array>

#include "core/CommandLineRequest.h"
#include "core/CommandMap.h"
#include "display/CReceiveLog.h"
#include "platform/sys/CNetPort.h"
#include "platform/sys/CTermiosPort.h"
#include "serial/CTransferController.h"
#include "serial/ReconnectWatch.h"
#include "serial/StatusLine.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

class CPortWatch;
class CSerialPort;
class IDialogHost;
class IPrompts;
struct AppState;

// The connection: open and close, reopen, the receive thread, worker stop, port selection
// and line settings, the port watch with its arrivals and removals, and the status line.
// UI thread, except OnOpenClose, which a worker may call (it runs on the UI thread and the
// worker waits).
class CSerialController : public QObject, public ICommandTarget {
public:
    CSerialController(IDialogHost& host, IPrompts& prompts, AppState& state, CSerialPort& port);

    void RunCommand(CommandHandler handler, int notifyCode, int id) override;

    // Draws the status colours, refreshes the dialog, shows the port list and counts the
    // ports.
    void Init();
    // Starts watching for port arrivals and removals.
    void StartPortWatch();

    void OnOpenClose();
    void ReopenPort();
    void StartReceiveThread();
    void StopWorkers();
    // Queued from the receive thread when the open port hung up.
    void OnPortHangUp();
    void OnPortArrival(const QString& portName);
    void OnPortRemoval(const QString& portName);
    // The watcher's batch of differences begins or ends.
    void OnPortBatch(bool begins);
    // The receive box was cleared: an open RFC 2217 port purges its server's buffers.
    void OnReceiveCleared();
    void OnSelectPort(int id);
    void SelectAdjacentPort(int cursor);
    void ShowPortList();
    void OnPortSetting(int id);
    // The status line from the selected port and its settings; a selected port found gone
    // is marked closed, its workers stopped and its handle closed.
    void RefreshStatusLine(bool keepCaret = false);
    // The counts on the status line changed: rewritten keeping the caret, or, while the user
    // holds a selection or a press there, once it is let go (on a later timer tick).
    void RefreshStatusCounts();
    void SetStatusHeld(std::function<bool()> held) { m_statusHeld = std::move(held); }
    // What other parts show at the end of the status line (the watch words' counts).
    void SetStatusExtra(std::function<QString()> extra) { m_statusExtra = std::move(extra); }

    int PortCount() const { return m_portCount; }

    // The timer's tick (200 ms): a log the disk stopped is reported, and the status line
    // follows modem lines that changed.
    void OnTimerTick();
    // The command line's choices, applied as the menus would apply them: the port selected
    // and stored, the rate selected (a rate no row has as the custom rate) and stored, the
    // other line settings selected and stored, then the port opened when asked.
    void ApplyCommandLine(const CommandLineRequest& request);
    // Closes the port and stops the log without waiting for its disk (the window is closing).
    void ReleasePort();
    CReceiveLog& ReceiveLog() { return m_log; }
    CTransferController& Transfers() { return *m_transfer; }
    // A file transfer takes the port: the receive thread leaves (its last read shown), and
    // later starts again with the bytes the transfer read but did not use, unless the port
    // closed or another start came first.
    void PauseReceive();
    void ResumeReceive(QByteArray pending);
    // Reads the port list again, so its descriptions follow the interface language.
    void RelistPorts() { RebuildRemotePortList(); }

private:
    void ExtendedConnectionCommand(int id);
    void LineCommand(int id);
    // Waits, serving the UI thread's calls, until the receive thread has left.
    void WaitReceiveEnded();
    void StartLog(bool raw);
    void StopLog(bool report);
    void ResumeStoredLog();
    // DTR and RTS as asked for, on an open port, when flow control leaves them free.
    void ApplyModemLines();
    // The vanished port came back: open it again with the same settings.
    void TryReconnect();
    QStringList PresentPortNames() const;
    void AfterOpen();
    bool OpenSelectedPort(int index);
    void PromptCustomBaudRate();
    // Network ports (CSerialNetController.cpp).
    void LoadRemotePortList();
    void RebuildRemotePortList();
    void EditRemotePorts();
    bool ChangeSettingsInPlace();
    // The selected port is a network port and open: a local port's arrival or removal
    // leaves its connection as it is.
    bool KeepsRemoteConnection() const;
    QString RemoteStatusText();
    // The byte counters for the status line while their option is on, else empty.
    QString CountersText() const;
    // The receive thread's hang-up on a network port; true when handled.
    bool OnRemoteHangUp();
    void ScheduleRemoteRetry();
    void TryRemoteRetry();
    void RemoteTick();
    // A network address given on the command line: listed for this run (not stored).
    bool SelectCommandLineAddress(const QString& text);

    std::function<bool()> m_statusHeld;
    bool m_countsPending = false;
    IDialogHost& m_host;
    IPrompts& m_prompts;
    AppState& m_state;
    CSerialPort& m_port;
    int m_portCount = 0;
    StatusColours m_statusColours{};
    CPortWatch* m_portWatch = nullptr;
    // Ports whose hang-up was already announced, so the watcher's removal is not repeated.
    std::set<QString> m_announcedGone;
    // Friendly names by port name as the list was before the watcher's current batch: a
    // port removed later in the batch is no longer in the list the first removal re-read.
    std::map<QString, QString> m_namesBeforeBatch;
    bool m_inPortBatch = false;
    CReceiveLog m_log;
    CReconnectWatch m_reconnect;
    int m_reconnectTries = 0;
    std::optional<CTermiosPort::ModemLines> m_shownModemLines;
    CByteRate m_receiveRate;
    CByteRate m_sendRate;
    std::array<double, 2> m_rates{}; // received, sent: bytes per second at the last tick
    QStringList m_storedRemotePorts;
    std::function<QString()> m_statusExtra;
    QString m_commandLineAddress;
    bool m_remoteRetrying = false; // the open in progress is a reconnect after a drop
    bool m_retryScheduled = false;
    CNetPort::Link m_shownLink = CNetPort::Link::Closed;
    std::unique_ptr<CTransferController> m_transfer;
    // A break or a DTR pulse runs (its timer puts the line back).
    bool m_breakOn = false;
    bool m_dtrPulse = false;
    static constexpr int kBreakMs = 250;
    static constexpr int kDtrPulseMs = 100;
};
