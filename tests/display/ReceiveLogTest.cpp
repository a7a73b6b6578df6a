#include "display/CReceiveLog.h"

#include "support/QtPrint.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ReceiveLog, AppendsEveryReadAndKeepsWhatWasThere) {
    QTemporaryDir dir;
    const QString path = dir.filePath("capture.bin");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old|");
    }
    CReceiveLog log;
    EXPECT_FALSE(log.IsOn());
    log.Append("ignored while off");
    ASSERT_EQ(log.Start(path, LogKindForPath(path)), 0);
    EXPECT_EQ(log.Kind(), LogKind::Raw);
    EXPECT_TRUE(log.IsOn());
    QByteArray expected = "old|";
    for (int i = 0; i < 500; ++i) {
        const QByteArray read = QByteArray::number(i) + QByteArray(1, '\0') + "\xff";
        log.Append(read);
        expected += read;
    }
    // Written while it runs, not only at the end.
    EXPECT_TRUE(WaitUntil([&] { return ReadAll(path) == expected; }));
    log.Stop();
    EXPECT_FALSE(log.IsOn());
    ASSERT_TRUE(CReceiveLog::WaitForStoppedWriters(10000));
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_EQ(log.TakeError(), 0);
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);

    // Started again, it appends.
    ASSERT_EQ(log.Start(path, LogKind::Text), 0);
    log.Append("again");
    log.Stop();
    ASSERT_TRUE(CReceiveLog::WaitForStoppedWriters(10000));
    EXPECT_EQ(ReadAll(path), expected + "again");
    // A new file is private to the user.
    const QString fresh = dir.filePath("new.log");
    ASSERT_EQ(log.Start(fresh, LogKindForPath(fresh)), 0);
    EXPECT_EQ(log.Kind(), LogKind::Text);
    log.Stop();
    ASSERT_EQ(stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(ReceiveLog, RefusesWhatIsNotARegularFile) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    CReceiveLog log;
    // A FIFO with no reader (which open alone would report as ENXIO) and with one.
    EXPECT_EQ(log.Start(fifo, LogKind::Raw), CAppendFile::kNotRegularFile);
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(log.Start(fifo, LogKind::Raw), CAppendFile::kNotRegularFile);
    ::close(reader);
    EXPECT_EQ(log.Start(dir.path(), LogKind::Raw), CAppendFile::kNotRegularFile);
    EXPECT_EQ(log.Start(dir.filePath("no/such/file.bin"), LogKind::Raw), ENOENT);
    EXPECT_EQ(log.Start(QStringLiteral("/dev/null"), LogKind::Raw), CAppendFile::kNotRegularFile);
    ASSERT_TRUE(QFile::link(fifo, dir.filePath("to-fifo.log")));
    EXPECT_EQ(log.Start(dir.filePath("to-fifo.log"), LogKind::Text), CAppendFile::kNotRegularFile);
    EXPECT_FALSE(log.IsOn());
}

// A link is followed only to a file of the user's own, as the settings store does: run as root
// in a shared directory, a planted link must never turn the log into a write to another user's
// file.
TEST(ReceiveLog, FollowsALinkOnlyToAFileOfItsOwnUser) {
    QTemporaryDir dir;
    const QString mine = dir.filePath("mine.log");
    {
        QFile f(mine);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old\n");
    }
    ASSERT_TRUE(QFile::link(mine, dir.filePath("link-to-mine.log")));
    CReceiveLog log;
    ASSERT_EQ(log.Start(dir.filePath("link-to-mine.log"), LogKind::Text), 0);
    log.Append("new\n");
    log.Stop();
    ASSERT_TRUE(CReceiveLog::WaitForStoppedWriters(10000));
    EXPECT_EQ(ReadAll(mine), QByteArray("old\nnew\n"));

    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    const QString theirs = dir.filePath("theirs");
    {
        QFile f(theirs);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("their data\n");
    }
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    ASSERT_TRUE(QFile::link(theirs, dir.filePath("planted.log")));
    EXPECT_EQ(log.Start(dir.filePath("planted.log"), LogKind::Text), CAppendFile::kLinkNotOurs);
    EXPECT_FALSE(log.IsOn());
    EXPECT_EQ(ReadAll(theirs), QByteArray("their data\n"));
    // A dangling link into another user's directory creates nothing there.
    const QString otherDir = dir.filePath("other");
    ASSERT_TRUE(QDir(dir.path()).mkdir("other"));
    ASSERT_EQ(::chown(QFile::encodeName(otherDir).constData(), 65534, 65534), 0);
    ASSERT_TRUE(QFile::link(otherDir + "/new.log", dir.filePath("dangling.log")));
    EXPECT_EQ(log.Start(dir.filePath("dangling.log"), LogKind::Text), CAppendFile::kLinkNotOurs);
    EXPECT_FALSE(QFile::exists(otherDir + "/new.log"));
}

TEST(ReceiveLog, AFullDiskStopsTheLogWithOneError) {
    // A small tmpfs when it can be mounted (root), else a file-size limit, which fails writes
    // the same way (EFBIG instead of ENOSPC). The tmpfs lives in a mount namespace of the
    // child's own: a disk appearing for every process would show in other tests' dialogs.
    QTemporaryDir dir;
    const QString path = dir.filePath("full.bin");
    const pid_t child = fork();
    if (child == 0) {
        const bool mounted = ::unshare(CLONE_NEWNS) == 0 &&
                             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                             ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0,
                                     "size=64k") == 0;
        if (!mounted) {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit lim {
                65536, 65536
            };
            setrlimit(RLIMIT_FSIZE, &lim);
        }
        CReceiveLog log;
        if (log.Start(path, LogKind::Raw) != 0) {
            _exit(2);
        }
        // Appending never blocks, also once the disk is full.
        const QByteArray read(1024, 'x');
        for (int i = 0; i < 200; ++i) {
            log.Append(read);
            ::usleep(200);
        }
        for (int i = 0; i < 500 && log.IsOn(); ++i) {
            ::usleep(10000);
        }
        const int error = log.TakeError();
        const bool once = log.TakeError() == 0;
        log.Stop();
        _exit(!log.IsOn() && (error == ENOSPC || error == EFBIG) && once ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
