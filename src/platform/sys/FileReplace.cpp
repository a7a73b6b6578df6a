#include "platform/sys/FileReplace.h"

#include "platform/sys/CReadOnlyFile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process's file creation mask, read without changing it (umask() itself would change it
// for a moment under every other thread).
mode_t CurrentUmask() {
    FILE* status = std::fopen("/proc/self/status", "re");
    mode_t mask = 022;
    if (status == nullptr) {
        return mask;
    }
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        unsigned value = 0;
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
            mask = static_cast<mode_t>(value);
            break;
        }
    }
    std::fclose(status);
    return mask;
}

bool WriteWhole(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

ReplaceResult ReplaceFileContents(const QString& path, const QByteArray& bytes) {
    return ReplaceFileContents(path, [&](const ReplaceWriter& write) {
        return write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    });
}

ReplaceResult ReplaceFileContents(const QString& path,
                                  const std::function<bool(const ReplaceWriter& write)>& produce) {
    if (path.isEmpty()) {
        return ReplaceResult::CannotCreate;
    }
    QFileInfo info(path);
    QString target = info.absoluteFilePath();
    if (info.isSymLink()) {
        // Replace what the link names, so the link itself stays.
        const QString resolved = info.symLinkTarget();
        if (resolved.isEmpty()) {
            return ReplaceResult::CannotCreate;
        }
        target = resolved;
        info = QFileInfo(target);
    }
    const QByteArray targetName = NativePath(target);
    struct stat existing {};
    const bool exists = ::stat(targetName.constData(), &existing) == 0;
    // A file the user may not write is not replaced behind its back, even where its folder
    // would allow the rename.
    if (exists && (!S_ISREG(existing.st_mode) || ::access(targetName.constData(), W_OK) != 0)) {
        return ReplaceResult::CannotCreate;
    }
    const QByteArray dirName = NativePath(info.absolutePath());
    QByteArray pattern = dirName + "/." + NativePath(info.fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return ReplaceResult::CannotCreate;
    }
    const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~CurrentUmask());
    ::fchmod(fd, mode); // a mode that cannot be set is no reason to fail the save
    bool written = true;
    bool ok = produce([&](const char* data, std::size_t size) {
        written = written && WriteWhole(fd, data, size);
        return written;
    });
    ok = ok && written;
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(pattern.constData(), targetName.constData()) == 0;
    if (!ok) {
        ::unlink(pattern.constData());
        return ReplaceResult::WriteFailed;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(dirName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return ReplaceResult::Written;
}
