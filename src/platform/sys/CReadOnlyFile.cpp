/*
 * Reads one regular file through a raw descriptor. Open vets the path by name, then the descriptor
 * itself, and stores it in m_fd only when both checks pass; from then on Read, Seek, SeekForward
 * and Position share the kernel's file offset, so each starts where the last one left off. On a
 * closed object they report failure instead of making a system call.
 */
#include "platform/sys/CReadOnlyFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray NativePath(const QString& path) {
    return QFile::encodeName(path);
}

CReadOnlyFile::~CReadOnlyFile() {
    Close();
}

FileOpenResult CReadOnlyFile::Open(const QString& path) {
    // Closing first means a failed Open leaves the object closed, never still on the previous
    // file.
    Close();
    if (path.isEmpty()) {
        return FileOpenResult::Failed;
    }
    const QByteArray name = NativePath(path);
    // Opening a device can have effects of its own (a serial line raises DTR), so anything
    // that is not a regular file by name is refused before the open; fstat below closes the
    // window between the two.
    struct stat byName {};
    if (::stat(name.constData(), &byName) != 0) {
        return FileOpenResult::Failed;
    }
    if (!S_ISREG(byName.st_mode)) {
        return FileOpenResult::NotRegular;
    }
    // Should a FIFO take the name after the stat, O_NONBLOCK keeps this open from waiting for a
    // writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return FileOpenResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return FileOpenResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileOpenResult::NotRegular;
    }
    // Regular files ignore O_NONBLOCK; cleared all the same so reads have plain semantics.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    m_fd = fd;
    return FileOpenResult::Opened;
}

void CReadOnlyFile::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        // The reset makes a second Close, such as the destructor's, a no-op.
        m_fd = -1;
    }
}

std::optional<std::uint64_t> CReadOnlyFile::Size() const {
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(st.st_size);
}

std::int64_t CReadOnlyFile::Read(char* into, std::size_t count) {
    if (m_fd < 0) {
        return -1;
    }
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(m_fd, into + done, count - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Bytes read before the error are still handed over; -1 means that none were.
            return done > 0 ? static_cast<std::int64_t>(done) : -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

bool CReadOnlyFile::Seek(std::uint64_t position) {
    return m_fd >= 0 && ::lseek(m_fd, static_cast<off_t>(position), SEEK_SET) >= 0;
}

bool CReadOnlyFile::SeekForward(std::uint64_t count) {
    // lseek may pass the end: in a 10-byte file at position 4, a count of 20 succeeds, and the
    // next Read returns 0.
    return m_fd >= 0 && ::lseek(m_fd, static_cast<off_t>(count), SEEK_CUR) >= 0;
}

std::optional<std::uint64_t> CReadOnlyFile::Position() const {
    if (m_fd < 0) {
        return std::nullopt;
    }
    const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    if (pos < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(pos);
}
