#pragma once

#include "platform/sys/IPortDevice.h"
#include "platform/sys/RemotePortUrl.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <shared_mutex>

class CConnectJob;
class CTelnetCodec;

// A serial line served over the network (RemotePortUrl): rfc2217:// speaks Telnet with the
// COM-PORT-OPTION, so the line settings and DTR/RTS reach the far device and its modem
// lines come back; tcp:// is a raw byte stream; tcp-listen:// waits for one incoming
// connection. Threads as IPortDevice says.
//
// Open never waits on the network: it parses the address (and binds a listener), then the
// name lookup and connect run on a thread of their own with a deadline of
// kConnectTimeoutMs. Until the connection is up the line is open but silent: reads find
// nothing, writes wait for it within their own deadline. A connection that fails or drops
// is a hang-up; ConnectError then says whether it ever came up and why not.
class CNetPort final : public IPortDevice {
public:
    static constexpr int kConnectTimeoutMs = 5000;
    // Protocol answers and requests waiting for the socket beyond this are dropped (a
    // server that floods requests and never reads).
    static constexpr qsizetype kMaxControlBytes = 64 * 1024;

    enum class Link { Closed, Connecting, Listening, Connected, Failed, Dropped };

    CNetPort();
    ~CNetPort() override;
    CNetPort(const CNetPort&) = delete;
    CNetPort& operator=(const CNetPort&) = delete;

    // path is the address text. False (LastOpenError Unsupported) for an address that does
    // not parse, for rfc2217 settings with no form (rate 0, data bits outside 5..8); a
    // listener that cannot bind fails here too (Busy, Denied, Unreachable).
    bool Open(const char* path, const Settings& settings) override;
    void Close() override;
    bool IsOpen() const override { return m_link.load() != Link::Closed; }
    OpenError LastOpenError() const override { return m_lastOpenError; }

    int BytesWaiting() override;
    int Read(void* buffer, std::size_t size) override;
    int Write(const void* bytes, std::size_t count, int timeoutMs,
              const std::atomic<bool>* keepGoing = nullptr) override;
    void WakeWrite() override;
    int WaitReadable(int timeoutMs) override;
    void CancelWaits() override;
    bool IsHungUp() const override { return m_hungUp.load(); }
    // The socket while connected; the connect job's or the listener's wake-up before.
    int InputDescriptor() const override;

    // rfc2217: DTR and RTS as last set, CTS/DSR/DCD/RI from the server's last notification;
    // nothing before the first. Nothing for a raw stream.
    std::optional<ModemLines> ReadModemLines() override;
    // rfc2217 only: SET-CONTROL to the server (sent once connected when asked before).
    bool SetModemLine(ModemLine line, bool on) override;
    bool SetBreak(bool on) override;
    // rfc2217: the five settings go to the server. A raw stream has none to change: true.
    bool ChangeSettings(const Settings& settings) override;
    // rfc2217: PURGE-DATA of both of the server's buffers. False for a raw stream.
    bool Purge() override;

    Link State() const { return m_link.load(); }
    // Why the connection never came up (None while it is up, is coming up, or came up and
    // dropped).
    OpenError ConnectError() const { return m_connectError.load(); }
    // The address of the open (or last) line.
    const RemotePortUrl& Url() const { return m_url; }
    // A listener's local address as "host:port".
    QString ListenAddress() const;
    // True once when the server sent something past the protocol's bounds (cut and dropped).
    bool TakeOverrunNotice();
    // The server's last answer to a COM-PORT-OPTION command (see CTelnetCodec); -1 without.
    std::int64_t ServerAnswer(int command) const;
    std::int64_t ServerControlAnswer(unsigned char groupRequest) const;

private:
    class CUse;

    // Moves a connect or a listener on (takes the connection); true when connected. Called
    // from the I/O calls, under CUse.
    bool Advance(int sock);
    void Connected(int fd);
    void Fail(OpenError error);
    void MarkHungUp(Link link);
    // Queues protocol bytes and sends what the socket takes now, never waiting.
    void QueueControl(const QByteArray& bytes);
    // Sends queued protocol bytes without waiting; the write lock is held.
    void FlushControlLocked(int sock);
    bool ControlPending();
    QByteArray SettingsRequests(const Settings& settings) const;
    void CloseAllLocked();

    RemotePortUrl m_url;
    Settings m_settings;
    std::atomic<Link> m_link{Link::Closed};
    std::atomic<OpenError> m_connectError{OpenError::None};
    OpenError m_lastOpenError = OpenError::None;
    std::atomic<int> m_sock{-1};
    int m_listenFd = -1;
    std::shared_ptr<CConnectJob> m_job;
    std::chrono::steady_clock::time_point m_deadline;
    std::unique_ptr<CTelnetCodec> m_codec; // rfc2217 only
    std::atomic<bool> m_dtr{false};
    std::atomic<bool> m_rts{false};
    std::atomic<bool> m_hungUp{false};
    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_overrun{false};
    std::atomic<bool> m_overrunTold{false};
    int m_cancelFd = -1;
    int m_closeFd = -1;
    int m_writeWakeFd = -1;
    std::shared_mutex m_useMutex; // shared by I/O calls, exclusive for open and close
    std::mutex m_advanceMutex;    // connect and accept taken by one thread
    std::mutex m_writeMutex;      // one sender on the socket at a time
    std::mutex m_controlMutex;    // the queued protocol bytes
    QByteArray m_control;
    std::atomic<bool> m_controlQueued{false}; // m_control holds something
    QByteArray m_tail; // the second half of a doubled 0xFF a write left unsent
};
