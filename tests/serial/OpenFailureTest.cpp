// The line that says why an open failed: built from the reason alone, and from real failed
// opens of a pty (refused settings, a holder in another process, no permission).
#include "serial/OpenFailure.h"
#include "res/Texts.h"
#include "serial/CSerialPort.h"
#include "support/LockHolder.h"
#include "support/PtyPair.h"
#include "support/QtPrint.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Error = CTermiosPort::OpenError;

QString Text(const char16_t* text) {
    return QString::fromUtf16(text);
}

} // namespace

TEST(OpenFailure, EachReasonHasItsLine) {
    struct Case {
        const char* name;
        // The values are the error, baud rate, data bits, stop bits code and flow code, in that
        // order. Stop bits code 1 stands for 1.5 stop bits: with 8 data bits it gets a line of its
        // own, while 5 data bits with stop code 1 and flow code 1 break no named rule and so
        // expect the general refusal line.
        OpenAttempt attempt;
        // Empty when the holder is unknown. A holder with an empty name expects the same line as
        // an unknown one, so PID 7 is not shown in that case. Unsafe characters in a name come out
        // as visible escapes: the single character 0x1b becomes the four characters \x1b.
        std::optional<DeviceHolder> holder;
        QString line;
    };
    const Case cases[] = {
        {"permission", {Error::Denied, 9600, 8, 0, 0}, {}, Text(texts::kOpenFailedDenied)},
        {"busy, holder known",
         {Error::Busy, 9600, 8, 0, 0},
         DeviceHolder{QStringLiteral("picocom"), 1234},
         QString::fromUtf16(u"打开串口失败: 被其他程序占用 (picocom, PID 1234)\n")},
        {"busy, holder with controls in its name",
         {Error::Busy, 9600, 8, 0, 0},
         DeviceHolder{QString::fromUtf16(u"cat\u202eexe\x1b[2J"), 9},
         QString::fromUtf16(u"打开串口失败: 被其他程序占用 (cat\\u202eexe\\x1b[2J, PID 9)\n")},
        {"busy, holder unknown", {Error::Busy, 9600, 8, 0, 0}, {}, Text(texts::kOpenFailedBusy)},
        {"busy, holder without a name",
         {Error::Busy, 9600, 8, 0, 0},
         DeviceHolder{QString(), 7},
         Text(texts::kOpenFailedBusy)},
        {"gone", {Error::NotFound, 9600, 8, 0, 0}, {}, Text(texts::kOpenFailedMissing)},
        {"custom rate 0", {Error::Unsupported, 0, 8, 0, 0}, {}, Text(texts::kUnsupportedRateZero)},
        {"1.5 stop bits with 8 data bits",
         {Error::Unsupported, 9600, 8, 1, 0},
         {},
         QString::fromUtf16(u"不支持的设置: 8 位数据位不能用 1.5 位停止位\n")},
        {"4 data bits",
         {Error::Unsupported, 9600, 4, 0, 0},
         {},
         Text(texts::kUnsupportedDataBits).arg(4)},
        {"DSR flow", {Error::Unsupported, 9600, 8, 0, 2}, {}, Text(texts::kUnsupportedDsrFlow)},
        {"settings the device refused",
         {Error::Unsupported, 9600, 5, 1, 1},
         {},
         Text(texts::kOpenFailedRefused)},
        {"anything else", {Error::Failed, 9600, 8, 0, 0}, {}, Text(texts::kOpenFailedOther)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpenFailureLine(c.attempt, c.holder), c.line) << c.name;
        // These two checks look at the expected text, which the comparison above ties to the
        // result: exactly one newline, at the very end, even when a holder's name is part of the
        // line.
        EXPECT_TRUE(c.line.endsWith(QLatin1Char('\n'))) << c.name;
        EXPECT_EQ(c.line.count(QLatin1Char('\n')), 1) << c.name;
    }
}

