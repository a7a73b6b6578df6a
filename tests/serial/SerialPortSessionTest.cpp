/*
 * Runs whole sessions over a pseudo-terminal whose far end the test reads and writes: opening with
 * good and refused settings, reading, writing, waiting, cancelling, hang-up and flow control. Most
 * tests go through CSerialPort; the one on cancelling a send uses CTermiosPort directly, because
 * it needs its own deadline and a cancel flag. Blocking calls run in a second thread that stores
 * its result in an atomic, which starts at -2 to mean "still running". Threads are joined before
 * buffers they use go away, and where a call might never return the port is closed first to free
 * it.
 */
#include "platform/sys/CTermiosPort.h"
#include "serial/CSerialPort.h"
#include "support/ProcessProbe.h"
#include "support/PtyPair.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

bool OpenDefault(CSerialPort& port, const PtyPair& pair) {
    return port.Open(pair.PortPath(), 115200, 8, 0, 0, 0);
}

// The fixed seed gives the same bytes on each run. Values from 0 to 255 can occur, control
// characters included, so a line that altered any of them would be noticed.
QByteArray RandomBytes(int size, unsigned seed) {
    std::mt19937 gen(seed);
    QByteArray bytes(size, '\0');
    for (char& b : bytes) {
        b = static_cast<char>(gen() & 0xFF);
    }
    return bytes;
}

// Waits until at least count bytes are queued at the port (socat forwards in pieces).
int WaitQueued(CSerialPort& port, int count) {
    const auto deadline = Clock::now() + 5s;
    int queued = 0;
    while (Clock::now() < deadline) {
        queued = port.WaitForInput(100);
        if (queued < 0 || queued >= count) {
            break;
        }
        // WaitForInput returns at once while some bytes are queued, so without this pause the loop
        // would spin until the rest arrives.
        std::this_thread::sleep_for(10ms);
    }
    return queued;
}

class SerialSession : public ::testing::Test {
protected:
    VirtualPortDir ports;
    // Uses ports.Path(), so ports has to be declared first.
    PtyPair pair{ports.Path()};
    void SetUp() override { ASSERT_TRUE(pair.IsRunning()) << "socat did not start"; }
};

} // namespace

TEST_F(SerialSession, OpenCloseAndReopen) {
    CSerialPort port;
    EXPECT_TRUE(port.Close()) << "a never-opened object reports a close";
    EXPECT_FALSE(port.Close());

    ASSERT_TRUE(OpenDefault(port, pair));
    EXPECT_TRUE(port.IsOpen());
    // Open while open changes nothing and succeeds, whatever the settings.
    EXPECT_TRUE(port.Open(pair.PortPath(), 0, 4, 9, 9, 2));
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.Close());

    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(OpenDefault(port, pair)) << "reopen " << round;
        QByteArray hello = "hello " + QByteArray::number(round);
        ASSERT_TRUE(pair.WriteFar(hello));
        // Waiting for the full count first means a single Read must return the whole message.
        ASSERT_EQ(WaitQueued(port, static_cast<int>(hello.size())), hello.size());
        char buffer[64];
        ASSERT_EQ(port.Read(buffer, sizeof buffer), hello.size());
        EXPECT_EQ(QByteArray(buffer, static_cast<int>(hello.size())), hello);
        EXPECT_EQ(port.Write("ok", 2), 2);
        EXPECT_EQ(pair.ReadFarCount(2, 5000), QByteArray("ok"));
        EXPECT_TRUE(port.Close());
    }
}

TEST_F(SerialSession, AcceptedLineSettingsOpenOnAPseudoTerminal) {
    struct Case {
        std::uint32_t baud;
        std::uint8_t dataBits, stopBits, parity;
        int flow;
    };
    // A pty has no modem lines and ignores parity; none of that may fail an open.
    const Case cases[] = {
        {115200, 8, 0, 0, 0}, {9600, 8, 0, 0, 1},   {9600, 8, 0, 0, 3},   {9600, 8, 0, 0, 7},
        {75, 8, 2, 1, 0},     {921600, 8, 0, 2, 0}, {250000, 8, 0, 3, 0}, {12345, 8, 0, 4, 1},
        {9600, 5, 1, 0, 0},   {9600, 5, 2, 0, 0},
    };
    for (const Case& c : cases) {
        CSerialPort port;
        EXPECT_TRUE(port.Open(pair.PortPath(), c.baud, c.dataBits, c.stopBits, c.parity, c.flow))
            << c.baud << " " << int(c.dataBits) << " " << int(c.stopBits) << " " << int(c.parity)
            << " flow " << c.flow;
        EXPECT_EQ(port.Write("x", 1), 1);
        port.Close();
    }
    // Takes the bytes the ten cases wrote off the far end.
    pair.ReadFar(100, 2000);
}

