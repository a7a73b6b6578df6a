#pragma once

#include "platform/sys/CNetPort.h"
#include "platform/sys/CTermiosPort.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The serial session and the list of ports present. One object, g_serialPort, for the life
// of the process. Construction lists the ports and needs no Qt application object.
//
// The line itself is an IPortDevice chosen at open.
//
// Threads:
// - UI thread: Open, Close, Enumerate and every list operation (the list is never read by
//   a worker).
// - The receive thread: Read, WaitForInput, IsHungUp.
// - One sender at a time (a send worker or the UI thread's terminal): Write, WriteByte and
//   the send-buffer operations. Writes are serialised here (one in flight), so a second
//   writer waits rather than interleaving.
// - Any thread: CancelWaits, IsOpen, IsHungUp.
// Close is safe while another thread is inside Write or WaitForInput: it wakes them, waits
// until they have left, then closes.
struct ByteCounters;
class CEchoQueue;

class CSerialPort {
public:
    // Write deadline: a write gives up after this long whatever its length.
    static constexpr int kWriteTimeoutMs = 5000;

    CSerialPort();
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens and configures the port: name is a node under /dev ("ttyUSB0"), an absolute
    // path, or a network port's address (rfc2217://, tcp://, tcp-listen://; see CNetPort:
    // its connection comes up after Open returns). Codes: stopBits 0 = 1, 1 = 1.5, 2 = 2; parity 0
    // none, 1 odd, 2 even, 3 mark, 4 space; flowMode 0 none, 1 "CTS", 2 "DSR", 3 "SW", other values
    // keep the device's flow settings. Already open: true at once, nothing reconfigured. False when
    // the device is missing, in use (also by this process), refused or the settings have no form on
    // this system (baud 0, data bits outside 5..8, 1.5 stop bits without 5 data bits, "DSR").
    bool Open(const QString& portName, std::uint32_t baudRate, std::uint8_t byteSize,
              std::uint8_t stopBits, std::uint8_t parity, int flowMode);
    // True when a handle was closed (also on a never-opened object), false when already closed.
    bool Close();
    bool IsOpen() const { return m_open.load(); }
    // Why the last Open that returned false failed (None after a successful one).
    CTermiosPort::OpenError LastOpenError() const { return m_lastOpenError; }

    // Bytes already queued, at most size, never waiting. The buffer is zeroed first when
    // the port is open. 0 when none, not open or hung up.
    int Read(void* buffer, int size);
    // Where reads and writes add the bytes that passed (null: not counted).
    void SetCounters(ByteCounters* counters) { m_counters = counters; }
    // Where writes put what went out while its echo is on (null: never). The receive
    // thread's wait is woken for it.
    void SetEcho(CEchoQueue* echo) { m_echo = echo; }
    // Waits up to timeoutMs for input. >0: bytes waiting; 0: time-out or CancelWaits;
    // <0: the line hung up or the port is not open (stop reading).
    int WaitForInput(int timeoutMs);
    // Wakes a WaitForInput now; if none waits, the next one returns 0 at once.
    void CancelWaits();
    // The far end hung up (device gone); stays set until the next successful Open.
    bool IsHungUp() const;

    // Bytes that went out within kWriteTimeoutMs (fewer on a stall, 0 on failure or closed).
    // A sender passes its busy flag: once it is cleared and WakeWrites called, the write
    // stops waiting and returns what went out so far. echo false keeps the bytes out of the
    // echo (the terminal's own, a file transfer's protocol).
    int Write(const void* bytes, int count, const std::atomic<bool>* keepGoing = nullptr,
              bool echo = true);
    // Queues bytes to go out after everything queued before, written by a thread of its own
    // (started when the queue fills, gone when it is empty), so the caller never waits on a
    // stalled or flow-controlled line. They keep their order and never interleave with
    // another write (one in flight). Any thread.
    void WriteQueued(QByteArray bytes);
    // Nothing queued and no queued write in flight.
    bool QueuedWritesDone();
    // Writes one byte; always true.
    bool WriteByte(std::uint8_t byte, const std::atomic<bool>* keepGoing = nullptr);
    // Wakes the write in flight so that it looks at its sender's flag (any thread): a send's
    // cancel clears the flag, then calls this.
    void WakeWrites();
    // A new zero-filled send buffer of n bytes, replacing the old one (null if it cannot
    // be had; the size is then 0). The pointer stays valid until the next call.
    std::uint8_t* AllocSendBuffer(std::size_t n);
    std::uint8_t* GetSendBuffer() const { return m_sendBuffer.get(); }
    // Writes the whole send buffer; 0 when there is none or its size is 0.
    int WriteSendBuffer(const std::atomic<bool>* keepGoing = nullptr);
    // The byte count of the last write, once no write is in flight.
    int WaitWrite();