// An open with no port to open says so: none chosen yet (and how to choose one), or the
// chosen one is not present.
TEST(OpenFailure, NoPortToOpenHasItsLine) {
    // COM100 gets the same line as an empty name: both count as no port chosen, so the name itself
    // is not shown.
    EXPECT_EQ(PortNotPresentLine(QStringLiteral("COM100")), Text(texts::kOpenFailedNoPort));
    EXPECT_EQ(PortNotPresentLine(QString()), Text(texts::kOpenFailedNoPort));
    EXPECT_TRUE(Text(texts::kOpenFailedNoPort).contains(QStringLiteral("Alt+C")));
    EXPECT_EQ(PortNotPresentLine(QStringLiteral("ttyUSB0")),
              QString::fromUtf16(u"打开串口失败: 端口ttyUSB0不存在\n"));
    EXPECT_EQ(PortNotPresentLine(QStringLiteral("/tmp/p\x1b]0;x")),
              QString::fromUtf16(u"打开串口失败: 端口/tmp/p\\x1b]0;x不存在\n"));
}

// Some of the refusals from the table, now produced by Open itself. One port object takes all the
// attempts in turn, so its recorded error has to follow the latest call: Unsupported after each
// bad setting, None after a good open, and then the missing-port line for a path that does not
// exist.
TEST(OpenFailure, RealRefusalsSayWhy) {
    // Declared before the pair, so it is destroyed after it and the directory object outlives the
    // pty that uses its path.
    VirtualPortDir ports;
    PtyPair pair(ports.Path());
    ASSERT_TRUE(pair.IsRunning());
    CSerialPort port;
    struct Case {
        std::uint32_t baud;
        int dataBits;
        int stopBits;
        int flow;
        QString line;
    };
    const Case cases[] = {
        {0, 8, 0, 0, Text(texts::kUnsupportedRateZero)},
        {9600, 8, 1, 0, QString::fromUtf16(u"不支持的设置: 8 位数据位不能用 1.5 位停止位\n")},
        {9600, 4, 0, 0, Text(texts::kUnsupportedDataBits).arg(4)},
        {9600, 8, 0, 2, Text(texts::kUnsupportedDsrFlow)},
    };
    for (const Case& c : cases) {
        // An unexpected success would leave the line open for the next case, so it ends the test
        // at once.
        ASSERT_FALSE(port.Open(pair.PortPath(), c.baud, static_cast<std::uint8_t>(c.dataBits),
                               static_cast<std::uint8_t>(c.stopBits), 0, c.flow));
        EXPECT_EQ(port.LastOpenError(), Error::Unsupported);
        EXPECT_EQ(OpenFailureLineFor(port, pair.PortPath(), c.baud, c.dataBits, c.stopBits, c.flow),
                  c.line);
    }
    // Plain settings open the same pty, which shows that the refusals above came from the settings
    // and not from the device.
    ASSERT_TRUE(port.Open(pair.PortPath(), 9600, 8, 0, 0, 0));
    EXPECT_EQ(port.LastOpenError(), Error::None);
    port.Close();
    // The settings are the ones that just worked, so only the absent path can be the reason for
    // this failure.
    ASSERT_FALSE(port.Open(ports.Path() + QStringLiteral("/absent"), 9600, 8, 0, 0, 0));
    EXPECT_EQ(OpenFailureLineFor(port, ports.Path() + QStringLiteral("/absent"), 9600, 8, 0, 0),
              Text(texts::kOpenFailedMissing));
}

