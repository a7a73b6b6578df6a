// What an open port holds in this process, read from /proc: the descriptor's flags and the
// lock, and that both are gone after the close.
#include "serial/CSerialPort.h"
#include "support/ProcessProbe.h"
#include "support/PtyPair.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// The descriptor number referring to node, or -1.
int DescriptorTo(const QString& node) {
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& entry : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        if (QFile::symLinkTarget(fds.filePath(entry)) == node) {
            return entry.toInt();
        }
    }
    return -1;
}

// The "flags:" of /proc/self/fdinfo/<fd> (octal open flags).
long OpenFlags(int fd) {
    QFile info(QStringLiteral("/proc/self/fdinfo/%1").arg(fd));
    if (!info.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : info.readAll().split('\n')) {
        if (line.startsWith("flags:")) {
            return line.mid(6).trimmed().toLong(nullptr, 8);
        }
    }
    return -1;
}

// An flock entry of this process in /proc/locks on the node.
bool HoldsFlock(const QString& node) {
    struct stat st {};
    if (stat(QFile::encodeName(node).constData(), &st) != 0) {
        return false;
    }
    const QByteArray id = QByteArray::number(getpid()) + ' ' +
                          QString::asprintf("%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                                            static_cast<unsigned long long>(st.st_ino))
                              .toLatin1();
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) {
        return false;
    }
    for (const QByteArray& line : locks.readAll().split('\n')) {
        if (line.contains("FLOCK") && line.contains(id)) {
            return true;
        }
    }
    return false;
}

TEST(PortDescriptor, FlagsAndLockWhileOpenNothingAfterClose) {
    VirtualPortDir ports;
    PtyPair pair(ports.Path());
    ASSERT_TRUE(pair.IsRunning());
    const QString node = pair.PortTarget();
    CSerialPort port;
    ASSERT_TRUE(port.Open(pair.PortPath(), 115200, 8, 0, 0, 0));
    const int fd = DescriptorTo(node);
    ASSERT_GE(fd, 0) << probe::DescribeDescriptors();
    const long flags = OpenFlags(fd);
    EXPECT_EQ(flags & O_ACCMODE, O_RDWR);
    EXPECT_TRUE(flags & O_NONBLOCK) << "an open must never wait for a carrier";
    EXPECT_TRUE(flags & O_CLOEXEC) << "launched tools would inherit the port";
    EXPECT_TRUE(HoldsFlock(node));
    port.Close();
    EXPECT_LT(DescriptorTo(node), 0);
    EXPECT_FALSE(HoldsFlock(node));
}

} // namespace
