// A continuous log on a disk that stops answering: stopping the log never waits for it, and
// closing the window gives the port back at once. The stalled disk is a stand-in: write() of
// this program to a file named "stalled.bin" waits until the test lets it go.
#include "display/CReceiveLog.h"
#include "support/DialogRig.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> g_armed{false};
std::atomic<int> g_stalledWrites{0}; // writes waiting on the stalled disk now
std::atomic<bool> g_released{false};

bool OnStalledDisk(int fd) {
    char link[64];
    char path[512];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) {
        return false;
    }
    path[n] = '\0';
    const char* name = std::strrchr(path, '/');
    return name != nullptr && std::strcmp(name, "/stalled.bin") == 0;
}

// Lets the stalled writes go when the test ends, whatever it asserted.
struct Release {
    ~Release() { g_released = true; }
};

} // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    using WriteFn = ssize_t (*)(int, const void*, size_t);
    static const WriteFn real = reinterpret_cast<WriteFn>(dlsym(RTLD_NEXT, "write"));
    if (g_armed.load() && OnStalledDisk(fd)) {
        ++g_stalledWrites;
        while (!g_released.load()) {
            usleep(1000);
        }
        --g_stalledWrites;
    }
    return real(fd, bytes, count);
}

namespace {

// Stop returns while the writer is stuck in its write; the writer left alone still writes all
// it was given once the disk answers; a new log runs meanwhile.
TEST(LogStall, StopNeverWaitsForTheDisk) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString stalled = dir.filePath("stalled.bin");
    const QString next = dir.filePath("next.bin");
    g_released = false;
    g_armed = true;
    Release release;
    {
        CReceiveLog log;
        ASSERT_EQ(log.Start(stalled, LogKind::Raw), 0);
        log.Append("first|");
        ASSERT_TRUE(WaitUntil([] { return g_stalledWrites.load() == 1; }));
        log.Append("second");
        std::atomic<bool> stopped{false};
        std::thread stopper([&] {
            log.Stop();
            stopped = true;
        });
        EXPECT_TRUE(WaitUntil([&] { return stopped.load(); }, 10000))
            << "Stop waited for the stalled disk";
        if (!stopped) {
            g_released = true;
        }
        stopper.join();
        EXPECT_FALSE(log.IsOn());

        ASSERT_EQ(log.Start(next, LogKind::Raw), 0);
        log.Append("meanwhile");
        EXPECT_TRUE(WaitUntil([&] {
            QFile f(next);
            return f.open(QIODevice::ReadOnly) && f.readAll() == "meanwhile";
        }));
    } // and the log goes while its old writer is still stuck
    EXPECT_EQ(g_stalledWrites.load(), 1);
    g_released = true;
    ASSERT_TRUE(CReceiveLog::WaitForStoppedWriters(10000));
    QFile f(stalled);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("first|second"));
    g_armed = false;
}

// The window closes while the log's disk is stalled: the port is free at once.
TEST(LogStall, ClosingTheWindowReleasesThePortAtOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    rig::CDialogRig rig;
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.SelectAndOpen());
    g_released = false;
    g_armed = true;
    Release release;
    // Lets the disk go after a long while, so a close that waits for it ends the test too.
    std::thread watchdog([] {
        for (int i = 0; i < 200 && !g_released.load(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        g_released = true;
    });
    ASSERT_EQ(rig.dlg->Serial().ReceiveLog().Start(dir.filePath("stalled.bin"), LogKind::Raw), 0);
    ASSERT_TRUE(rig.pair.WriteFar("boot log\r\n"));
    ASSERT_TRUE(WaitUntil([] { return g_stalledWrites.load() == 1; }, 10000));

    rig.dlg->SendCommand(0, ids::IDCANCEL);
    const QByteArray port = QFile::encodeName(rig.pair.PortPath());
    const int fd = ::open(port.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the port is still held";
    ::close(fd);
    EXPECT_EQ(g_stalledWrites.load(), 1) << "while the log's write still waits";
    rig.Shut();
    g_released = true;
    watchdog.join();
    EXPECT_TRUE(CReceiveLog::WaitForStoppedWriters(10000));
    g_armed = false;
}

} // namespace
