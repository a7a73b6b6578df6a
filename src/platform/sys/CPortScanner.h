#pragma once

#include <QString>
#include <vector>

// One serial port found on the machine.
struct PortEntry {
    QString FriendlyName; // "<description> (<name>)"
    QString Name; // node name under /dev ("ttyUSB0"), or the absolute path of a virtual port
};

// The description shown before each kind of port's name; the caller passes the texts in.
struct PortDescriptions {
    QString commPort;    // ttyS, ttyAMA
    QString usbAcm;      // ttyACM
    QString bluetooth;   // rfcomm
    QString usbSerial;   // ttyUSB without manufacturer or product
    QString virtualPort; // entries of NIVRA_PORT_DIR
};

// Lists the serial ports present: real ports from sysfs, and the virtual ports linked into
// the directory named by NIVRA_PORT_DIR (symlinks to ptys; dangling links are skipped).
// NIVRA_SYSTEM_PORTS=0 lists virtual ports only. The environment is read at every scan.
// Never opens a device. Any thread; no Qt application object needed.
class CPortScanner {
public:
    // sysRoot replaces /sys (a prepared tree in tests). Without descriptions the friendly
    // names hold only the port names in parentheses.
    explicit CPortScanner(PortDescriptions descriptions = {},
                          QString sysRoot = QStringLiteral("/sys"));

    // The ports in no particular order; empty when nothing can be read.
    std::vector<PortEntry> Scan() const;

private:
    void ScanSystem(std::vector<PortEntry>& out) const;
    void ScanVirtual(std::vector<PortEntry>& out) const;
    QString UsbDescription(const QString& ttyClassDir) const;

    PortDescriptions m_descriptions;
    QString m_sysRoot;
};
