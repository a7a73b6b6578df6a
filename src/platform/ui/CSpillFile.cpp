#include "platform/ui/CSpillFile.h"
#include "platform/ui/SpillDirectory.h"

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

// Writes start on a cipher block, so the key stream position follows from the offset.
constexpr std::int64_t kBlock = 64;
// Left free on the disk: a tenth of the free space, at most this much.
constexpr std::int64_t kMaxMargin = std::int64_t{256} << 20;

} // namespace

CSpillFile::CSpillFile() = default;

CSpillFile::~CSpillFile() {
    if (m_fd >= 0) {
        close(m_fd);
    }
    sodium_memzero(m_key, sizeof m_key);
}

bool CSpillFile::Open() {
    if (m_opened) {
        return m_fd >= 0;
    }
    m_opened = true;
    if (sodium_init() < 0) {
        return false;
    }
    m_fd = OpenSpillScratchFile();
    if (m_fd < 0) {
        return false;
    }
    struct statvfs vfs {};
    if (fstatvfs(m_fd, &vfs) == 0) {
        const std::int64_t freeBytes =
            static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
        m_cap = freeBytes - std::min(kMaxMargin, freeBytes / 10);
    }
    randombytes_buf(m_key, sizeof m_key);
    randombytes_buf(m_nonce, sizeof m_nonce);
    return true;
}

void CSpillFile::Crypt(unsigned char* data, std::int64_t length, std::int64_t offset) const {
    crypto_stream_xchacha20_xor_ic(data, data, static_cast<unsigned long long>(length), m_nonce,
                                   static_cast<std::uint64_t>(offset / kBlock), m_key);
}

std::int64_t CSpillFile::Write(const QByteArray& bytes) {
    if (m_full || bytes.isEmpty() || !Open()) {
        return -1;
    }
    const std::int64_t padded = (bytes.size() + kBlock - 1) / kBlock * kBlock;
    if (m_size + padded > m_cap) {
        m_full = true;
        return -1;
    }
    std::vector<unsigned char> buffer(static_cast<size_t>(padded), 0);
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    Crypt(buffer.data(), padded, m_size);
    std::int64_t done = 0;
    while (done < padded) {
        const ssize_t n =
            pwrite(m_fd, buffer.data() + done, static_cast<size_t>(padded - done), m_size + done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Full disk or an I/O error: keep what is stored, spill no more.
            if (ftruncate(m_fd, m_size) != 0) {
                // The tail stays allocated; nothing refers to it.
            }
            m_full = true;
            return -1;
        }
        done += n;
    }
    const std::int64_t offset = m_size;
    m_size.store(offset + padded);
    return offset;
}

QByteArray CSpillFile::Read(std::int64_t offset, std::int64_t length) const {
    QByteArray out;
    ReadInto(offset, length, out);
    return out;
}

bool CSpillFile::ReadInto(std::int64_t offset, std::int64_t length, QByteArray& out) const {
    out.resize(0);
    if (m_fd < 0 || offset < 0 || length <= 0 || offset + length > m_size.load()) {
        return false;
    }
    // The key stream goes by blocks: read from the block the offset falls in.
    const std::int64_t skip = offset % kBlock;
    const std::int64_t from = offset - skip;
    const std::int64_t total = skip + length;
    out.resize(static_cast<qsizetype>(total));
    std::int64_t done = 0;
    while (done < total) {
        const ssize_t n =
            pread(m_fd, out.data() + done, static_cast<size_t>(total - done), from + done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            out.resize(0);
            return false;
        }
        done += n;
    }
    Crypt(reinterpret_cast<unsigned char*>(out.data()), total, from);
    if (skip > 0) {
        out.remove(0, static_cast<qsizetype>(skip));
    }
    return true;
}

void CSpillFile::Reset() {
    if (m_fd < 0) {
        return;
    }
    if (ftruncate(m_fd, 0) == 0) {
        m_size = 0;
        m_full = false;
        // Offsets are used again: a fresh nonce keeps every key stream position unique.
        randombytes_buf(m_nonce, sizeof m_nonce);
    }
}
