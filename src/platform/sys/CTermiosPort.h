#pragma once

#include "platform/sys/IPortDevice.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <shared_mutex>

// One serial line on a termios device: opened exclusively, configured raw, read without
// waiting and written against a deadline. Every descriptor it creates is close-on-exec.
//
// Threads as IPortDevice says.
class CTermiosPort final : public IPortDevice {
public:
    CTermiosPort();
    ~CTermiosPort() override;
    CTermiosPort(const CTermiosPort&) = delete;
    CTermiosPort& operator=(const CTermiosPort&) = delete;

    // Opens the device at path (O_NOCTTY, non-blocking), takes flock(LOCK_EX|LOCK_NB) and
    // TIOCEXCL, and applies the settings in raw mode. Refused without touching the device:
    // baud 0, data bits outside 5..8, 1.5 stop bits with other than 5 data bits, DTR/DSR flow.
    // Modem-line calls a device does not support (ENOTTY, EINVAL) are ignored. On failure
    // nothing stays open and false is returned; LastOpenError says why.
    bool Open(const char* path, const Settings& settings) override;
    // Restores the line settings found at open, releases TIOCEXCL and the lock, closes.
    // Safe while other threads wait in Read, Write or WaitReadable. No effect when closed.
    void Close() override;
    bool IsOpen() const override { return m_fd.load() >= 0; }
    OpenError LastOpenError() const override { return m_lastOpenError; }

    // Bytes queued by the driver; -1 when closed or the line hung up.
    int BytesWaiting() override;
    // Reads at most size bytes of those already queued, never waiting. Returns the count,
    // 0 when none; -1 when closed or the line hung up.
    int Read(void* buffer, std::size_t size) override;
    // Writes until all bytes went out or timeoutMs passed (a stalled line, flow control), or
    // Close cut it short, or keepGoing (when given) is found false: it is checked before
    // each write call and whenever WakeWrite wakes the wait. Returns the bytes that went
    // out (>= 0), -1 when closed.
    int Write(const void* bytes, std::size_t count, int timeoutMs,
              const std::atomic<bool>* keepGoing = nullptr) override;
    // Wakes a Write waiting for the line (any thread), so that it checks its keepGoing flag;
    // a Write without one, or whose flag is still set, goes on waiting.
    void WakeWrite() override;
    // Waits up to timeoutMs for input. >0: bytes waiting; 0: time-out or CancelWaits;
    // <0: closed or hung up. A pending CancelWaits makes the next wait return 0 at once.
    int WaitReadable(int timeoutMs) override;
    // Wakes a thread inside WaitReadable (any thread).
    void CancelWaits() override;
    // True once the far end hung up (POLLHUP/POLLERR, end of file or EIO); cleared by Open.
    bool IsHungUp() const override { return m_hungUp.load(); }

    // Nothing when closed or when the device has no modem lines (a pty). Any thread.
    std::optional<ModemLines> ReadModemLines() override;
    // Raises (on) or drops one output line (TIOCMBIS/TIOCMBIC). False when closed or when the
    // device has no modem lines. Any thread.
    bool SetModemLine(ModemLine line, bool on) override;
    // TIOCSBRK / TIOCCBRK. False when closed or the device refuses (a pty may).
    bool SetBreak(bool on) override;
    // The descriptor itself.
    int InputDescriptor() const override { return m_fd.load(); }
    // A termios line is reconfigured by closing and opening it again: always false.
    bool ChangeSettings(const Settings& settings) override;
    // Does not discard: what the driver holds stays as it was. Always false.
    bool Purge() override { return false; }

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
