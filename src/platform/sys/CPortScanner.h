#pragma once

#include <QString>
#include <vector>

// One serial port found on the machine.
struct PortEntry {
    QString FriendlyName; // "<description> (<name>)"
    QString Name; // node name under /dev ("ttyUSB0"), or the absolute path of a virtual port
};

// The descriptions used where the device names itself no better; the caller passes the
// texts in.
struct PortDescriptions {
    QString commPort;    // a UART on the board or a card
    QString usbAcm;      // ttyACM (CDC ACM modems and boards)
    QString bluetooth;   // rfcomm
    QString usbSerial;   // a USB adapter that reports no names
    QString virtualPort; // entries of NIVRA_PORT_DIR
    QString remotePort;  // a port served over the network (listed by the session)
};

// Lists the serial ports present: every tty that has a device in sysfs, except virtual
// consoles, ptys and serial slots with no UART behind them (type 0), and the virtual ports
// linked into the directory named by NIVRA_PORT_DIR (symlinks to ptys; dangling links are
// skipped). NIVRA_SYSTEM_PORTS=0 lists virtual ports only. The environment is read at every
// scan. Never opens a device. Any thread; no Qt application object needed.
//
// Descriptions: a USB port's manufacturer and product (sysfs, else the names of the udev
// database), else the text for its kind; a UART that is not ttyS by the udev database names.
class CPortScanner {
public:
    // sysRoot replaces /sys and udevDataDir /run/udev/data (prepared trees in tests). Without
    // descriptions the friendly names hold only the port names in parentheses.
    explicit CPortScanner(PortDescriptions descriptions = {},
                          QString sysRoot = QStringLiteral("/sys"),
                          QString udevDataDir = QStringLiteral("/run/udev/data"));

    // The ports in no particular order; empty when nothing can be read.
    std::vector<PortEntry> Scan() const;

private:
    void ScanSystem(std::vector<PortEntry>& out) const;
    void ScanVirtual(std::vector<PortEntry>& out) const;
    QString Describe(const QByteArray& name, const QByteArray& classDir) const;
    // Vendor and model the udev database records for the tty; empty when none.
    QString UdevDescription(const QByteArray& classDir) const;

    PortDescriptions m_descriptions;
    QString m_sysRoot;
    QString m_udevDataDir;
};
