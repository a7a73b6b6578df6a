// Where the scratch file of the text box goes when the cache directory is not a plain one of
// the user's own.
#include "platform/ui/CSpillFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A cache home and a temp dir on the disk of the build tree (the machine's /tmp may be a
// RAM disk, which the scratch file never uses).
class SpillPlace : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cache.isValid());
        ASSERT_TRUE(temp.isValid());
        qunsetenv("NIVRA_SPILL_DIR");
        oldTemp = qgetenv("TMPDIR");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
    }
    void TearDown() override {
        qunsetenv("XDG_CACHE_HOME");
        if (oldTemp.isEmpty()) {
            qunsetenv("TMPDIR");
        } else {
            qputenv("TMPDIR", oldTemp);
        }
    }

    // This process's open files that have no name any more, as "fd target".
    static QStringList UnnamedFiles() {
        QStringList files;
        for (const QFileInfo& fd :
             QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System)) {
            const QString target = fd.symLinkTarget();
            if (target.contains("(deleted)")) {
                files << fd.fileName() + ' ' + target;
            }
        }
        return files;
    }

    // Spills one block and says where its scratch file went. Only the file that opened for
    // it counts: the process may hold unnamed files of its own (an inherited descriptor of a
    // removed log, say).
    static QStringList SpillPlaces() {
        const QStringList before = UnnamedFiles();
        CSpillFile spill;
        EXPECT_GE(spill.Write(QByteArray(4096, 'x')), 0) << "the text goes to disk somewhere";
        QStringList places;
        for (const QString& file : UnnamedFiles()) {
            if (!before.contains(file)) {
                places << QFileInfo(file.section(' ', 1, 1)).path();
            }
        }
        return places;
    }

    QTemporaryDir cache{QDir::currentPath() + "/spill-cache-XXXXXX"};
    QTemporaryDir temp{QDir::currentPath() + "/spill-temp-XXXXXX"};
    QByteArray oldTemp;
};

TEST_F(SpillPlace, OwnCacheDirectoryIsMadePrivate) {
    ASSERT_TRUE(QDir(cache.path()).mkdir("nivra"));
    ASSERT_EQ(chmod(QFile::encodeName(cache.path() + "/nivra").constData(), 0755), 0);
    EXPECT_EQ(SpillPlaces(), QStringList{cache.path() + "/nivra"});
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(cache.path() + "/nivra").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

// A link in place of the cache directory (to a shared or another user's directory) is neither
// followed nor changed: the scratch file goes to the temp dir.
TEST_F(SpillPlace, LinkedCacheDirectoryIsNeitherChangedNorUsed) {
    const QString target = cache.path() + "/shared";
    ASSERT_TRUE(QDir(cache.path()).mkdir("shared"));
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 01777), 0);
    ASSERT_TRUE(QFile::link(target, cache.path() + "/nivra"));

    EXPECT_EQ(SpillPlaces(), QStringList{temp.path()});
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 01777u) << "never chmod-ed through the link";
}

TEST_F(SpillPlace, CacheDirectoryOfAnotherUserIsNotUsed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a directory to another user";
    }
    const QByteArray own = QFile::encodeName(cache.path() + "/nivra");
    ASSERT_EQ(mkdir(own.constData(), 0777), 0);
    ASSERT_EQ(chmod(own.constData(), 0777), 0);
    ASSERT_EQ(chown(own.constData(), 65534, 65534), 0);

    EXPECT_EQ(SpillPlaces(), QStringList{temp.path()});
    struct stat st {};
    ASSERT_EQ(stat(own.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0777u);
}

// A cache directory where no file can be made (a read-only disk) still leaves the spilling
// on, in the temp dir.
TEST_F(SpillPlace, ReadOnlyCacheDirectoryFallsBackToTempDir) {
    const QByteArray own = QFile::encodeName(cache.path() + "/nivra");
    ASSERT_EQ(mkdir(own.constData(), 0700), 0);
    if (geteuid() == 0) {
        // Root writes into any mode: a read-only bind mount, in a private mount namespace of
        // this thread (and the spill writer it starts), so that no mount outlives the test
        // whatever ends it.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(own.constData(), own.constData(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, own.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) !=
                0) {
            GTEST_SKIP() << "no read-only bind mount can be made here";
        }
    } else {
        ASSERT_EQ(chmod(own.constData(), 0500), 0);
    }
    EXPECT_EQ(SpillPlaces(), QStringList{temp.path()});
    if (geteuid() == 0) {
        umount2(own.constData(), MNT_DETACH);
    } else {
        chmod(own.constData(), 0700);
    }
}

} // namespace