TEST(OpenFailure, BusyPortNamesTheProcessHoldingIt) {
    VirtualPortDir ports;
    PtyPair pair(ports.Path());
    ASSERT_TRUE(pair.IsRunning());
    CLockHolder holder(pair.PortPath());
    ASSERT_TRUE(holder.Locked());
    CSerialPort port;
    ASSERT_FALSE(port.Open(pair.PortPath(), 9600, 8, 0, 0, 0));
    EXPECT_EQ(port.LastOpenError(), Error::Busy);
    // The lookup takes just the path and reports who holds the line now, so the child has to keep
    // its lock until the checks below are done.
    const std::optional<DeviceHolder> found = FindDeviceHolder(pair.PortPath());
    ASSERT_TRUE(found.has_value());
    // socat holds only the master side; the line's one holder is the child.
    EXPECT_EQ(found->Pid, holder.Pid());
    EXPECT_EQ(found->Name, QStringLiteral("nivra-holder"));
    EXPECT_EQ(OpenFailureLineFor(port, pair.PortPath(), 9600, 8, 0, 0),
              Text(texts::kOpenFailedBusyBy).arg(QStringLiteral("nivra-holder")).arg(holder.Pid()));
}

TEST(OpenFailure, HolderWithoutALockOnlyWhenItIsTheOnlyOne) {
    // O_NOCTTY keeps the pty from becoming this process's controlling terminal, and O_CLOEXEC
    // keeps programs started by exec from inheriting the descriptor and counting as further
    // holders.
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    // The slave side cannot be opened until grantpt and unlockpt have both succeeded on the
    // master.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const QString line = QString::fromLocal8Bit(ptsname(master));
    // This process already has the master open here, so the check also shows that holding the
    // master does not count as holding the line.
    EXPECT_FALSE(FindDeviceHolder(line).has_value()) << "nobody has the line open";
    // This opens the slave side without locking it. As the only opener, this process is still
    // reported as the holder.
    const int own = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(own, 0);
    const std::optional<DeviceHolder> self = FindDeviceHolder(line);
    ASSERT_TRUE(self.has_value());
    EXPECT_EQ(self->Pid, getpid());
    // A second process that also locks it: the lock tells which one holds it.
    CLockHolder other(line);
    ASSERT_TRUE(other.Locked());
    EXPECT_EQ(FindDeviceHolder(line)->Pid, other.Pid()) << "the lock names its holder";
    close(own);
    close(master);
    EXPECT_FALSE(FindDeviceHolder(QStringLiteral("/tmp")).has_value())
        << "a directory is no device";
    EXPECT_FALSE(FindDeviceHolder(QStringLiteral("/nonexistent/x")).has_value());
}

TEST(OpenFailure, NoPermissionGivesTheDialoutHint) {
    VirtualPortDir ports;
    PtyPair pair(ports.Path());
    ASSERT_TRUE(pair.IsRunning());
    // The mode is changed on the device node behind the link, with its name encoded as the file
    // system expects.
    const QByteArray node = QFile::encodeName(pair.PortTarget());
    ASSERT_FALSE(node.isEmpty());
    // Mode 0600 shuts out everyone but the owner, which is enough when a root run opens the port
    // as another uid.
    ASSERT_EQ(chmod(node.constData(), 0600), 0);
    const bool root = geteuid() == 0;
    // Without root the test opens the node as its owner, whom 0600 would let in, so every
    // permission bit is removed.
    if (!root) {
        ASSERT_EQ(chmod(node.constData(), 0), 0);
    }
    CSerialPort port;
    // Root passes every file mode: open as uid 65534 for the length of the call.
    ASSERT_TRUE(!root || seteuid(65534) == 0);
    const bool opened = port.Open(pair.PortPath(), 9600, 8, 0, 0, 0);
    // The result is kept in a variable and root is restored before it is checked. An assertion
    // that returned earlier would leave the whole test process running as uid 65534 for the tests
    // that follow.
    ASSERT_TRUE(!root || seteuid(0) == 0);
    ASSERT_FALSE(opened);
    EXPECT_EQ(port.LastOpenError(), Error::Denied);
    EXPECT_EQ(OpenFailureLineFor(port, pair.PortPath(), 9600, 8, 0, 0),
              Text(texts::kOpenFailedDenied));
}
