#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

// One serial line as the session sees it, whatever carries it: a termios device on this
// machine or a connection to a port served over the network. The session picks the device
// at open; everything above it (the receive thread, the sends, the log, the status line)
// works the same on either.
//
// Threads: Open and Close run on one controlling thread. Read, WaitReadable, BytesWaiting
// and InputDescriptor may run on one other thread, Write on a third (writes are serialised
// inside the device). Close may run while those are inside a wait: it wakes them, waits
// until they have left, then closes. CancelWaits, WakeWrite, IsHungUp, the modem-line calls
// and SetBreak may run on any thread and never wait on the line.
class IPortDevice {
public:
    enum class Parity { None, Odd, Even, Mark, Space };
    enum class StopBits { One, OneAndHalf, Two };
    enum class Flow {
        Keep,    // leave the flow settings the device reported
        None,    // no flow control; DTR and RTS inactive
        RtsCts,  // hardware handshake
        DtrDsr,  // no termios form: refused on a local device
        XonXoff, // software handshake with the driver's characters
    };
    struct Settings {
        std::uint32_t BaudRate = 115200;
        int DataBits = 8;
        StopBits Stop = StopBits::One;
        Parity ParityMode = Parity::None;
        Flow FlowMode = Flow::None;
    };
    enum class OpenError {
        None,
        NotFound,
        Busy,
        Denied,
        Unsupported,
        Failed,
        // A network port's connection:
        Refused,     // nothing listens there
        Unreachable, // no route to the host or network
        UnknownHost, // the name does not resolve
        TimedOut,    // no answer within the connect deadline
    };

    // The modem lines as the device reports them.
    struct ModemLines {
        bool Dtr = false;
        bool Rts = false;
        bool Cts = false;
        bool Dsr = false;
        bool Dcd = false;
        bool Ri = false;
    };
    enum class ModemLine { Dtr, Rts };

    virtual ~IPortDevice() = default;

    // Opens the device named by path (a device path or a network port's address) with the
    // settings. On failure nothing stays open and false is returned; LastOpenError says why.
    virtual bool Open(const char* path, const Settings& settings) = 0;
    // Closes; safe while other threads wait in Read, Write or WaitReadable. No effect when
    // closed.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual OpenError LastOpenError() const = 0;

    // Bytes waiting to be read (an upper bound where the carrier has its own framing);
    // -1 when closed or the line hung up.
    virtual int BytesWaiting() = 0;
    // Reads at most size bytes of those already waiting, never waiting for more. Returns the
    // count, 0 when none; -1 when closed or the line hung up.
    virtual int Read(void* buffer, std::size_t size) = 0;
    // Writes until all bytes went out or timeoutMs passed, or Close cut it short, or
    // keepGoing (when given) is found false: it is checked before each write call and
    // whenever WakeWrite wakes the wait. Returns the bytes that went out (>= 0), -1 when
    // closed.
    virtual int Write(const void* bytes, std::size_t count, int timeoutMs,
                      const std::atomic<bool>* keepGoing = nullptr) = 0;
    // Wakes a Write waiting for the line, so that it checks its keepGoing flag.
    virtual void WakeWrite() = 0;
    // Waits up to timeoutMs for input. >0: bytes waiting; 0: time-out or CancelWaits;
    // <0: closed or hung up. A pending CancelWaits makes the next wait return 0 at once.
    virtual int WaitReadable(int timeoutMs) = 0;
    // Wakes a thread inside WaitReadable.
    virtual void CancelWaits() = 0;
    // True once the far end hung up; cleared by Open.
    virtual bool IsHungUp() const = 0;
    // A descriptor that polls readable (POLLIN) when Read may have something, for a reader
    // that gathers input with a poll of its own; -1 when closed. Valid until Close. A
    // wake-up is not a promise of data: Read may still return 0.
    virtual int InputDescriptor() const = 0;

    // Nothing when closed or when the device reports no modem lines (a pty, a raw TCP
    // stream).
    virtual std::optional<ModemLines> ReadModemLines() = 0;
    // Raises (on) or drops one output line. False when closed or the device has none.
    virtual bool SetModemLine(ModemLine line, bool on) = 0;
    // Starts (on) or ends a break condition on the line. False when closed or the device
    // cannot send one.
    virtual bool SetBreak(bool on) = 0;
    // Changes the line settings of the open line in place. False when the device has no
    // such change (the caller closes and opens again) or is closed.
    virtual bool ChangeSettings(const Settings& settings) = 0;
    // Discards what waits in the buffers on the way in and out (a serving host's too). False
    // when the device does not, or is closed.
    virtual bool Purge() = 0;
};
