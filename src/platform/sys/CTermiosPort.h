#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <shared_mutex>

// One serial line on a termios device: opened exclusively, configured raw, read without
// waiting and written against a deadline. Every descriptor it creates is close-on-exec.
//
// Threads: Open and Close run on one controlling thread. Read, WaitReadable and BytesWaiting
// may run on one other thread, Write on a third (writes are serialised here). Close may run
// while those are inside a wait: it wakes them, waits until they have left, then closes.
class CTermiosPort {
public:
    enum class Parity { None, Odd, Even, Mark, Space };
    enum class StopBits { One, OneAndHalf, Two };
    enum class Flow {
        Keep,    // leave the flow settings the device reported
        None,    // no flow control; DTR and RTS inactive
        RtsCts,  // hardware handshake
        DtrDsr,  // no termios form: refused
        XonXoff, // software handshake with the driver's characters
    };
    struct Settings {
        std::uint32_t BaudRate = 115200;
        int DataBits = 8;
        StopBits Stop = StopBits::One;
        Parity ParityMode = Parity::None;
        Flow FlowMode = Flow::None;
    };
    enum class OpenError { None, NotFound, Busy, Denied, Unsupported, Failed };

    CTermiosPort();
    ~CTermiosPort();
    CTermiosPort(const CTermiosPort&) = delete;
    CTermiosPort& operator=(const CTermiosPort&) = delete;

    // Opens the device at path (O_NOCTTY, non-blocking), takes flock(LOCK_EX|LOCK_NB) and
    // TIOCEXCL, and applies the settings in raw mode. Refused without touching the device:
    // baud 0, data bits outside 5..8, 1.5 stop bits with other than 5 data bits, DTR/DSR flow.
    // Modem-line calls a device does not support (ENOTTY, EINVAL) are ignored. On failure
    // nothing stays open and false is returned; LastOpenError says why.
    bool Open(const char* path, const Settings& settings);
    // Restores the line settings found at open, releases TIOCEXCL and the lock, closes.
    // Safe while other threads wait in Read, Write or WaitReadable. No effect when closed.
    void Close();
    bool IsOpen() const { return m_fd.load() >= 0; }
    OpenError LastOpenError() const { return m_lastOpenError; }

    // Bytes queued by the driver; -1 when closed or the line hung up.
    int BytesWaiting();
    // Reads at most size bytes of those already queued, never waiting. Returns the count,
    // 0 when none; -1 when closed or the line hung up.
    int Read(void* buffer, std::size_t size);
    // Writes until all bytes went out or timeoutMs passed (a stalled line, flow control), or
    // Close cut it short, or keepGoing (when given) is found false: it is checked before
    // each write call and whenever WakeWrite wakes the wait. Returns the bytes that went
    // out (>= 0), -1 when closed.
    int Write(const void* bytes, std::size_t count, int timeoutMs,
              const std::atomic<bool>* keepGoing = nullptr);
    // Wakes a Write waiting for the line (any thread), so that it checks its keepGoing flag;
    // a Write without one, or whose flag is still set, goes on waiting.
    void WakeWrite();
    // Waits up to timeoutMs for input. >0: bytes waiting; 0: time-out or CancelWaits;
    // <0: closed or hung up. A pending CancelWaits makes the next wait return 0 at once.
    int WaitReadable(int timeoutMs);
    // Wakes a thread inside WaitReadable (any thread).
    void CancelWaits();
    // True once the far end hung up (POLLHUP/POLLERR, end of file or EIO); cleared by Open.
    bool IsHungUp() const { return m_hungUp.load(); }

    // The modem lines as the driver reports them (TIOCMGET).
    struct ModemLines {
        bool Dtr = false;
        bool Rts = false;
        bool Cts = false;
        bool Dsr = false;
        bool Dcd = false;
        bool Ri = false;
    };
    enum class ModemLine { Dtr, Rts };
    // Nothing when closed or when the device has no modem lines (a pty). Any thread.
    std::optional<ModemLines> ReadModemLines();
    // Raises (on) or drops one output line (TIOCMBIS/TIOCMBIC). False when closed or when the
    // device has no modem lines. Any thread.
    bool SetModemLine(ModemLine line, bool on);

private:
    // Holds the descriptor for one I/O call; empty when closed or closing.
    class CUse;

    void MarkHungUp() { m_hungUp.store(true); }
    void CloseDescriptorLocked();

    std::atomic<int> m_fd{-1};
    int m_cancelFd = -1;    // wakes a read wait; consumed by it
    int m_closeFd = -1;     // signalled while Close waits for the I/O threads to leave
    int m_writeWakeFd = -1; // wakes a write wait to look at its sender's flag
    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_hungUp{false};
    OpenError m_lastOpenError = OpenError::None;
    bool m_haveOriginal = false;
    unsigned char m_original[64] = {}; // the device's line settings at open (termios2)
    std::shared_mutex m_useMutex;      // shared by I/O calls, exclusive for open and close
    std::mutex m_writeMutex;           // one write in flight
};
