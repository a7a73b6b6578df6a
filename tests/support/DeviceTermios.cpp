/*
 * Opens the device separately, fetches its settings with one ioctl and translates the flag bits
 * into plain fields; a failure of either step gives an empty result.
 */
#include "support/DeviceTermios.h"

#include <QFile>
#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

std::optional<LineTermios> ReadLineTermios(const QString& devicePath) {
    const QByteArray path = QFile::encodeName(devicePath);
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the device from
    // becoming the controlling terminal of the test.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    termios2 t{};
    const bool ok = ioctl(fd, TCGETS2, &t) == 0;
    ::close(fd);
    if (!ok) {
        return std::nullopt;
    }
    LineTermios out;
    out.speed = t.c_ospeed;
    switch (t.c_cflag & CSIZE) {
    case CS5:
        out.dataBits = 5;
        break;
    case CS6:
        out.dataBits = 6;
        break;
    case CS7:
        out.dataBits = 7;
        break;
    default:
        out.dataBits = 8;
        break;
    }
    out.parity = (t.c_cflag & PARENB) != 0;
    out.odd = (t.c_cflag & PARODD) != 0;
    out.stick = (t.c_cflag & CMSPAR) != 0;
    out.twoStop = (t.c_cflag & CSTOPB) != 0;
    out.rtsCts = (t.c_cflag & CRTSCTS) != 0;
    out.xonXoff = (t.c_iflag & IXON) != 0;
    return out;
}
