// The port scanner over a prepared sysfs tree and udev database, laid out as the kernel and
// udev lay them out.
#include "platform/sys/CPortScanner.h"

#include "support/QtPrint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Short distinct words, so that each expected name shows which of the five texts was picked.
const PortDescriptions kTexts = {QStringLiteral("comm"), QStringLiteral("acm"),
                                 QStringLiteral("bluetooth"), QStringLiteral("usb-serial"),
                                 QStringLiteral("virtual")};

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
    // A null value means unset. The name pointer is kept, not copied, so it must outlive the
    // object; the callers pass literals.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // Recorded separately because qgetenv returns an empty array both for an unset variable
        // and for one set to nothing, and the destructor must restore the right one.
        m_had = qEnvironmentVariableIsSet(name);
        m_old = qgetenv(name);
        if (value) {
            qputenv(name, value);
        } else {
            qunsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_had) {
            qputenv(m_name, m_old);
        } else {
            qunsetenv(m_name);
        }
    }

private:
    const char* m_name;
    bool m_had = false;
    QByteArray m_old;
};

// Builds a sysfs tree and a udev database side by side in one temporary directory and runs the
// scanner on them. The directory is removed with the object, so entries last for one test.
class FakeSystem {
public:
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function in a way a
    // constructor does not allow.
    FakeSystem() { EXPECT_TRUE(m_dir.isValid()); }
    QString Sys() const { return m_dir.path() + QStringLiteral("/sys"); }
    QString Udev() const { return m_dir.path() + QStringLiteral("/udev"); }

    // Creates missing parent directories and replaces a file that is already there. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    void Write(const QString& path, const QByteArray& text) {
        QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // A tty class entry; devicePath (under sys/devices) empty: no device link.
    void Tty(const QString& name, const QString& devicePath, const QByteArray& type = {},
             const QByteArray& dev = {}) {
        const QString entry = Sys() + QStringLiteral("/class/tty/") + name;
        QDir().mkpath(entry);
        if (!devicePath.isEmpty()) {
            // The target is created before it is linked, so the device link never dangles.
            const QString target = Sys() + QStringLiteral("/devices/") + devicePath;
            QDir().mkpath(target);
            ASSERT_TRUE(QFile::link(target, entry + QStringLiteral("/device")));
        }
        // Without a type there is no file at all, which is a different case from a type of 0:
        // ttyS2 tests the first and ttyS1 the second.
        if (!type.isEmpty()) {
            Write(entry + QStringLiteral("/type"), type + "\n");
        }
        if (!dev.isEmpty()) {
            Write(entry + QStringLiteral("/dev"), dev + "\n");
        }
    }
    // A USB device directory with its string descriptors (empty ones left out).
    void UsbDevice(const QString& path, const QByteArray& manufacturer, const QByteArray& product) {
        const QString dir = Sys() + QStringLiteral("/devices/") + path;
        // Written even when both names are empty, so the directory still has a USB device's vendor
        // file and only its name is missing.
        Write(dir + QStringLiteral("/idVendor"), "1a86\n");
        if (!manufacturer.isEmpty()) {
            Write(dir + QStringLiteral("/manufacturer"), manufacturer + "\n");
        }
        if (!product.isEmpty()) {
            Write(dir + QStringLiteral("/product"), product + "\n");
        }
    }
    // The record's file name is "c" plus the device number, for example c188:1. It has to equal
    // the dev value given to Tty, or the two do not belong together.
    void UdevRecord(const QByteArray& dev, const QByteArray& lines) {
        Write(Udev() + QStringLiteral("/c") + QString::fromLatin1(dev), lines);
    }

