#pragma once

#include <QString>
#include <vector>

// One serial port found on the machine.
struct PortEntry {
    QString FriendlyName; // "<description> (<name>)"
    QString Name; // node name under /dev ("ttyUSB0"), or the absolute path of a virtual port
};

// Lists the serial ports present: real ports from sysfs, and the virtual ports linked into
// the directory named by NIVRA_PORT_DIR (symlinks to ptys; dangling links are skipped).
// NIVRA_SYSTEM_PORTS=0 lists virtual ports only. The environment is read at every scan.
// Never opens a device. Any thread; no Qt application object needed.
class CPortScanner {
public:
    // sysRoot replaces /sys (a prepared tree in tests).
    explicit CPortScanner(QString sysRoot = QStringLiteral("/sys"));

    // The ports in no particular order; empty when nothing can be read.
    std::vector<PortEntry> Scan() const;

private:
    void ScanSystem(std::vector<PortEntry>& out) const;
    static void ScanVirtual(std::vector<PortEntry>& out);
    QString UsbDescription(const QString& ttyClassDir) const;

    QString m_sysRoot;
};
