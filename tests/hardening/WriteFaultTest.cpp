// Writes and reads that the kernel cuts short or interrupts: a preloaded shim that lets each
// write take 1 to 7 bytes, and strace injecting EINTR and EAGAIN into the port's calls. The
// port code runs in a child process (this test program again), the far end stays here.
#include "support/DialogRig.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kChildSend = 96 * 1024;
constexpr int kChildRecv = 64 * 1024;

QByteArray Payload(int size, unsigned seed) {
    std::mt19937 gen(seed);
    QByteArray bytes(size, '\0');
    for (char& b : bytes) {
        b = static_cast<char>(gen() & 0xFF);
    }
    return bytes;
}

QByteArray Env(const char* name) {
    return qgetenv(name);
}

// Runs a program with extra environment entries; its exit status, or -1 when it could
// not start. Waits at most timeoutMs, then kills it.
int RunChild(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
             int timeoutMs, const std::function<void()>& whileRunning, bool newSession = false) {
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> envStrings(extraEnv);
    for (char** e = environ; *e; ++e) {
        envStrings.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& e : envStrings) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (newSession) {
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    }
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], nullptr, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        return -1;
    }
    whileRunning();
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (timer.elapsed() > timeoutMs) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -2;
        }
        QThread::msleep(5);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool StraceWorks() {
    return RunChild({"strace", "-f", "-qq", "-o", "/dev/null", "true"}, {}, 10000, [] {}) == 0;
}

enum class Fault { ShortWrites, Strace };

