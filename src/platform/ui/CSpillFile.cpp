#include "platform/ui/CSpillFile.h"
#include "platform/ui/SpillDirectory.h"

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Writes start on a cipher block, so the key stream position follows from the offset.
constexpr std::int64_t kBlock = 64;
// Left free on the disk: a tenth of the free space, at most this much.
constexpr std::int64_t kMaxMargin = std::int64_t{256} << 20;

std::int64_t Padded(std::int64_t size) {
    return (size + kBlock - 1) / kBlock * kBlock;
}

void CryptWith(const unsigned char* key, const unsigned char* nonce, unsigned char* data,
               std::int64_t length, std::int64_t offset) {
    crypto_stream_xchacha20_xor_ic(data, data, static_cast<unsigned long long>(length), nonce,
                                   static_cast<std::uint64_t>(offset / kBlock), key);
}

} // namespace

// What the file and its writer thread share; the thread holds it until it leaves.
struct CSpillFile::Shared {
    struct Job {
        QByteArray bytes;
        std::int64_t offset = 0;
        std::uint64_t epoch = 0;
        bool reset = false; // truncate instead of write
        unsigned char nonce[24] = {};
    };

    std::function<int()> open;
    unsigned char key[32] = {};
    std::mutex mutex;
    std::condition_variable wake; // the writer: a job or closing
    std::condition_variable idle; // WaitIdle: a job ended
    std::deque<Job> jobs;
    std::vector<Finished> finished;
    int pending = 0; // writes queued or in flight
    bool busy = false;
    bool closing = false;
    bool started = false;
    std::uint64_t epoch = 0; // a Reset drops what earlier epochs queued
    bool opened = false;     // writer thread only
    std::atomic<int> fd{-1};
    std::atomic<bool> full{false};
    std::atomic<std::int64_t> size{0};
    std::atomic<std::int64_t> cap{0};

    ~Shared() {
        if (const int f = fd.load(); f >= 0) {
            close(f);
        }
        sodium_memzero(key, sizeof key);
    }

    // Writer thread: opens the file on first use.
    int Descriptor() {
        if (!opened) {
            opened = true;
            const int f = open ? open() : OpenSpillScratchFile();
            if (f >= 0) {
                struct statvfs vfs {};
                if (fstatvfs(f, &vfs) == 0) {
                    const std::int64_t freeBytes = static_cast<std::int64_t>(vfs.f_bavail) *
                                                   static_cast<std::int64_t>(vfs.f_frsize);
                    cap = freeBytes - std::min(kMaxMargin, freeBytes / 10);
                }
                fd = f;
            }
        }
        return fd.load();
    }

    // Writer thread: encrypts and writes one job; false when nothing was stored.
    bool Store(const Job& job) {
        const int f = Descriptor();
        const std::int64_t padded = Padded(job.bytes.size());
        if (f < 0 || full.load() || job.offset + padded > cap.load()) {
            return false;
        }
        std::vector<unsigned char> buffer(static_cast<size_t>(padded), 0);
        std::copy(job.bytes.begin(), job.bytes.end(), buffer.begin());
        CryptWith(key, job.nonce, buffer.data(), padded, job.offset);
        std::int64_t done = 0;
        while (done < padded) {
            const ssize_t n = pwrite(f, buffer.data() + done, static_cast<size_t>(padded - done),
                                     job.offset + done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                // Full disk or an I/O error: keep what is stored, spill no more.
                if (ftruncate(f, job.offset) != 0) {
                    // The tail stays allocated; nothing refers to it.
                }
                return false;
            }
            done += n;
        }
        return true;
    }

    static void Run(const std::shared_ptr<Shared>& self) {
        Shared& s = *self;
        std::unique_lock lock(s.mutex);
        for (;;) {
            s.wake.wait(lock, [&] { return s.closing || !s.jobs.empty(); });
            if (s.closing) {
                break;
            }
            Job job = std::move(s.jobs.front());
            s.jobs.pop_front();
            s.busy = true;
            lock.unlock();
            bool stored = false;
            if (job.reset) {
                if (const int f = s.fd.load(); f >= 0 && ftruncate(f, 0) != 0) {
                    // The blocks stay allocated; the next writes go over them.
                }
            } else {
                stored = s.Store(job);
            }
            lock.lock();
            s.busy = false;
            if (!job.reset) {
                --s.pending;
                if (job.epoch == s.epoch) {
                    if (stored) {
                        s.size = std::max(s.size.load(), job.offset + Padded(job.bytes.size()));
                    } else {
                        s.full = true;
                    }
                    s.finished.push_back(Finished{job.offset, stored});
                }
            }
            s.idle.notify_all();
        }
    }
};