TEST_F(SerialSession, RefusedOpensLeaveNothingOpen) {
    struct Case {
        const char* what;
        bool missingNode;
        std::uint32_t baud;
        std::uint8_t dataBits, stopBits, parity;
        int flow;
    };
    const Case cases[] = {
        {"baud 0", false, 0, 8, 0, 0, 0},
        {"4 data bits", false, 9600, 4, 0, 0, 0},
        {"9 data bits", false, 9600, 9, 0, 0, 0},
        {"DSR flow", false, 9600, 8, 0, 0, 2},
        {"1.5 stop bits with 8 data bits", false, 9600, 8, 1, 0, 0},
        {"1.5 stop bits with 7 data bits", false, 9600, 7, 1, 0, 0},
        {"stop-bits code 3", false, 9600, 8, 3, 0, 0},
        {"parity code 5", false, 9600, 8, 0, 5, 0},
        {"missing node", true, 9600, 8, 0, 0, 0},
    };
    // One object serves all cases, so a refused open must also leave it fit for the next attempt.
    CSerialPort port;
    const int before = CountOpenDescriptors();
    for (const Case& c : cases) {
        QString name = c.missingNode ? ports.Path() + "/absent" : pair.PortPath();
        EXPECT_FALSE(port.Open(name, c.baud, c.dataBits, c.stopBits, c.parity, c.flow)) << c.what;
        EXPECT_FALSE(port.IsOpen()) << c.what;
        // A descriptor opened before the settings were refused has to be closed again.
        EXPECT_EQ(CountOpenDescriptors(), before) << c.what;
        EXPECT_EQ(port.Write("x", 1), 0) << c.what;
        char byte = 1;
        EXPECT_EQ(port.Read(&byte, 1), 0) << c.what;
    }
    // Nothing of the refused opens holds the line.
    CSerialPort other;
    EXPECT_TRUE(OpenDefault(other, pair));
}

TEST_F(SerialSession, ReadWithNothingQueuedReturnsZeroAndAZeroedBuffer) {
    CSerialPort port;
    ASSERT_TRUE(OpenDefault(port, pair));
    unsigned char buffer[1024];
    // Filled with a non-zero pattern, so the zeros checked below can come only from Read.
    std::memset(buffer, 0xAA, sizeof buffer);
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0);
    for (unsigned char b : buffer) {
        ASSERT_EQ(b, 0);
    }
}

TEST_F(SerialSession, QueuedBytesComeInBatchesOfTheBufferSize) {
    CSerialPort port;
    ASSERT_TRUE(OpenDefault(port, pair));
    const QByteArray sent = RandomBytes(3000, 7);
    ASSERT_TRUE(pair.WriteFar(sent));
    // All bytes must be queued before the first Read; otherwise the batch sizes would depend on
    // how socat splits the data.
    ASSERT_EQ(WaitQueued(port, 3000), 3000);

    QByteArray got;
    char buffer[1024];
    // 3000 bytes are 1024 + 1024 + 952, and the fourth read finds the queue empty.
    const int expected[] = {1024, 1024, 952, 0};
    for (int size : expected) {
        int n = port.Read(buffer, sizeof buffer);
        EXPECT_EQ(n, size);
        got.append(buffer, n);
    }
    EXPECT_EQ(got, sent);
}

TEST_F(SerialSession, LargeWriteArrivesByteExact) {
    CSerialPort port;
    ASSERT_TRUE(OpenDefault(port, pair));
    const QByteArray block = RandomBytes(64 * 1024, 11);
    ASSERT_GE(pair.FarFd(), 0);
    QByteArray received;
    // 64 KiB is more than a pseudo-terminal buffers, so the far end has to be read while the write
    // is running or the write would stall.
    std::thread reader([&] { received = pair.ReadFarCount(block.size(), 20000); });
    EXPECT_EQ(port.Write(block.constData(), static_cast<int>(block.size())), block.size());
    // received belongs to the reader thread until this join.
    reader.join();
    EXPECT_EQ(received.size(), block.size());
    EXPECT_TRUE(received == block);
}

