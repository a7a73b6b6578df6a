#pragma once

#include "serial/TransferPrograms.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

class CSerialPort;

struct TransferRequest {
    TransferProtocol protocol = TransferProtocol::Zmodem;
    TransferDirection direction = TransferDirection::Send;
    QString file;   // a send's file; an XMODEM receive's target
    QString folder; // where a receive runs (YMODEM and ZMODEM write their files there)
    std::optional<std::uint64_t> fileSize; // a send's size, for the progress
    // The transfer is given up (and cancelled at the far end) when the far side sent
    // nothing for this long.
    int idleDeadlineMs = 60000;
};

enum class TransferOutcome {
    Done,         // the program ended with success
    Failed,       // the program ended with an error (or the port went away)
    Cancelled,    // the user's cancel (or a stop of the port's workers)
    NoAnswer,     // the far side stayed silent past the deadline
    NotInstalled, // the program is not on PATH
};

struct TransferResult {
    TransferOutcome outcome = TransferOutcome::Failed;
    QString program;
    QString message; // the program's last message that was no progress report
    // After a success: bytes from the far side the program never read, in order.
    QByteArray unread;
    // Otherwise: what the far side still sent of the transfer, dropped until its line was
    // quiet (a streaming sender takes the cancel only between its blocks).
    std::uint64_t discarded = 0;
    std::uint64_t toFar = 0;   // bytes written to the port
    std::uint64_t fromFar = 0; // bytes read from the port
};

struct TransferProgressInfo {
    std::uint64_t done = 0;
    std::optional<std::uint64_t> total;
};

// One transfer: starts the lrzsz program with pipes for its standard input and output and
// relays them to and from the port until it ends. While it runs, nothing else may read the
// port (the receive thread is paused) or write it (the sends are refused). A cancel (the
// flag running found false, or the deadline) ends the program, then sends the protocol's
// cancel to the far side; after any end but success the rest of the transfer the far side
// still sends is dropped until the line is quiet for half a second. Runs on the calling
// thread (a worker) until the end; never throws.
TransferResult RunTransfer(CSerialPort& port, const TransferRequest& request,
                           const std::atomic<bool>& running,
                           const std::function<void(const TransferProgressInfo&)>& onProgress);
