/*
 * Checks that an open serial line admits one user at a time, on ptys served by socat. The rivals
 * are a second CSerialPort in this process, a child process that holds the lock, and an
 * unprivileged shell that simply opens the node. Each test sees the refusal, frees the line and
 * expects the next open to succeed, so a lock or exclusive mode left behind also fails it. The
 * fixture gives each test its own directory and pty.
 */
#include "serial/CSerialPort.h"
#include "support/LockHolder.h"
#include "support/PtyPair.h"

#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// One fixed set of valid settings, so that success or failure depends on who holds the line.
bool OpenDefault(CSerialPort& port, const PtyPair& pair) {
    return port.Open(pair.PortPath(), 9600, 8, 0, 0, 0);
}

// Exit status of "open the node read-write" run as uid/gid 65534; -1 if it could not run.
int OpenAsNobody(const QString& node) {
    // Kept in a local because argv points into its buffer, which must stay valid until the spawn
    // call returns.
    QByteArray path = QFile::encodeName(node);
    // After the script, sh takes the next word as $0 and the node as $1, so the shell never parses
    // the path as code. If the redirection fails, the shell exits with a non-zero status.
    char* argv[] = {const_cast<char*>("setpriv"),
                    const_cast<char*>("--reuid=65534"),
                    const_cast<char*>("--regid=65534"),
                    const_cast<char*>("--clear-groups"),
                    const_cast<char*>("sh"),
                    const_cast<char*>("-c"),
                    const_cast<char*>("exec 3<>\"$1\""),
                    const_cast<char*>("sh"),
                    path.data(),
                    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Refusals are expected, so the shell's error message is kept out of the test output.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, "setpriv", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

class SerialExclusivity : public ::testing::Test {
protected:
    VirtualPortDir ports;
    PtyPair pair{ports.Path()};
    void SetUp() override { ASSERT_TRUE(pair.IsRunning()) << "socat did not start"; }
};

} // namespace

TEST_F(SerialExclusivity, SecondOpenInThisProcessFailsUntilTheFirstCloses) {
    CSerialPort first;
    CSerialPort second;
    ASSERT_TRUE(OpenDefault(first, pair));
    // Counted while the first port is open, so the 20 refused attempts must add nothing. One
    // descriptor lost per attempt would raise the count by 20.
    const int descriptors = CountOpenDescriptors();
    for (int attempt = 0; attempt < 20; ++attempt) {
        ASSERT_FALSE(OpenDefault(second, pair)) << "attempt " << attempt;
    }
    EXPECT_EQ(CountOpenDescriptors(), descriptors) << "a refused open leaked a descriptor";
    EXPECT_TRUE(first.Close());
    EXPECT_TRUE(OpenDefault(second, pair));
    // The roles are now swapped: the object that held the line before is refused like any other.
    EXPECT_FALSE(OpenDefault(first, pair));
}

TEST_F(SerialExclusivity, AnotherProcessHoldingTheLockMakesTheOpenFail) {
    CLockHolder holder(pair.PortPath());
    ASSERT_TRUE(holder.Locked());
    CSerialPort port;
    EXPECT_FALSE(OpenDefault(port, pair));
    holder.Release();
    EXPECT_TRUE(OpenDefault(port, pair)) << "the line is free once the holder has gone";
}

// Root passes TIOCEXCL and file modes, so the exclusive open is checked from an
// unprivileged process: refused while we hold the line, allowed again after our close
// (a pty keeps TIOCEXCL after the last close unless it is released).
TEST_F(SerialExclusivity, UnprivilegedProcessIsRefusedWhileOpenAndAllowedAfterClose) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to run the second opener as uid 65534 with setpriv";
    }
    const QString node = pair.PortTarget();
    ASSERT_FALSE(node.isEmpty());
    // With read and write allowed for everyone, file permissions cannot explain a later refusal.
    ASSERT_EQ(chmod(QFile::encodeName(node).constData(), 0666), 0);
    // This trial run on the free line separates a missing tool (-1) and a node that cannot be
    // opened at all from the exclusivity tested below.
    int free = OpenAsNobody(node);
    if (free == -1) {
        GTEST_SKIP() << "setpriv is not available";
    }
    ASSERT_EQ(free, 0) << "uid 65534 cannot open the line even when it is free";

    CSerialPort port;
    ASSERT_TRUE(OpenDefault(port, pair));
    EXPECT_NE(OpenAsNobody(node), 0) << "opened while we hold the line";
    EXPECT_TRUE(port.Close());
    EXPECT_EQ(OpenAsNobody(node), 0) << "still exclusive after our close";
}
