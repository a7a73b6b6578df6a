/*
 * Keeps one serial session over either a local line or a network connection, with the list of
 * ports that can be opened. Open turns the numeric codes into settings, picks the device by the
 * form of the name and raises m_open last; reads, writes and waits check that flag before they
 * reach the device. Writes pass through one lock, which also guards the send buffer and the last
 * count. Queued writes have a second lock and a temporary thread that feeds them through the same
 * write path. Enumerate builds two parallel lists, which the lookups index.
 */
#include "serial/CSerialPort.h"

#include "core/ByteCounters.h"
#include "core/EchoQueue.h"

#include "platform/sys/RemotePortUrl.h"
#include "serial/PortDescriptionTexts.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>
#include <system_error>
#include <thread>

namespace {

// The list is ordered by plain UTF-16 code units (not code points, not the locale).
bool CodeUnitLess(const QString& a, const QString& b) {
    // Digits compare as characters, not as numbers: "ttyS10" comes before "ttyS2", because '1' is
    // less than '2' at the first difference.
    return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(),
                                        b.utf16() + b.size());
}

// An unknown stop or parity code fails and may leave out half filled, so callers use it only on
// true. An unknown flow code is accepted: 115200, 8, 0, 0, 7 gives one stop bit, no parity and
// Flow::Keep.
bool ToSettings(std::uint32_t baud, std::uint8_t byteSize, std::uint8_t stopBits,
                std::uint8_t parity, int flowMode, CTermiosPort::Settings& out) {
    out.BaudRate = baud;
    out.DataBits = byteSize;
    switch (stopBits) {
    case 0:
        out.Stop = CTermiosPort::StopBits::One;
        break;
    case 1:
        out.Stop = CTermiosPort::StopBits::OneAndHalf;
        break;
    case 2:
        out.Stop = CTermiosPort::StopBits::Two;
        break;
    default:
        return false;
    }
    switch (parity) {
    case 0:
        out.ParityMode = CTermiosPort::Parity::None;
        break;
    case 1:
        out.ParityMode = CTermiosPort::Parity::Odd;
        break;
    case 2:
        out.ParityMode = CTermiosPort::Parity::Even;
        break;
    case 3:
        out.ParityMode = CTermiosPort::Parity::Mark;
        break;
    case 4:
        out.ParityMode = CTermiosPort::Parity::Space;
        break;
    default:
        return false;
    }
    switch (flowMode) {
    case 0:
        out.FlowMode = CTermiosPort::Flow::None;
        break;
    case 1:
        out.FlowMode = CTermiosPort::Flow::RtsCts;
        break;
    case 2:
        out.FlowMode = CTermiosPort::Flow::DtrDsr;
        break;
    case 3:
        out.FlowMode = CTermiosPort::Flow::XonXoff;
        break;
    default:
        out.FlowMode = CTermiosPort::Flow::Keep;
        break;
    }
    return true;
}

} // namespace

CSerialPort::CSerialPort() {
    Enumerate();
}

CSerialPort::~CSerialPort() {
    // A drain thread still writing would outlive the object: close (its writes then fail at
    // once) and wait for it to leave.
    Close();
    std::unique_lock lock(m_queueMutex);
    // Emptying the queue leaves the drain thread at most the write it has in hand; it then finds
    // nothing more and signals m_queueDrained.
    m_queue.clear();
    m_queueDrained.wait(lock, [this] { return !m_draining; });
}