CSpillFile::CSpillFile(std::function<int()> open) : m_shared(std::make_shared<Shared>()) {
    m_shared->open = std::move(open);
    if (sodium_init() < 0) {
        m_shared->full = true;
        return;
    }
    randombytes_buf(m_shared->key, sizeof m_shared->key);
    randombytes_buf(m_nonce, sizeof m_nonce);
}

CSpillFile::~CSpillFile() {
    std::lock_guard lock(m_shared->mutex);
    m_shared->closing = true;
    m_shared->jobs.clear();
    m_shared->wake.notify_all();
}

void CSpillFile::Crypt(unsigned char* data, std::int64_t length, std::int64_t offset) const {
    CryptWith(m_shared->key, m_nonce, data, length, offset);
}

std::int64_t CSpillFile::WriteLater(QByteArray bytes) {
    Shared& s = *m_shared;
    if (bytes.isEmpty()) {
        return -1;
    }
    std::lock_guard lock(s.mutex);
    if (s.full.load() || s.pending >= kMaxPending) {
        return -1;
    }
    if (!s.started) {
        // std::thread reports a failed creation only by throwing; spilling is then off.
        try {
            std::thread(Shared::Run, m_shared).detach();
        } catch (const std::system_error&) {
            s.full = true;
            return -1;
        }
        s.started = true;
    }
    const std::int64_t offset = m_queuedEnd;
    m_queuedEnd += Padded(bytes.size());
    Shared::Job job;
    job.bytes = std::move(bytes);
    job.offset = offset;
    job.epoch = s.epoch;
    std::copy(std::begin(m_nonce), std::end(m_nonce), job.nonce);
    s.jobs.push_back(std::move(job));
    ++s.pending;
    s.wake.notify_one();
    return offset;
}

std::vector<CSpillFile::Finished> CSpillFile::TakeFinished() {
    std::lock_guard lock(m_shared->mutex);
    std::vector<Finished> out;
    out.swap(m_shared->finished);
    return out;
}

void CSpillFile::WaitIdle() {
    Shared& s = *m_shared;
    std::unique_lock lock(s.mutex);
    s.idle.wait(lock, [&] { return s.jobs.empty() && !s.busy; });
}

std::int64_t CSpillFile::Write(const QByteArray& bytes) {
    const std::int64_t offset = WriteLater(bytes);
    if (offset < 0) {
        return -1;
    }
    WaitIdle();
    for (const Finished& f : TakeFinished()) {
        if (f.offset == offset) {
            return f.stored ? offset : -1;
        }
    }
    return -1;
}

bool CSpillFile::Usable() const {
    return !m_shared->full.load();
}

std::int64_t CSpillFile::Size() const {
    return m_shared->size.load();
}

std::int64_t CSpillFile::Cap() const {
    return m_shared->cap.load();
}

QByteArray CSpillFile::Read(std::int64_t offset, std::int64_t length) const {
    QByteArray out;
    ReadInto(offset, length, out);
    return out;
}

bool CSpillFile::ReadInto(std::int64_t offset, std::int64_t length, QByteArray& out) const {
    out.resize(0);
    const int fd = m_shared->fd.load();
    if (fd < 0 || offset < 0 || length <= 0 || offset + length > m_shared->size.load()) {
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
            pread(fd, out.data() + done, static_cast<size_t>(total - done), from + done);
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
    Shared& s = *m_shared;
    std::lock_guard lock(s.mutex);
    // The write in flight ends unreported; the truncation comes after it.
    s.pending -= static_cast<int>(
        std::count_if(s.jobs.begin(), s.jobs.end(), [](const Shared::Job& j) { return !j.reset; }));
    s.jobs.clear();
    s.finished.clear();
    ++s.epoch;
    s.size = 0;
    m_queuedEnd = 0;
    if (sodium_init() >= 0) {
        s.full = false;
        // Offsets are used again: a fresh nonce keeps every key stream position unique.
        randombytes_buf(m_nonce, sizeof m_nonce);
    }
    if (s.started) {
        Shared::Job truncate;
        truncate.reset = true;
        s.jobs.push_back(std::move(truncate));
        s.wake.notify_one();
    }
}