    // Collects the result by name, so the order of the scan is not checked and a name listed twice
    // would show up once. The scanner's result also depends on the two NIVRA variables, so set or
    // clear them before calling this.
    std::map<QString, QString> Scan() const {
        std::map<QString, QString> found;
        for (const PortEntry& entry : CPortScanner(kTexts, Sys(), Udev()).Scan()) {
            found[entry.Name] = entry.FriendlyName;
        }
        return found;
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST(PortScanner, ListsEveryTtyWithADeviceButConsolesPtysAndEmptySlots) {
    // Both variables are cleared so that settings in the environment running the tests cannot add
    // or hide ports.
    ScopedEnv system("NIVRA_SYSTEM_PORTS", nullptr);
    ScopedEnv virtualDir("NIVRA_PORT_DIR", nullptr);
    FakeSystem fake;
    // Not ports: consoles and ptys have no device; a console with one is still a console;
    // 8250 slots without a UART report type 0; a ttyS that cannot tell its type.
    fake.Tty(QStringLiteral("tty"), {});
    fake.Tty(QStringLiteral("console"), {});
    fake.Tty(QStringLiteral("ptmx"), {});
    // This one and ttyp0 do have a device link, so the missing link cannot be what keeps them out.
    fake.Tty(QStringLiteral("tty1"), QStringLiteral("virtual/vc1"));
    fake.Tty(QStringLiteral("ttyp0"), QStringLiteral("virtual/ttyp0"));
    fake.Tty(QStringLiteral("ptyqf"), {});
    fake.Tty(QStringLiteral("ttyS1"), QStringLiteral("platform/serial8250/ttyS1"), "0");
    fake.Tty(QStringLiteral("ttyS2"), QStringLiteral("platform/serial8250/ttyS2"));
    fake.Tty(QStringLiteral("ttyprintk"), {});
    fake.Tty(QStringLiteral("ttyGS1"), {}); // a gadget port not bound to a device
    // Ports of many drivers.
    fake.Tty(QStringLiteral("ttyS0"), QStringLiteral("pnp0/00:01"), "4");
    fake.Tty(QStringLiteral("ttyAMA0"), QStringLiteral("platform/fe201000.serial"), "115");
    fake.Tty(QStringLiteral("ttymxc0"), QStringLiteral("platform/30860000.serial"), "120");
    // No type file here nor for ttyGS0, yet both are expected: a missing type rules out ttyS2 but
    // not every tty.
    fake.Tty(QStringLiteral("ttyTHS1"), QStringLiteral("platform/3100000.serial"));
    fake.Tty(QStringLiteral("ttyGS0"), QStringLiteral("platform/gadget.0"));
    fake.Tty(QStringLiteral("ttyAP0"), QStringLiteral("pci0000:00/0000:03:00.0"), {}, "204:0");
    // The I: and G: lines must be passed over. Vendor and model are joined by a space, giving
    // "Exar Corp. XR17V354 (ttyAP0)" for a port with no USB device above it.
    fake.UdevRecord("204:0", "I:12345\nE:ID_VENDOR_FROM_DATABASE=Exar Corp.\n"
                             "E:ID_MODEL_FROM_DATABASE=XR17V354\nG:systemd\n");
    fake.Tty(QStringLiteral("ttyACM0"), QStringLiteral("usb1/1-2/1-2:1.0"));
    // These names must not appear in the result: an ACM port is expected under its own text even
    // when the device names itself.
    fake.UsbDevice(QStringLiteral("usb1/1-2"), "Arduino", "Uno");
    fake.Tty(QStringLiteral("rfcomm0"), QStringLiteral("bt/hci0/rfcomm0"));
    // USB adapters: names from sysfs, else the udev database, else the generic text.
    fake.Tty(QStringLiteral("ttyUSB0"), QStringLiteral("usb1/1-1/1-1:1.0/ttyUSB0"));
    fake.UsbDevice(QStringLiteral("usb1/1-1"), "FTDI", "FT232R\x1b[31m USB UART");
    fake.Tty(QStringLiteral("ttyXRUSB0"), QStringLiteral("usb1/1-3/1-3:1.0"), {}, "188:1");
    fake.UsbDevice(QStringLiteral("usb1/1-3"), {}, {});
    fake.UdevRecord("188:1", "E:ID_VENDOR_FROM_DATABASE=Exar Corp.\n"
                             "E:ID_MODEL_FROM_DATABASE=XR21V1410 USB-UART\n");
    // Has a device number but no udev record and no USB names, so only the generic text is left.
    fake.Tty(QStringLiteral("ttyCH343USB0"), QStringLiteral("usb1/1-4/1-4:1.0"), {}, "170:0");
    fake.UsbDevice(QStringLiteral("usb1/1-4"), {}, {});
    fake.Tty(QStringLiteral("ttyUSB1"), QStringLiteral("platform/no-usb-above"));

    // The whole map is compared, so any of the ten entries that are not ports would fail the test
    // as an extra key.
    const std::map<QString, QString> expected = {
        {QStringLiteral("ttyS0"), QStringLiteral("comm (ttyS0)")},
        {QStringLiteral("ttyAMA0"), QStringLiteral("comm (ttyAMA0)")},
        {QStringLiteral("ttymxc0"), QStringLiteral("comm (ttymxc0)")},
        {QStringLiteral("ttyTHS1"), QStringLiteral("comm (ttyTHS1)")},
        {QStringLiteral("ttyGS0"), QStringLiteral("comm (ttyGS0)")},
        {QStringLiteral("ttyAP0"), QStringLiteral("Exar Corp. XR17V354 (ttyAP0)")},
        {QStringLiteral("ttyACM0"), QStringLiteral("acm (ttyACM0)")},
        {QStringLiteral("rfcomm0"), QStringLiteral("bluetooth (rfcomm0)")},
        // A control sequence from the device becomes a space.
        {QStringLiteral("ttyUSB0"), QStringLiteral("FTDI FT232R [31m USB UART (ttyUSB0)")},
        {QStringLiteral("ttyXRUSB0"), QStringLiteral("Exar Corp. XR21V1410 USB-UART (ttyXRUSB0)")},
        {QStringLiteral("ttyCH343USB0"), QStringLiteral("usb-serial (ttyCH343USB0)")},
        {QStringLiteral("ttyUSB1"), QStringLiteral("usb-serial (ttyUSB1)")},
    };
    EXPECT_EQ(fake.Scan(), expected);
}

TEST(PortScanner, VirtualPortsAloneWhenSystemPortsAreOff) {
    FakeSystem fake;
    fake.Tty(QStringLiteral("ttyS0"), QStringLiteral("pnp0/00:01"), "4");
    QTemporaryDir ports;
    ASSERT_TRUE(ports.isValid());
    // A link to a character device is a port; a dangling link and a plain file are not.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), ports.filePath(QStringLiteral("board"))));
    ASSERT_TRUE(QFile::link(ports.filePath(QStringLiteral("gone-target")),
                            ports.filePath(QStringLiteral("gone"))));
    fake.Write(ports.filePath(QStringLiteral("notes")), "x");
    // The converted path is a temporary that lasts until the end of this statement, long enough
    // for the constructor to set the variable.
    ScopedEnv virtualDir("NIVRA_PORT_DIR", ports.path().toLocal8Bit().constData());
    // A virtual port goes by its full path, both as its name and inside the friendly text.
    const QString board = ports.filePath(QStringLiteral("board"));
    {
        ScopedEnv system("NIVRA_SYSTEM_PORTS", "0");
        EXPECT_EQ(fake.Scan(), (std::map<QString, QString>{
                                   {board, QStringLiteral("virtual (") + board + u')'}}));
    }
    {
        // The block above has already restored the variable. With system ports on, the two entries
        // are ttyS0 and the board link.
        ScopedEnv system("NIVRA_SYSTEM_PORTS", "1");
        EXPECT_EQ(fake.Scan().size(), 2u);
    }
}

TEST(PortScanner, UnreadableTreeListsNothing) {
    // Unset rather than "0", since the first test shows that system ports are listed then. The
    // missing tree is therefore really looked at, and an empty result does not come from the
    // switch.
    ScopedEnv system("NIVRA_SYSTEM_PORTS", nullptr);
    ScopedEnv virtualDir("NIVRA_PORT_DIR", nullptr);
    EXPECT_TRUE(CPortScanner(kTexts, QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent"))
                    .Scan()
                    .empty());
}
