#pragma once

#include "platform/sys/CTermiosPort.h"
#include "platform/sys/DeviceHolder.h"

#include <QString>
#include <cstdint>
#include <optional>

class CSerialPort;

// What was asked of an open that failed, and why the system refused it.
struct OpenAttempt {
    CTermiosPort::OpenError Error = CTermiosPort::OpenError::Failed;
    std::uint32_t BaudRate = 0;
    int DataBits = 8;
    int StopBits = 0; // code: 0 = 1, 1 = 1.5, 2 = 2
    int FlowMode = 0; // 0 none, 1 "CTS", 2 "DSR", 3 "SW"
};

// The one line printed into the receive box for a failed open (ends in a line feed). A busy
// port names its holder when one was found.
QString OpenFailureLine(const OpenAttempt& attempt, const std::optional<DeviceHolder>& holder);

// The line for the port's last failed open of portName with these settings; looks the holder
// of a busy device up in /proc, waiting for it (the dialog uses SayBusyFailure instead). The
// thread that opened the port (it reads the port's last open error).
QString OpenFailureLineFor(const CSerialPort& port, const QString& portName, std::uint32_t baudRate,
                           int dataBits, int stopBits, int flowMode);

// The line for an open that cannot start because the selected port is not listed: none was
// chosen yet (and how to choose one), or the chosen one is not present.
QString PortNotPresentLine(const QString& selectedName);
