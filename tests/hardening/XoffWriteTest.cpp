// A port opened with software flow control under a far end that sent XOFF: the write
// gives up at its deadline having sent nothing, and goes on after XON.
#include "serial/CSerialPort.h"
#include "support/ProcessProbe.h"
#include "support/PtyPair.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

constexpr char kXoff = 0x13;
constexpr char kXon = 0x11;

// With XOFF held, one write gives up at its 5 s deadline having sent nothing and says so;
// after XON the next write goes out whole, and only it.
TEST(XoffWrite, GivesUpAtTheDeadlineAndResumesAfterXon) {
    VirtualPortDir ports;
    PtyPair pair(ports.Path());
    ASSERT_TRUE(pair.IsRunning());
    CSerialPort port;
    ASSERT_TRUE(port.Open(pair.PortPath(), 115200, 8, 0, 0, 3));
    // Readable only once the line discipline has taken the XOFF before it.
    ASSERT_TRUE(pair.WriteFar(QByteArray(1, kXoff) + "p"));
    ASSERT_GE(port.WaitForInput(probe::Scaled(5000)), 1);
    char marker = 0;
    ASSERT_EQ(port.Read(&marker, 1), 1);
    ASSERT_EQ(marker, 'p');
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(port.Write("held", 4), 0);
    const qint64 took = timer.elapsed();
    EXPECT_GE(took, 4500) << "gave up before the deadline";
    EXPECT_LT(took, probe::Scaled(7000));
    EXPECT_EQ(port.WaitWrite(), 0);
    ASSERT_TRUE(pair.WriteFar(QByteArray(1, kXon)));
    QThread::msleep(100);
    EXPECT_EQ(port.Write("free", 4), 4);
    EXPECT_EQ(pair.ReadFar(300), QByteArray("free"));
}

} // namespace
