#include "platform/sys/CTermiosPort.h"

#include "support/PtyPair.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(ModemLines, APtyReportsNoneAndTheLineStillWorks) {
    VirtualPortDir ports;
    PtyPair pair(ports.Path());
    ASSERT_TRUE(pair.IsRunning());
    CTermiosPort port;
    EXPECT_FALSE(port.ReadModemLines().has_value());
    EXPECT_FALSE(port.SetModemLine(CTermiosPort::ModemLine::Dtr, true));

    ASSERT_TRUE(port.Open(QFile::encodeName(pair.PortPath()).constData(), {}));
    // A pty has no modem lines: nothing to show, nothing to set, and the port keeps working.
    EXPECT_FALSE(port.ReadModemLines().has_value());
    EXPECT_FALSE(port.SetModemLine(CTermiosPort::ModemLine::Dtr, true));
    EXPECT_FALSE(port.SetModemLine(CTermiosPort::ModemLine::Rts, false));
    EXPECT_EQ(port.Write("ok", 2, 5000), 2);
    EXPECT_EQ(pair.ReadFarCount(2), QByteArray("ok"));
    port.Close();
}