TEST_F(SerialSession, SendBufferOperations) {
    CSerialPort port;
    ASSERT_TRUE(OpenDefault(port, pair));
    EXPECT_EQ(port.GetSendBuffer(), nullptr);
    EXPECT_EQ(port.WriteSendBuffer(), 0) << "no buffer yet";

    std::uint8_t* buffer = port.AllocSendBuffer(5);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(port.GetSendBuffer(), buffer);
    // A new send buffer starts out zeroed.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(buffer[i], 0);
    }
    std::memcpy(buffer, "AT\r\n!", 5);
    EXPECT_EQ(port.WriteSendBuffer(), 5);
    // WaitWrite gives the count of the last write, here the five bytes of the buffer.
    EXPECT_EQ(port.WaitWrite(), 5);
    EXPECT_TRUE(port.WriteByte('Z'));
    // The "\r\n" comes out unchanged, which shows that the line does no newline translation on
    // output.
    EXPECT_EQ(pair.ReadFarCount(6, 5000), QByteArray("AT\r\n!Z"));

    // Length 0 still gives a pointer, so a null result does not stand for an empty buffer.
    ASSERT_NE(port.AllocSendBuffer(0), nullptr);
    EXPECT_EQ(port.WriteSendBuffer(), 0) << "an empty buffer writes nothing";
    port.Close();
    EXPECT_EQ(port.Write("x", 1), 0);
    EXPECT_TRUE(port.WriteByte('x')) << "WriteByte reports true even when nothing went out";
}

// The far end never reads: the write gives up at its deadline with the count that went
// out, and exactly that many bytes reach the far end once it reads.
TEST_F(SerialSession, StalledWriteReturnsTheBytesThatWentOut) {
    CSerialPort port;
    ASSERT_TRUE(OpenDefault(port, pair));
    ASSERT_GE(pair.FarFd(), 0);
    // 1 MiB is far more than the pseudo-terminal and socat take in unread, so the write must stall
    // part of the way.
    const QByteArray block = RandomBytes(1024 * 1024, 3);
    const auto start = Clock::now();
    int written = port.Write(block.constData(), static_cast<int>(block.size()));
    const auto took = Clock::now() - start;
    EXPECT_GT(written, 0);
    EXPECT_LT(written, block.size());
    EXPECT_GE(took, 4500ms) << "gave up before the deadline";
    EXPECT_LT(took, 30s);
    // The partial count stays available after the write has returned.
    EXPECT_EQ(port.WaitWrite(), written);

    QByteArray received = pair.ReadFar(500, 20000);
    EXPECT_EQ(received.size(), written);
    // Exactly the first part of the block may arrive: no byte lost, repeated or sent after the
    // write gave up.
    EXPECT_TRUE(received == block.left(written));
}

TEST_F(SerialSession, CloseCutsAStalledWriteAndAReadWaitShort) {
    CSerialPort port;
    ASSERT_TRUE(OpenDefault(port, pair));
    ASSERT_GE(pair.FarFd(), 0);
    const QByteArray block = RandomBytes(1024 * 1024, 5);
    std::atomic<int> written{-2};
    std::atomic<int> waited{-2};
    std::thread writer(
        [&] { written = port.Write(block.constData(), static_cast<int>(block.size())); });
    std::thread waiter([&] { waited = port.WaitForInput(20000); });
    // Gives both threads time to get into their blocking calls, so that Close really has something
    // to interrupt.
    std::this_thread::sleep_for(300ms);
    const auto start = Clock::now();
    EXPECT_TRUE(port.Close());
    writer.join();
    waiter.join();
    // 4 s lies below the 4.5 s that a stalled write lasts at least when nothing interrupts it, so
    // a Close that sat out the deadline would fail here.
    EXPECT_LT(Clock::now() - start, 4s) << "Close waited for the write deadline";
    EXPECT_GE(written.load(), 0);
    EXPECT_LT(written.load(), block.size());
    // A closed port gives a negative result, unlike a timeout or a cancelled wait, which give 0.
    EXPECT_LT(waited.load(), 0);
    // The lock went with the descriptor.
    CSerialPort other;
    EXPECT_TRUE(OpenDefault(other, pair));
}