    // The modem lines the driver reports; nothing when closed or the device has none (a
    // pty). Any thread.
    std::optional<CTermiosPort::ModemLines> ReadModemLines() { return Device().ReadModemLines(); }
    // Raises or drops DTR or RTS on the open port; false when closed or the device has none.
    bool SetModemLine(CTermiosPort::ModemLine line, bool on) {
        return Device().SetModemLine(line, on);
    }
    // Starts or ends a break on the open port; false when closed or the device cannot.
    bool SetBreak(bool on) { return Device().SetBreak(on); }
    // Discards what waits on the way in and out where the device can (a serving host's
    // buffers); false otherwise. Any thread.
    bool Purge() { return Device().Purge(); }
    // A descriptor that polls readable when Read may have something (see IPortDevice); -1
    // when not open. The receive thread.
    int InputDescriptor() const { return Device().InputDescriptor(); }

    // Changes the line settings of the open port in place where its device can (a network
    // port); false otherwise, and the caller reopens. Codes as for Open.
    bool ChangeSettings(std::uint32_t baudRate, std::uint8_t byteSize, std::uint8_t stopBits,
                        std::uint8_t parity, int flowMode);
    // The open (or last opened) port is a network port; its device then says more.
    bool IsRemote() const { return m_device.load() == &m_net; }
    CNetPort& Net() { return m_net; }
    const CNetPort& Net() const { return m_net; }

    // The network ports listed after the local ones, in this order (addresses as given);
    // takes effect at the next Enumerate.
    void SetRemotePorts(const QStringList& addresses);
    // Rebuilds the port list: the local ports sorted by UTF-16 code units, then the network
    // ports; returns the count.
    int Enumerate();
    int GetPortCount() const { return m_portCount; }
    // Entry i of the list ("<description> (<name>)"); empty outside the list.
    QString GetFriendlyName(int index) const;
    // The port name of entry i: the text inside its last pair of parentheses, which is the
    // name it was listed under. Empty outside the list.
    QString GetPortName(int index) const;
    // First index whose port name equals name exactly, or -1.
    int FindPort(const QString& name) const;
    // Replaces name by its entry's friendly name, or by empty text when not listed.
    void GetDescription(QString& name) const;

    // The device path a port name opens: "/dev/<name>", or the name itself when absolute.
    static QString DevicePath(const QString& portName);

private:
    enum class Handle { Never, Open, Closed };

    int WriteLocked(const void* bytes, int count, const std::atomic<bool>* keepGoing,
                    bool echo = true);

    IPortDevice& Device() const { return *m_device.load(); }

    CTermiosPort m_termios;
    CNetPort m_net;
    QStringList m_remotePorts;
    // The device of the current (or last) open; chosen by Open while nothing is open.
    std::atomic<IPortDevice*> m_device{&m_termios};
    std::vector<QString> m_friendlyNames;
    std::vector<QString> m_portNames;
    int m_portCount = 0;
    Handle m_handle = Handle::Never;
    std::atomic<bool> m_open{false};
    std::atomic<ByteCounters*> m_counters{nullptr};
    std::atomic<CEchoQueue*> m_echo{nullptr};
    std::mutex m_sendMutex; // the send buffer and the last write count
    std::unique_ptr<std::uint8_t[]> m_sendBuffer;
    std::size_t m_sendBufferSize = 0;
    int m_lastWritten = 0;
    CTermiosPort::OpenError m_lastOpenError = CTermiosPort::OpenError::None;
    std::mutex m_queueMutex;
    std::condition_variable m_queueDrained;
    std::deque<QByteArray> m_queue;
    bool m_draining = false; // a drain thread runs
};

extern CSerialPort g_serialPort;