void CSerialPort::WriteQueued(QByteArray bytes) {
    if (bytes.isEmpty()) {
        return;
    }
    std::lock_guard lock(m_queueMutex);
    m_queue.push_back(std::move(bytes));
    // A running drain thread will reach the new bytes by itself, so there is at most one such
    // thread and the order of the queue is the order on the line.
    if (m_draining) {
        return;
    }
    m_draining = true;
    // std::thread reports a failed creation only by throwing: then the queued bytes go
    // nowhere, as a write to a line that cannot take them.
    try {
        std::thread([this]() noexcept {
            std::unique_lock queueLock(m_queueMutex);
            while (!m_queue.empty()) {
                const QByteArray next = std::move(m_queue.front());
                m_queue.pop_front();
                // The queue lock is released during the write, which can last up to
                // kWriteTimeoutMs, so that callers can go on queueing.
                queueLock.unlock();
                Write(next.constData(), static_cast<int>(next.size()), nullptr, false);
                queueLock.lock();
            }
            // The empty check and this reset happen under one hold of the lock. Bytes queued at
            // the last moment are therefore either seen by the loop or find m_draining false and
            // start a new thread.
            m_draining = false;
            m_queueDrained.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // The lock taken by WriteQueued is still held here. Resetting m_draining lets the next
        // call try a thread again and keeps the destructor from waiting for one that never
        // started.
        m_queue.clear();
        m_draining = false;
        m_queueDrained.notify_all();
    }
}

bool CSerialPort::QueuedWritesDone() {
    std::lock_guard lock(m_queueMutex);
    // Both conditions are needed: the last entry leaves the queue before it is written, so an
    // empty queue alone may still have a write in flight.
    return !m_draining && m_queue.empty();
}

QString CSerialPort::DevicePath(const QString& portName) {
    if (portName.startsWith(QLatin1Char('/'))) {
        return portName;
    }
    return QStringLiteral("/dev/") + portName;
}

bool CSerialPort::Open(const QString& portName, std::uint32_t baudRate, std::uint8_t byteSize,
                       std::uint8_t stopBits, std::uint8_t parity, int flowMode) {
    if (m_open.load()) {
        return true;
    }
    const bool remote = IsRemotePortName(portName);
    const QByteArray path = remote ? portName.toUtf8() : QFile::encodeName(DevicePath(portName));
    // Close acts on the device m_device points to, so it must run before the next line selects
    // another one.
    Close();
    m_device.store(remote ? static_cast<IPortDevice*>(&m_net) : &m_termios);
    CTermiosPort::Settings settings;
    if (!ToSettings(baudRate, byteSize, stopBits, parity, flowMode, settings)) {
        m_lastOpenError = CTermiosPort::OpenError::Unsupported;
        m_handle = Handle::Closed;
        return false;
    }
    // An empty name never reaches the device, so its error is set here instead of being read from
    // a device that was not asked.
    if (portName.isEmpty() || !Device().Open(path.constData(), settings)) {
        m_lastOpenError =
            portName.isEmpty() ? CTermiosPort::OpenError::NotFound : Device().LastOpenError();
        m_handle = Handle::Closed;
        return false;
    }
    m_lastOpenError = CTermiosPort::OpenError::None;
    m_handle = Handle::Open;
    // Raised only after the device has opened, because other threads take this flag as leave to
    // use it.
    m_open.store(true);
    return true;
}

bool CSerialPort::Close() {
    // A new object starts as Handle::Never, not Closed, so its first Close still goes through to
    // the device and returns true; a second one returns false.
    if (m_handle == Handle::Closed) {
        return false;
    }
    // Lowered before the device closes, so that calls arriving from now on turn back at their own
    // check.
    m_open.store(false);
    Device().Close();
    m_handle = Handle::Closed;
    return true;
}

int CSerialPort::Read(void* buffer, int size) {
    if (!m_open.load() || size <= 0) {
        return 0;
    }
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    int got = Device().Read(buffer, static_cast<std::size_t>(size));
    if (got <= 0) {
        return 0;
    }
    // The pointer is loaded once, so the object tested is the one updated even if SetCounters runs
    // in between.
    if (ByteCounters* counters = m_counters.load()) {
        counters->Received += static_cast<std::uint64_t>(got);
    }
    return got;
}

int CSerialPort::WaitForInput(int timeoutMs) {
    if (!m_open.load()) {
        return -1;
    }
    return Device().WaitReadable(timeoutMs);
}

void CSerialPort::CancelWaits() {
    Device().CancelWaits();
}

bool CSerialPort::IsHungUp() const {
    return m_open.load() && Device().IsHungUp();
}

int CSerialPort::Write(const void* bytes, int count, const std::atomic<bool>* keepGoing,
                       bool echo) {
    std::lock_guard lock(m_sendMutex);
    return WriteLocked(bytes, count, keepGoing, echo);
}

void CSerialPort::WakeWrites() {
    Device().WakeWrite();
}

// The caller must hold m_sendMutex. It is not recursive, so WriteSendBuffer, which already holds
// it, calls this and not Write.
int CSerialPort::WriteLocked(const void* bytes, int count, const std::atomic<bool>* keepGoing,
                             bool echo) {
    if (!m_open.load() || count <= 0 || !bytes) {
        m_lastWritten = 0;
        return 0;
    }
    int written =
        Device().Write(bytes, static_cast<std::size_t>(count), kWriteTimeoutMs, keepGoing);
    // A failure counts as zero bytes. After a partial write, say 6 of 10 bytes, the counter and
    // the echo both take just those 6.
    m_lastWritten = written > 0 ? written : 0;
    if (ByteCounters* counters = m_counters.load(); counters && m_lastWritten > 0) {
        counters->Sent += static_cast<std::uint64_t>(m_lastWritten);
    }
    // Added while the send lock is held, so the echo keeps the order of the writes.
    if (CEchoQueue* queue = m_echo.load(); echo && queue && queue->On() && m_lastWritten > 0) {
        queue->Add(QByteArrayView(static_cast<const char*>(bytes), m_lastWritten));
        Device().CancelWaits();
    }
    return m_lastWritten;
}

bool CSerialPort::WriteByte(std::uint8_t byte, const std::atomic<bool>* keepGoing) {
    // The result is dropped here; WaitWrite still returns 1 or 0 for it while no later write has
    // replaced the count.
    Write(&byte, 1, keepGoing);
    return true;
}

std::uint8_t* CSerialPort::AllocSendBuffer(std::size_t n) {
    std::lock_guard lock(m_sendMutex);
    m_sendBuffer.reset();
    m_sendBufferSize = 0;
    // A request for 0 bytes still allocates one, so null means only that memory ran out. The
    // recorded size stays 0, and WriteSendBuffer then writes nothing.
    m_sendBuffer.reset(new (std::nothrow) std::uint8_t[n > 0 ? n : 1]());
    if (m_sendBuffer) {
        m_sendBufferSize = n;
    }
    return m_sendBuffer.get();
}

int CSerialPort::WriteSendBuffer(const std::atomic<bool>* keepGoing) {
    std::lock_guard lock(m_sendMutex);
    if (!m_sendBuffer || m_sendBufferSize == 0) {
        return 0;
    }
    // The size is capped at the largest int: 3000000000 cast directly would become negative and be
    // refused as an empty write.
    return WriteLocked(m_sendBuffer.get(),
                       static_cast<int>(std::min<std::size_t>(m_sendBufferSize, 0x7fffffff)),
                       keepGoing);
}

int CSerialPort::WaitWrite() {
    // Taking the lock is the wait: a write in flight holds it until its count is stored.
    std::lock_guard lock(m_sendMutex);
    return m_lastWritten;
}

bool CSerialPort::ChangeSettings(std::uint32_t baudRate, std::uint8_t byteSize,
                                 std::uint8_t stopBits, std::uint8_t parity, int flowMode) {
    CTermiosPort::Settings settings;
    if (!m_open.load() || !ToSettings(baudRate, byteSize, stopBits, parity, flowMode, settings)) {
        return false;
    }
    return Device().ChangeSettings(settings);
}

void CSerialPort::SetRemotePorts(const QStringList& addresses) {
    m_remotePorts = addresses;
}

int CSerialPort::Enumerate() {
    std::vector<PortEntry> found = CPortScanner(PortDescriptionTexts()).Scan();
    // Positions are sorted instead of entries, and both name lists are then filled in that order,
    // so one index fits both. Entries with equal names keep the order of the scan.
    std::vector<std::size_t> order(found.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return CodeUnitLess(found[a].FriendlyName, found[b].FriendlyName);
    });
    m_friendlyNames.clear();
    m_portNames.clear();
    for (std::size_t i : order) {
        m_friendlyNames.push_back(found[i].FriendlyName);
        m_portNames.push_back(found[i].Name);
    }
    const QString remoteDescription = PortDescriptionTexts().remotePort;
    for (const QString& address : m_remotePorts) {
        // The search covers addresses added by earlier rounds too, so a, b, a lists a once, at its
        // first place.
        if (std::find(m_portNames.begin(), m_portNames.end(), address) != m_portNames.end()) {
            continue;
        }
        m_friendlyNames.push_back(remoteDescription + QLatin1Char(' ') + address);
        m_portNames.push_back(address);
    }
    // The index checks below compare with this count, so it must equal the length of both lists.
    m_portCount = static_cast<int>(m_friendlyNames.size());
    return m_portCount;
}

QString CSerialPort::GetFriendlyName(int index) const {
    if (index < 0 || index >= m_portCount) {
        return QString();
    }
    return m_friendlyNames[static_cast<std::size_t>(index)];
}

QString CSerialPort::GetPortName(int index) const {
    if (index < 0 || index >= m_portCount) {
        return QString();
    }
    return m_portNames[static_cast<std::size_t>(index)];
}

int CSerialPort::FindPort(const QString& name) const {
    for (int i = 0; i < m_portCount; ++i) {
        if (m_portNames[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

void CSerialPort::GetDescription(QString& name) const {
    int index = FindPort(name);
    name = index >= 0 ? GetFriendlyName(index) : QString();
}