// A send's cancel cuts its stalled write short at once, however long the deadline, and the
// count returned is exactly what the far end gets. A wake for a sender still running does not.
TEST_F(SerialSession, WakeEndsAStalledWriteOnlyOnceItsSenderIsCancelled) {
    CTermiosPort port;
    ASSERT_TRUE(port.Open(QFile::encodeName(pair.PortPath()).constData(), {}));
    ASSERT_GE(pair.FarFd(), 0); // opened, never read while the write runs
    const QByteArray block = RandomBytes(1024 * 1024, 9);
    std::atomic<bool> keepGoing{true};
    std::atomic<int> written{-2};
    std::thread writer([&] {
        // The deadline is an hour in milliseconds, so within this test only the cancel can end the
        // write.
        written = port.Write(block.constData(), static_cast<std::size_t>(block.size()), 3600 * 1000,
                             &keepGoing);
    });
    std::this_thread::sleep_for(300ms);
    port.WakeWrite();
    std::this_thread::sleep_for(300ms);
    // The writer has been woken, has found keepGoing still true and has gone back to waiting.
    EXPECT_EQ(written.load(), -2) << "a wake alone ended the write";
    // The flag has to be cleared before the wake. In the other order the writer could wake, still
    // read true and then wait on with no further wake to come.
    keepGoing = false;
    port.WakeWrite();
    const auto until = Clock::now() + 20s;
    while (written.load() == -2 && Clock::now() < until) {
        std::this_thread::sleep_for(5ms);
    }
    if (written.load() == -2) {
        port.Close(); // the write ignored the cancel; free the thread
    }
    writer.join();
    // Some bytes went out before the stall, so the count must be neither 0 nor the whole block.
    ASSERT_GT(written.load(), 0);
    ASSERT_LT(written.load(), block.size());
    const QByteArray received = pair.ReadFar(500, 20000);
    EXPECT_EQ(received.size(), written.load());
    EXPECT_TRUE(received == block.left(written.load()));
}

TEST_F(SerialSession, CancelWaitsWakesAReadWait) {
    CSerialPort port;
    ASSERT_TRUE(OpenDefault(port, pair));
    EXPECT_EQ(port.WaitForInput(50), 0) << "idle wait times out with 0";
    std::atomic<int> waited{-2};
    const auto start = Clock::now();
    std::thread waiter([&] { waited = port.WaitForInput(20000); });
    std::this_thread::sleep_for(100ms);
    port.CancelWaits();
    waiter.join();
    // A cancelled wait looks like a timeout with nothing queued, not like a closed port.
    EXPECT_EQ(waited.load(), 0);
    // Well below the 20 s the wait was given, so it was the cancel that ended it.
    EXPECT_LT(Clock::now() - start, 5s);
    // One cancel wakes one wait; the next waits again and sees data.
    ASSERT_TRUE(pair.WriteFar("abc"));
    EXPECT_EQ(WaitQueued(port, 3), 3);
}

