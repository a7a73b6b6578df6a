// --port values that are device paths or links name the port as it is listed.
#include "serial/PortArgument.h"

#include "support/PtyPair.h"
#include "support/QtPrint.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PortArgument, DevicePathsAndLinksSelectTheListedPort) {
    VirtualPortDir ports;
    PtyPair pair(ports.Path());
    ASSERT_TRUE(pair.IsRunning());
    ASSERT_FALSE(pair.PortTarget().isEmpty());
    // A by-id style directory of links to the device.
    QTemporaryDir byId;
    ASSERT_TRUE(byId.isValid());
    const QString idLink = byId.path() + "/usb-Maker_Board_0001-if00-port0";
    ASSERT_TRUE(QFile::link(pair.PortTarget(), idLink));
    const QString linkToLink = byId.path() + "/via-port-link";
    ASSERT_TRUE(QFile::link(pair.PortPath(), linkToLink));

    const std::vector<QString> listed{"ttyUSB0", pair.PortPath(), "rfcomm0"};
    struct Case {
        QString argument;
        QString selected;
    };
    const Case cases[] = {
        {"ttyUSB0", "ttyUSB0"},               // a listed name as it is
        {pair.PortPath(), pair.PortPath()},   // the listed virtual port
        {pair.PortTarget(), pair.PortPath()}, // its device node
        {idLink, pair.PortPath()},            // a by-id link to the device
        {linkToLink, pair.PortPath()},        // a link to the listed link
        {"/dev/ttyUSB0", "ttyUSB0"},          // the listed node, even unplugged
        {"/dev/ttyACM3", "ttyACM3"},          // not present: the name it will be listed under
        {"/dev/serial/by-id/usb-absent", "/dev/serial/by-id/usb-absent"},
        {"/tmp/no-such-port", "/tmp/no-such-port"},
        {"ttyS9", "ttyS9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolvePortArgument(c.argument, listed), c.selected) << c.argument.toStdString();
    }
}