struct FaultCase {
    const char* name;
    Fault fault;
    const char* inject; // strace -e inject=...
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class WriteFaults : public ::testing::TestWithParam<FaultCase> {};

// The child sends one payload, then reads another: both arrive whole, once, in order,
// and the child's write counts add up to exactly what the far end received.
TEST_P(WriteFaults, NothingLostNothingDoubled) {
    const FaultCase& c = GetParam();
    if (c.fault == Fault::Strace && !StraceWorks()) {
        GTEST_SKIP() << "strace cannot trace here (ptrace not permitted or strace missing)";
    }
    VirtualPortDir ports;
    PtyPair pair(ports.Path());
    ASSERT_TRUE(pair.IsRunning());
    const int fd = pair.FarFd();
    ASSERT_GE(fd, 0);
    QTemporaryDir out;
    const QString outPath = out.filePath(QStringLiteral("received"));
    const QByteArray toFar = Payload(kChildSend, 11);
    const QByteArray fromFar = Payload(kChildRecv, 12);

    std::vector<std::string> args;
    std::vector<std::string> env = {
        "NIVRA_HARDEN_CHILD_PORT=" + pair.PortPath().toStdString(),
        "NIVRA_HARDEN_CHILD_OUT=" + outPath.toStdString(),
    };
    if (c.fault == Fault::ShortWrites) {
        env.push_back(std::string("LD_PRELOAD=") + NIVRA_SHORT_WRITE_SHIM);
        env.push_back("NIVRA_SHORT_WRITE_TARGET=" + pair.PortTarget().toStdString());
        // An ASan program refuses a preload that comes before its runtime.
        env.push_back("ASAN_OPTIONS=" + Env("ASAN_OPTIONS").toStdString() +
                      ":verify_asan_link_order=0");
    } else {
        // LeakSanitizer cannot run under ptrace.
        env.push_back("ASAN_OPTIONS=" + Env("ASAN_OPTIONS").toStdString() + ":detect_leaks=0");
        args = {"strace",
                "-f",
                "-qq",
                "-o",
                "/dev/null",
                "-P",
                pair.PortTarget().toStdString(),
                "-e",
                "trace=read,write",
                "-e",
                c.inject};
    }
    args.push_back(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")).toStdString());
    args.push_back("--gtest_also_run_disabled_tests");
    args.push_back("--gtest_filter=PortChild.DISABLED_SendsThenReceives");

    QByteArray got;
    const int status = RunChild(args, env, probe::Scaled(60000), [&] {
        rig::CFarReader reader(fd);
        WaitUntil([&] { return reader.GotSize() >= kChildSend; }, probe::Scaled(30000));
        // Let a duplicate or a late byte show up, then play the device's answer.
        QThread::msleep(200);
        reader.Stop();
        got = reader.Got();
        pair.WriteFar(fromFar, probe::Scaled(20000));
    });
    ASSERT_EQ(status, 0) << "child failed";
    EXPECT_EQ(got.size(), toFar.size());
    EXPECT_TRUE(got == toFar) << "far end got different bytes";
    QFile received(outPath);
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    const QByteArray childGot = received.readAll();
    EXPECT_EQ(childGot.size(), fromFar.size());
    EXPECT_TRUE(childGot == fromFar) << "the child read different bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFaults,
    ::testing::Values(FaultCase{"ShortWrites", Fault::ShortWrites, ""},
                      FaultCase{"WriteEintr", Fault::Strace, "inject=write:error=EINTR:when=3+2"},
                      FaultCase{"WriteEagain", Fault::Strace, "inject=write:error=EAGAIN:when=2+2"},
                      FaultCase{"ReadEintr", Fault::Strace, "inject=read:error=EINTR:when=2+2"},
                      FaultCase{"PollEintr", Fault::Strace,
                                "inject=poll,ppoll:error=EINTR:when=2+3"}),
    [](const auto& info) { return std::string(info.param.name); });

// The child side: runs only when started by the test above.
TEST(PortChild, DISABLED_SendsThenReceives) {
    const QString portPath = QString::fromLocal8Bit(Env("NIVRA_HARDEN_CHILD_PORT"));
    const QString outPath = QString::fromLocal8Bit(Env("NIVRA_HARDEN_CHILD_OUT"));
    ASSERT_FALSE(portPath.isEmpty());
    CSerialPort port;
    ASSERT_TRUE(port.Open(portPath, 921600, 8, 0, 0, 0));
    const QByteArray toFar = Payload(kChildSend, 11);
    qsizetype written = 0;
    for (qsizetype at = 0; at < toFar.size();) {
        const int block = static_cast<int>(std::min<qsizetype>(4099, toFar.size() - at));
        const int put = port.Write(toFar.constData() + at, block);
        ASSERT_EQ(put, block) << "a write came back short at " << at;
        written += put;
        at += block;
    }
    EXPECT_EQ(written, toFar.size());

    QByteArray got;
    char buffer[1024];
    QElapsedTimer timer;
    timer.start();
    while (got.size() < kChildRecv && timer.elapsed() < probe::Scaled(30000)) {
        const int waiting = port.WaitForInput(50);
        ASSERT_GE(waiting, 0) << "the line looked hung up";
        if (waiting > 0) {
            const int n = port.Read(buffer, sizeof buffer);
            got.append(buffer, n);
        }
    }
    QFile out(outPath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(got);
    port.Close();
}

enum class OpenFault { NoControllingTty, RateRejected, ReadFails };

struct OpenFaultCase {
    const char* name;
    OpenFault fault;
    const char* mode; // what the child does
};

void PrintTo(const OpenFaultCase& c, std::ostream* os) {
    *os << c.name;
}

class OpenFaults : public ::testing::TestWithParam<OpenFaultCase> {};

// NoControllingTty: a session leader (as a program started from a launcher is) opens the
// port and the far end goes away: it must not get the line as controlling terminal and die
// of SIGHUP. RateRejected: the driver refuses the line settings: the open fails, nothing
// stays open or locked, and the next open works. ReadFails: a read error on the line ends
// the receive loop as a hang-up.
TEST_P(OpenFaults, EndsCleanly) {
    const OpenFaultCase& c = GetParam();
    if (c.fault != OpenFault::NoControllingTty && !StraceWorks()) {
        GTEST_SKIP() << "strace cannot trace here (ptrace not permitted or strace missing)";
    }
    VirtualPortDir ports;
    PtyPair pair(ports.Path());
    ASSERT_TRUE(pair.IsRunning());
    QTemporaryDir out;
    const QString readyPath = out.filePath(QStringLiteral("ready"));
    std::vector<std::string> env = {
        "NIVRA_HARDEN_CHILD_PORT=" + pair.PortPath().toStdString(),
        "NIVRA_HARDEN_CHILD_OUT=" + readyPath.toStdString(),
        std::string("NIVRA_HARDEN_CHILD_MODE=") + c.mode,
        "ASAN_OPTIONS=" + Env("ASAN_OPTIONS").toStdString() + ":detect_leaks=0",
    };
    std::vector<std::string> args;
    if (c.fault == OpenFault::RateRejected) {
        // The third ioctl of an open is the one that applies the line settings.
        args = {"strace",
                "-f",
                "-qq",
                "-o",
                "/dev/null",
                "-P",
                pair.PortTarget().toStdString(),
                "-e",
                "trace=ioctl",
                "-e",
                "inject=ioctl:error=EINVAL:when=3"};
    } else if (c.fault == OpenFault::ReadFails) {
        args = {"strace",
                "-f",
                "-qq",
                "-o",
                "/dev/null",
                "-P",
                pair.PortTarget().toStdString(),
                "-e",
                "trace=read",
                "-e",
                "inject=read:error=EIO:when=1"};
    }
    args.push_back(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")).toStdString());
    args.push_back("--gtest_also_run_disabled_tests");
    args.push_back("--gtest_filter=PortChild.DISABLED_OpenFault");
    const int status = RunChild(
        args, env, probe::Scaled(60000),
        [&] {
            if (c.fault == OpenFault::RateRejected) {
                return;
            }
            ASSERT_TRUE(WaitUntil([&] { return QFile::exists(readyPath); }, probe::Scaled(30000)));
            if (c.fault == OpenFault::NoControllingTty) {
                pair.Kill(SIGTERM);
            } else {
                pair.WriteFar("bytes the read fails on");
            }
        },
        c.fault == OpenFault::NoControllingTty);
    EXPECT_EQ(status, 0) << (status == 128 + SIGHUP ? "killed by SIGHUP" : "child failed");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFaults,
    ::testing::Values(OpenFaultCase{"NoControllingTty", OpenFault::NoControllingTty, "hangup"},
                      OpenFaultCase{"RateRejected", OpenFault::RateRejected, "refused"},
                      OpenFaultCase{"ReadFails", OpenFault::ReadFails, "hangup"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PortChild, DISABLED_OpenFault) {
    const QString portPath = QString::fromLocal8Bit(Env("NIVRA_HARDEN_CHILD_PORT"));
    const QString readyPath = QString::fromLocal8Bit(Env("NIVRA_HARDEN_CHILD_OUT"));
    const QByteArray mode = Env("NIVRA_HARDEN_CHILD_MODE");
    CSerialPort port;
    if (mode == "refused") {
        const QString node = QFile::symLinkTarget(portPath);
        EXPECT_FALSE(port.Open(portPath, 115200, 8, 0, 0, 0)) << "refused settings opened";
        EXPECT_FALSE(port.IsOpen());
        EXPECT_FALSE(probe::HoldsDescriptorTo(node)) << probe::DescribeDescriptors();
        EXPECT_TRUE(port.Open(portPath, 115200, 8, 0, 0, 0)) << "the lock outlived the failure";
        port.Close();
        return;
    }
    ASSERT_TRUE(port.Open(portPath, 115200, 8, 0, 0, 0));
    QFile ready(readyPath);
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.close();
    // A receive loop: the line's end shows as a negative wait, never as endless empty reads.
    QElapsedTimer timer;
    timer.start();
    int emptyReads = 0;
    char buffer[1024];
    while (timer.elapsed() < probe::Scaled(20000)) {
        const int waiting = port.WaitForInput(50);
        if (waiting < 0) {
            break;
        }
        if (waiting > 0 && port.Read(buffer, sizeof buffer) == 0) {
            ++emptyReads;
        }
    }
    EXPECT_TRUE(port.IsHungUp());
    EXPECT_LT(emptyReads, 3) << "kept reading a failed line";
    port.Close();
}

} // namespace
