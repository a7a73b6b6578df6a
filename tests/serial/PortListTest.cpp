/*
 * Checks which devices the port list contains, in which order and under which descriptions.
 * Virtual ports come from links in the directory named by NIVRA_PORT_DIR, system ports from a
 * sysfs tree that one test builds in a temporary directory. A port object keeps the list of its
 * last scan, so the tests that use links create them before the object or call Enumerate again.
 * The environment variables are shared by the whole process, so a value set in one test is seen by
 * whatever scans next.
 */
#include "platform/sys/CPortScanner.h"
#include "res/Texts.h"
#include "serial/CSerialPort.h"
#include "serial/PortDescriptionTexts.h"
#include "support/PtyPair.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

QString Desc(const char16_t* text) {
    return QString::fromUtf16(text);
}

// The friendly name of a virtual port is the common description followed by the full path in
// brackets, not just the last part of the path.
QString Virtual(const QString& path) {
    return Desc(texts::kPortDescVirtual) + " (" + path + ")";
}

bool Link(const QString& target, const QString& link) {
    return QFile::link(target, link);
}

// Reads the list the port already holds; it does not start a scan.
std::vector<QString> FriendlyNames(const CSerialPort& port) {
    std::vector<QString> names;
    for (int i = 0; i < port.GetPortCount(); ++i) {
        names.push_back(port.GetFriendlyName(i));
    }
    return names;
}

} // namespace

// Links to any character device stand for ports; what is not one is not listed.
TEST(PortList, VirtualPortsInCodeUnitOrder) {
    VirtualPortDir ports;
    const QString dir = ports.Path();
    // Code-unit order puts upper before lower case, "10" before "9", and a surrogate pair
    // (U+1F600 = D83D DE00) before U+FF21, unlike code-point order.
    const QStringList names = {
        "ttyb", "ttyA9", "ttyA10", QString::fromUtf16(u"\U0001F600"), QString::fromUtf16(u"\uFF21"),
        "ttyB"};
    for (const QString& name : names) {
        // /dev/null is a character device that any user may link to, so no real port is needed.
        ASSERT_TRUE(Link("/dev/null", dir + "/" + name));
    }
    // A dangling link, a plain file and a directory join the six good links; of these nine entries
    // only the six may be listed.
    ASSERT_TRUE(Link(dir + "/gone", dir + "/dangling"));
    QFile plain(dir + "/plain-file");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_TRUE(QDir(dir).mkdir("subdir"));

    CSerialPort port;
    // 'A', 'B' and 'b' are 0x41, 0x42 and 0x62, and '1' comes before '9', which gives ttyA10,
    // ttyA9, ttyB, ttyb.
    const std::vector<QString> expected = {
        Virtual(dir + "/ttyA10"),
        Virtual(dir + "/ttyA9"),
        Virtual(dir + "/ttyB"),
        Virtual(dir + "/ttyb"),
        Virtual(dir + "/" + QString::fromUtf16(u"\U0001F600")),
        Virtual(dir + "/" + QString::fromUtf16(u"\uFF21")),
    };
    EXPECT_EQ(FriendlyNames(port), expected);
    EXPECT_EQ(port.GetPortCount(), 6);

    // The list is rebuilt only by Enumerate.
    ASSERT_TRUE(QFile::remove(dir + "/ttyB"));
    EXPECT_EQ(port.GetPortCount(), 6);
    // The new scan drops the removed link, and its path is no longer found.
    EXPECT_EQ(port.Enumerate(), 5);
    EXPECT_EQ(port.FindPort(dir + "/ttyB"), -1);
}

