#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The line settings a tty device holds now, read from a descriptor of its own (termios2, so
// any rate reads as its number).
struct LineTermios {
    std::uint32_t speed = 0;
    int dataBits = 0;
    bool parity = false; // PARENB
    bool odd = false;    // PARODD
    bool stick = false;  // CMSPAR (mark or space)
    bool twoStop = false;
    bool rtsCts = false;
    bool xonXoff = false;
};
std::optional<LineTermios> ReadLineTermios(const QString& devicePath);
