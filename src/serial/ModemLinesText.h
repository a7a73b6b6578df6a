#pragma once

#include "platform/sys/CTermiosPort.h"

#include <QString>
#include <optional>

// What the status line adds for the modem lines: " ◇CTS:1 DSR:0 DCD:0 RI:0" while the driver
// reports them, nothing when it does not (a pty) or the port is closed.
QString ModemLinesText(const std::optional<CTermiosPort::ModemLines>& lines);