TEST(PortList, NamesLookUpsAndDescriptions) {
    VirtualPortDir ports;
    const QString dir = ports.Path();
    // The name has brackets of its own, so its friendly name ends in "a(x))"; a port name cut out
    // of that text at the wrong bracket would fail the checks below.
    ASSERT_TRUE(Link("/dev/null", dir + "/a(x)"));
    ASSERT_TRUE(Link("/dev/null", dir + "/COM5"));
    CSerialPort port;
    ASSERT_EQ(port.GetPortCount(), 2);

    struct Case {
        int index;
        QString portName;
        QString friendly;
    };
    // 'C' (0x43) sorts before 'a' (0x61), so COM5 has index 0. Index 2 is one past the end and,
    // like -1, gives empty strings.
    const Case cases[] = {
        {0, dir + "/COM5", Virtual(dir + "/COM5")},
        {1, dir + "/a(x)", Virtual(dir + "/a(x)")},
        {2, QString(), QString()},
        {-1, QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(port.GetPortName(c.index), c.portName) << c.index;
        EXPECT_EQ(port.GetFriendlyName(c.index), c.friendly) << c.index;
    }

    EXPECT_EQ(port.FindPort(dir + "/COM5"), 0);
    EXPECT_EQ(port.FindPort(dir + "/a(x)"), 1);
    // A path is found only when it matches in full and in case: a bare name, a prefix and an empty
    // string all give -1.
    for (const QString& miss :
         {QString("COM5"), dir + "/com5", dir + "/COM", QString(), QString("x")}) {
        EXPECT_EQ(port.FindPort(miss), -1) << miss.toStdString();
    }

    // GetDescription replaces its argument: a listed path becomes the friendly name, an unknown
    // one becomes empty.
    QString name = dir + "/a(x)";
    port.GetDescription(name);
    EXPECT_EQ(name, Virtual(dir + "/a(x)"));
    name = "COM100";
    port.GetDescription(name);
    EXPECT_TRUE(name.isEmpty());
}

TEST(PortList, VirtualOnlyModeAndNoDirectory) {
    VirtualPortDir ports;
    ASSERT_TRUE(Link("/dev/null", ports.Path() + "/ttyV0"));
    CSerialPort port;
    EXPECT_EQ(FriendlyNames(port), std::vector<QString>{Virtual(ports.Path() + "/ttyV0")});

    // The environment is read at every scan.
    unsetenv("NIVRA_PORT_DIR");
    EXPECT_EQ(port.Enumerate(), 0);
    // A directory that does not exist counts as one without ports.
    setenv("NIVRA_PORT_DIR", QFile::encodeName(ports.Path() + "/missing").constData(), 1);
    EXPECT_EQ(port.Enumerate(), 0);
}

// A prepared sysfs tree: which tty class entries are ports and how they are described.
TEST(PortScanner, SystemPortsFromSysfs) {
    QTemporaryDir root;
    const QString sys = root.path();
    // Writes one attribute file and creates the directories above it. A failed ASSERT in here
    // leaves only the lambda; the test goes on with its next statement.
    auto write = [&](const QString& path, const QByteArray& content) {
        QDir().mkpath(QFileInfo(sys + "/" + path).path());
        QFile file(sys + "/" + path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    // Adds a class entry; with an empty deviceDir it has no device link, as for ttyS2, ttyUSB9 and
    // console, none of which is expected in the list.
    auto tty = [&](const QString& name, const QString& deviceDir) {
        QDir().mkpath(sys + "/class/tty/" + name);
        if (!deviceDir.isEmpty()) {
            QDir().mkpath(sys + "/" + deviceDir);
            ASSERT_TRUE(Link(sys + "/" + deviceDir, sys + "/class/tty/" + name + "/device"));
        }
    };
    tty("ttyS0", "devices/pnp0/00:04");
    write("class/tty/ttyS0/type", "4\n");
    // ttyS1 has a device, but its type 0 keeps it out, while ttyS0 with type 4 is listed.
    tty("ttyS1", "devices/platform/serial8250");
    write("class/tty/ttyS1/type", "0\n");
    tty("ttyS2", "");
    // The vendor and product files lie two levels above the linked directory, so the scanner has
    // to climb from ttyUSB0 past 1-1:1.0 to 1-1 to find them.
    tty("ttyUSB0", "devices/pci0/usb1/1-1/1-1:1.0/ttyUSB0");
    write("devices/pci0/usb1/1-1/idVendor", "0403\n");
    write("devices/pci0/usb1/1-1/manufacturer", "FTDI\n");
    write("devices/pci0/usb1/1-1/product", "FT232R USB UART\n");
    // With a vendor id but neither manufacturer nor product, the description falls back to
    // USB-SERIAL.
    tty("ttyUSB1", "devices/pci0/usb1/1-2/1-2:1.0/ttyUSB1");
    write("devices/pci0/usb1/1-2/idVendor", "1a86\n");
    tty("ttyUSB2", "devices/pci0/usb1/1-3/1-3:1.0/ttyUSB2");
    write("devices/pci0/usb1/1-3/idVendor", "dead\n");
    // The escape byte, the inner line break and the right-to-left override (U+202E) each become a
    // space, so a device cannot steer the display through its name.
    write("devices/pci0/usb1/1-3/product", "Evil\x1b[2J\nName\xe2\x80\xae(x)\n");
    tty("ttyUSB3", "devices/platform/no-usb-parent");
    tty("ttyUSB9", "");
    tty("ttyACM0", "devices/pci0/usb1/1-4/1-4:1.0");
    tty("ttyAMA0", "devices/platform/uart0");
    tty("rfcomm0", "devices/virtual/bt");
    // Left out of the expected list although it has a device link here.
    tty("tty1", "devices/virtual/tty1");
    tty("console", "");
    tty("ttyUSBx", "devices/x");

    unsetenv("NIVRA_SYSTEM_PORTS");
    unsetenv("NIVRA_PORT_DIR");
    std::vector<QString> names;
    for (const PortEntry& entry : CPortScanner(PortDescriptionTexts(), sys).Scan()) {
        names.push_back(entry.FriendlyName + " | " + entry.Name);
    }
    // Both sides are sorted, so this test says nothing about the order Scan returns.
    std::sort(names.begin(), names.end());
    std::vector<QString> expected = {
        QStringLiteral("FTDI FT232R USB UART (ttyUSB0) | ttyUSB0"),
        QStringLiteral("Evil [2J Name (x) (ttyUSB2) | ttyUSB2"),
        QStringLiteral("USB-SERIAL (ttyUSB1) | ttyUSB1"),
        QStringLiteral("USB-SERIAL (ttyUSB3) | ttyUSB3"),
        Desc(texts::kPortDescUsbAcm) + " (ttyACM0) | ttyACM0",
        Desc(texts::kPortDescCommPort) + " (ttyAMA0) | ttyAMA0",
        Desc(texts::kPortDescCommPort) + " (ttyS0) | ttyS0",
        Desc(texts::kPortDescBluetooth) + " (rfcomm0) | rfcomm0",
        // Any tty with a device is a port, whatever its driver calls it.
        QStringLiteral("USB-SERIAL (ttyUSBx) | ttyUSBx"),
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    // "0" turns the system ports off, and with no port directory set nothing remains.
    setenv("NIVRA_SYSTEM_PORTS", "0", 1);
    EXPECT_TRUE(CPortScanner(PortDescriptionTexts(), sys).Scan().empty());
    unsetenv("NIVRA_SYSTEM_PORTS");
}

// g_serialPort is built during static initialisation, before any Qt application object,
// and has listed the ports by then.
TEST(PortList, GlobalPortListIsReadyAtStart) {
    CSerialPort fresh;
    // The global object scanned at program start and the new one scans now, so they agree only
    // while the ports and the environment are as they were then.
    ASSERT_EQ(g_serialPort.GetPortCount(), fresh.GetPortCount());
    for (int i = 0; i < fresh.GetPortCount(); ++i) {
        EXPECT_EQ(g_serialPort.GetFriendlyName(i), fresh.GetFriendlyName(i));
    }
}