// The far end goes away while a receive loop waits: the loop learns it at once (no spin
// on an endless end-of-file), and the port reports hang-up until closed.
TEST_F(SerialSession, HangUpEndsTheReceiveLoop) {
    // Both ways for the far end to go are tried: SIGTERM lets socat shut down in order, SIGKILL
    // gives it no chance to.
    for (int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGKILL");
        ASSERT_TRUE(pair.IsRunning() || pair.Restart());
        CSerialPort port;
        ASSERT_TRUE(OpenDefault(port, pair));
        std::atomic<int> passes{0};
        std::atomic<bool> ended{false};
        std::thread loop([&] {
            char buffer[1024];
            // Only a negative result ends the loop; a timeout gives 0 and the loop goes round
            // again.
            while (port.WaitForInput(50) >= 0) {
                port.Read(buffer, sizeof buffer);
                ++passes;
            }
            ended = true;
        });
        std::this_thread::sleep_for(300ms);
        // An idle loop with 50 ms waits makes about 6 passes in 300 ms; the limit of 50 below
        // catches one that does not block at all.
        const int idlePasses = passes.load();
        pair.Kill(signal);
        const auto deadline = Clock::now() + std::chrono::milliseconds(probe::Scaled(1000));
        while (!ended && Clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_TRUE(ended.load()) << "hang-up not noticed within 1 s";
        if (!ended) {
            // Without this the join below would hang whenever the hang-up went unnoticed.
            port.Close(); // ends the loop
        }
        loop.join();
        EXPECT_LT(idlePasses, 50) << "an idle wait does not block";
        EXPECT_TRUE(port.IsHungUp());
        EXPECT_LT(port.WaitForInput(1000), 0);
        char byte = 1;
        EXPECT_EQ(port.Read(&byte, 1), 0);
        EXPECT_EQ(port.Write("x", 1), 0);
        // Close still succeeds on a line that is gone, and it is what clears the hung-up state.
        EXPECT_TRUE(port.Close());
        EXPECT_FALSE(port.IsHungUp());

        // Replugged under the same name: a fresh open works.
        ASSERT_TRUE(pair.Restart());
        ASSERT_TRUE(OpenDefault(port, pair));
        EXPECT_FALSE(port.IsHungUp());
        EXPECT_EQ(port.WaitForInput(50), 0);
        port.Close();
    }
}

TEST(SerialPortPath, NameUnderDevOrAbsolutePath) {
    // A bare name is looked up under /dev; a path that is already absolute stays as it is.
    EXPECT_EQ(CSerialPort::DevicePath("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(CSerialPort::DevicePath("/tmp/ports/ttyT0"), "/tmp/ports/ttyT0");
}

// "SW" makes an XOFF from the device hold our output until XON; without it the same byte
// is plain data and never stalls a send (binary streams carry 0x13).
TEST_F(SerialSession, XoffHoldsOutputOnlyWithSoftwareFlow) {
    struct Case {
        int flow;
        bool holds;
    };
    // Start from a line with software flow on, as a tty driver's defaults have it.
    int node = open(QFile::encodeName(pair.PortTarget()).constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(node, 0);
    termios t{};
    ASSERT_EQ(tcgetattr(node, &t), 0);
    // With these flags on beforehand, the cases without software flow pass only if Open actively
    // turns them off.
    t.c_iflag |= IXON | IXOFF;
    ASSERT_EQ(tcsetattr(node, TCSANOW, &t), 0);
    close(node);
    // Codes 0 and 1 leave XOFF as plain data; code 3 makes it hold the output.
    for (const Case c : {Case{0, false}, Case{1, false}, Case{3, true}}) {
        SCOPED_TRACE(c.flow);
        CSerialPort port;
        ASSERT_TRUE(port.Open(pair.PortPath(), 9600, 8, 0, 0, c.flow));
        ASSERT_TRUE(pair.WriteFar(QByteArray(1, '\x13')));
        if (!c.holds) {
            // Without software flow the byte 0x13 is delivered like any other and has to be read
            // off before the marker.
            ASSERT_EQ(WaitQueued(port, 1), 1);
            char byte = 0;
            EXPECT_EQ(port.Read(&byte, 1), 1);
            EXPECT_EQ(byte, '\x13');
        }
        // A byte sent after the XOFF is readable only once the line discipline has seen the
        // XOFF (it handles input in order).
        ASSERT_TRUE(pair.WriteFar("p"));
        ASSERT_EQ(WaitQueued(port, 1), 1);
        char marker = 0;
        ASSERT_EQ(port.Read(&marker, 1), 1);
        ASSERT_EQ(marker, 'p');
        std::atomic<int> written{-2};
        // Runs in its own thread because the output may be held until the XON below is sent.
        std::thread writer([&] { written = port.Write("data", 4); });
        QByteArray early = pair.ReadFar(300, 2000);
        // Nothing may arrive early when the output is held, and something must when it is not.
        EXPECT_EQ(early.isEmpty(), c.holds) << early.toStdString();
        if (c.holds) {
            // 0x11 is XON; the held bytes must now arrive complete.
            ASSERT_TRUE(pair.WriteFar(QByteArray(1, '\x11')));
            early = pair.ReadFarCount(4, 5000);
            EXPECT_EQ(early, QByteArray("data"));
        }
        writer.join();
        EXPECT_EQ(written.load(), 4);
        port.Close();
    }
}

// A program started while the port is open must not inherit it (it would keep the line
// locked after our close).
TEST_F(SerialSession, StartedProgramsDoNotInheritThePort) {
    CSerialPort port;
    ASSERT_TRUE(OpenDefault(port, pair));
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only this copy of the pipe, as standard output, reaches ls; the two original ends close on
    // exec.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // /proc/self here is the ls process itself, so the long listing shows where each descriptor it
    // inherited points.
    char* argv[] = {const_cast<char*>("ls"), const_cast<char*>("-l"),
                    const_cast<char*>("/proc/self/fd/"), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawnp(&pid, "ls", &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // While this process still had the write end open, the read loop below would never reach
    // end-of-file.
    close(out[1]);
    QByteArray listing;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
        listing.append(buffer, n);
    }
    close(out[0]);
    waitpid(pid, nullptr, 0);
    // An empty listing would pass the next check without proving anything.
    ASSERT_FALSE(listing.isEmpty());
    // The listing shows resolved paths, so the search is for the node itself and not for the link
    // the port was opened by.
    EXPECT_FALSE(listing.contains(QFile::encodeName(pair.PortTarget()))) << listing.toStdString();
}
