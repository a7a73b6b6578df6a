/*
 * Tries directories in turn and makes the scratch file through the open descriptor of the one that
 * passes, so the checks and the creation concern the same directory even if its path changes in
 * between. The caller owns the returned descriptor, and closing it gives the storage back.
 */
#include "platform/ui/SpillDirectory.h"

#include <QDir>
#include <QFile>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

bool RamBacked(int dirFd) {
    struct statfs fs {};
    if (fstatfs(dirFd, &fs) != 0) {
        return true; // unknown: do not use it
    }
    return fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC;
}

int OpenIn(int dirFd) {
    // With O_TMPFILE, O_EXCL means the file can never be given a name later.
    int fd = openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC | O_EXCL, 0600);
    if (fd >= 0) {
        return fd;
    }
    // No O_TMPFILE on this file system: a random name, never an existing entry or a link.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name =
            "nivra-spill-" + QByteArray::number(randombytes_random(), 16).rightJustified(8, '0');
        fd = openat(dirFd, name.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW,
                    0600);
        if (fd >= 0) {
            unlinkat(dirFd, name.constData(), 0);
            return fd;
        }
        // Only a taken name is worth another draw; other errors would just come again.
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

// Opens the scratch file in dir; flags add O_NOFOLLOW for a directory of our own.
int OpenInDirectory(const QString& dir, int extraFlags, bool own, bool allowRam) {
    if (dir.isEmpty()) {
        return -1;
    }
    const int dirFd =
        open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | extraFlags);
    if (dirFd < 0) {
        return -1;
    }
    int fd = -1;
    struct stat st {};
    const bool usable = fstat(dirFd, &st) == 0 && (!own || st.st_uid == geteuid()) &&
                        (allowRam || !RamBacked(dirFd));
    if (usable) {
        // The mask takes in the set-id and sticky bits, so 02700 is reset too.
        if (own && (st.st_mode & 07777) != 0700) {
            fchmod(dirFd, 0700);
        }
        fd = OpenIn(dirFd);
    }
    close(dirFd);
    return fd;
}

} // namespace

int OpenSpillScratchFile() {
    // Needed before randombytes_random; a repeated call returns 1, which passes.
    if (sodium_init() < 0) {
        return -1;
    }
    const QByteArray forced = qgetenv("NIVRA_SPILL_DIR");
    if (!forced.isEmpty()) {
        return OpenInDirectory(QString::fromLocal8Bit(forced), 0, false, true);
    }
    QString cache = QString::fromLocal8Bit(qgetenv("XDG_CACHE_HOME"));
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache)) {
        cache = QDir::homePath() + QStringLiteral("/.cache");
    }
    const QString own = cache + QStringLiteral("/nivra");
    if (QDir().mkpath(cache)) {
        // The result is ignored: mkdir fails when the directory exists, and the open below decides
        // whether it can be used.
        mkdir(QFile::encodeName(own).constData(), 0700);
    }
    const int fd = OpenInDirectory(own, O_NOFOLLOW, true, false);
    if (fd >= 0) {
        return fd;
    }
    return OpenInDirectory(QDir::tempPath(), 0, false, false);
}
