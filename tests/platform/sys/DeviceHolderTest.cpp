// The holder lookup reads descriptor links as text: a descriptor whose file system stalls
// (a hung FUSE or NFS mount) never stalls the lookup. The stand-in for such a mount: stat()
// in this program of any path under the stalled tree waits until the test lets it go.
#include "platform/sys/DeviceHolder.h"

#include "support/PtyPair.h"
#include "support/QtPrint.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<const char*> g_stalledTree{nullptr}; // the stalled mount's path, while armed
std::atomic<bool> g_released{false};

} // namespace

extern "C" int stat(const char* path, struct stat* buffer) {
    using StatFn = int (*)(const char*, struct stat*);
    static const StatFn real = reinterpret_cast<StatFn>(dlsym(RTLD_NEXT, "stat"));
    const char* tree = g_stalledTree.load();
    if (tree != nullptr && std::strncmp(path, tree, std::strlen(tree)) == 0) {
        while (!g_released.load()) {
            usleep(1000);
        }
    }
    return real(path, buffer);
}

namespace {

TEST(DeviceHolder, DescriptorLinksAreReadNeverFollowed) {
    VirtualPortDir ports;
    PtyPair pair(ports.Path());
    ASSERT_TRUE(pair.IsRunning());
    ASSERT_FALSE(pair.PortTarget().isEmpty());
    // A /proc of two processes: one holds the line, the other a file on the stalled mount.
    QTemporaryDir proc;
    ASSERT_TRUE(proc.isValid());
    QDir root(proc.path());
    ASSERT_TRUE(root.mkpath("100/fd") && root.mkpath("200/fd"));
    ASSERT_TRUE(QFile::link(pair.PortTarget(), proc.filePath("100/fd/3")));
    ASSERT_TRUE(QFile::link("/mnt/hung/data.bin", proc.filePath("200/fd/4")));
    for (const char* pid : {"100", "200"}) {
        QFile comm(proc.filePath(QString(pid) + "/comm"));
        ASSERT_TRUE(comm.open(QIODevice::WriteOnly));
        comm.write(std::strcmp(pid, "100") == 0 ? "picocom\n" : "backup\n");
    }

    g_released = false;
    const QByteArray tree = QFile::encodeName(proc.path() + "/");
    g_stalledTree = tree.constData();
    std::atomic<bool> done{false};
    std::optional<DeviceHolder> found;
    std::thread lookup([&] {
        found = FindDeviceHolder(pair.PortPath(), proc.path());
        done = true;
    });
    const bool ended = WaitUntil([&] { return done.load(); }, 10000);
    g_released = true;
    lookup.join();
    g_stalledTree = nullptr;
    EXPECT_TRUE(ended) << "the lookup followed a descriptor link into its file system";
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->Pid, 100);
    EXPECT_EQ(found->Name, QStringLiteral("picocom"));
}

} // namespace
