#include "platform/sys/CAppendFile.h"
#include "platform/sys/LinkTarget.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CAppendFile::~CAppendFile() {
    Close();
}

int CAppendFile::Open(const QString& path) {
    Close();
    if (path.isEmpty()) {
        return ENOENT;
    }
    const std::string native = QFile::encodeName(path).toStdString();
    const std::optional<std::string> target = ResolveLinkTarget(native);
    if (!target) {
        return ELOOP;
    }
    if (!LinkTargetIsOurs(native, *target)) {
        return kLinkNotOurs;
    }
    struct stat before {};
    if (::lstat(target->c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        return kNotRegularFile; // said so, not as the errno a FIFO without a reader gives
    }
    // Non-blocking so a FIFO without a reader cannot hang the open; O_NOFOLLOW so the target
    // cannot have turned into a link since it was resolved; checked on the descriptor so a
    // file swapped after a check cannot slip through.
    const int fd = ::open(
        target->c_str(),
        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return errno;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return kNotRegularFile;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    m_fd = fd;
    return 0;
}

int CAppendFile::Write(const char* bytes, std::size_t count) {
    if (m_fd < 0) {
        return EBADF;
    }
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_fd, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR) {
                // An interrupted call wrote nothing, so the same remainder is tried again.
                continue;
            }
            return errno;
        }
        // Without progress the loop would never end, so zero counts as an error.
        if (n == 0) {
            return EIO;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int CAppendFile::Sync() {
    if (m_fd < 0) {
        return EBADF;
    }
    return ::fsync(m_fd) == 0 ? 0 : errno;
}

void CAppendFile::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
