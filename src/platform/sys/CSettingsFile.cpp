#include "platform/sys/CSettingsFile.h"
#include "platform/sys/LinkTarget.h"

#include <QString>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

namespace {

// The largest file taken as settings: far above the most the program stores (21 snippets of
// 60000 characters), small enough that a runaway file cannot exhaust memory at each start.
constexpr off_t kMaxFileSize = 32 * 1024 * 1024;
constexpr auto kLockTimeout = std::chrono::seconds(5);
constexpr char kTempInfix[] = ".tmp-";
constexpr char kBadCopySuffix[] = ".bad";

std::string BaseName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A writable directory exists at dir, or its nearest existing ancestor is one.
bool DirectoryUsable(std::string dir) {
    while (true) {
        struct stat st {};
        if (stat(dir.c_str(), &st) == 0) {
            return S_ISDIR(st.st_mode) && access(dir.c_str(), W_OK | X_OK) == 0;
        }
        if (errno != ENOENT || dir == "/" || dir == ".") {
            return false;
        }
        dir = DirName(dir);
    }
}

bool MakeDirectories(const std::string& dir) {
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode);
    }
    if (errno != ENOENT || dir == "/" || dir == ".") {
        return false;
    }
    if (!MakeDirectories(DirName(dir))) {
        return false;
    }
    return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

enum class LoadResult { Ok, Missing, Unreadable };

// Reads a regular file whole; never blocks on a FIFO or a device. With keepFd, a file read
// whole stays open and its descriptor is handed out.
LoadResult LoadFile(const std::string& path, int extraFlags, QByteArray& out, struct stat* info,
                    int* keepFd = nullptr) {
    out.clear();
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags);
    if (fd < 0) {
        return errno == ENOENT ? LoadResult::Missing : LoadResult::Unreadable;
    }
    struct stat st {};
    LoadResult result = LoadResult::Unreadable;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxFileSize) {
        result = LoadResult::Ok;
        char buf[65536];
        while (true) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 || out.size() + n > kMaxFileSize) {
                result = LoadResult::Unreadable;
                break;
            }
            if (n == 0) {
                break;
            }
            out.append(buf, n);
        }
    }
    if (info != nullptr) {
        *info = st;
    }
    if (keepFd != nullptr && result == LoadResult::Ok) {
        *keepFd = fd;
    } else {
        close(fd);
    }
    return result;
}

// Exclusive lock on the lock file beside the store's own path (never beside a link's
// target, which may be anywhere), waited for with a deadline so that a stuck peer cannot
// hang the caller. Returns the descriptor, or -1.
int LockStore(const std::string& storePath) {
    std::string lockPath = storePath + ".lock";
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return -1;
    }
    auto deadline = std::chrono::steady_clock::now() + kLockTimeout;
    auto pause = std::chrono::milliseconds(1);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline) {
            close(fd);
            return -1;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    return fd;
}

// Temp files left by a writer that was killed. Only called under the lock, when no live
// writer can own one.
void RemoveStaleTemps(const std::string& dir, const std::string& base) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        return;
    }
    const std::string prefix = base + kTempInfix;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
            unlinkat(dirfd(d), name.c_str(), 0);
        }
    }
    closedir(d);
}

// Writes bytes to a new temp file beside target and renames it over target.
bool ReplaceFile(const std::string& target, const QByteArray& bytes, const struct stat* old) {
    std::string dir = DirName(target);
    RemoveStaleTemps(dir, BaseName(target));
    std::string temp = target + kTempInfix + "XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = fchmod(fd, 0600) == 0;
    // Run as root on a user's file, keep it the user's.
    if (ok && old != nullptr && geteuid() == 0 && (old->st_uid != 0 || old->st_gid != 0)) {
        ok = fchown(fd, old->st_uid, old->st_gid) == 0;
    }
    ok = ok && WriteAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), target.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

// Keeps the bytes of a file about to lose unreadable lines as <store>.bad (one copy, the
// latest), written whole before it takes that name.
bool KeepBadCopy(const std::string& storePath, const QByteArray& bytes) {
    const std::string copy = storePath + kBadCopySuffix;
    RemoveStaleTemps(DirName(copy), BaseName(copy));
    std::string temp = copy + kTempInfix + "XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = fchmod(fd, 0600) == 0 &&
              WriteAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) &&
              fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), copy.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

bool SameStamp(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool SameValue(const SettingValue* a, const SettingValue& b) {
    return a != nullptr && a->Type == b.Type && a->Data == b.Data;
}

void Say(const QString& text, const std::string& path, const std::string& other = {}) {
    if (text.isEmpty()) {
        return;
    }
    QString line = text.arg(QString::fromLocal8Bit(path));
    if (!other.empty()) {
        line = line.arg(QString::fromLocal8Bit(other));
    }
    std::fputs(line.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

CSettingsFile::CSettingsFile(std::string filePath, SettingsFileNotices notices)
    : m_path(std::move(filePath)), m_notices(std::move(notices)) {}

CSettingsFile::~CSettingsFile() {
    ReleaseAnchor();
}

void CSettingsFile::ReleaseAnchor() {
    if (m_anchorFd >= 0) {
        close(m_anchorFd);
        m_anchorFd = -1;
    }
}

std::string CSettingsFile::UserFilePath() {
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            const passwd* pw = getpwuid(geteuid());
            home = pw != nullptr ? pw->pw_dir : nullptr;
        }
        if (home == nullptr || home[0] != '/') {
            return {};
        }
        base = std::string(home) + "/.config";
    }
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return base + "/nivra/settings.reg";
}

std::shared_ptr<CSettingsFile> CSettingsFile::ForCurrentUser(const SettingsFileNotices& notices) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<CSettingsFile>> stores;
    std::string path = UserFilePath();
    if (path.empty()) {
        return nullptr;
    }
    std::lock_guard lock(mutex);
    std::shared_ptr<CSettingsFile> store = stores[path].lock();
    if (!store) {
        store = std::make_shared<CSettingsFile>(path, notices);
        stores[path] = store;
    }
    return store;
}

bool CSettingsFile::CanWrite() const {
    std::optional<std::string> target = ResolveLinkTarget(m_path);
    if (!target) {
        return false;
    }
    struct stat st {};
    if (stat(target->c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || st.st_size > kMaxFileSize ||
            access(target->c_str(), R_OK | W_OK) != 0) {
            return false;
        }
    } else if (errno != ENOENT) {
        return false;
    }
    return DirectoryUsable(DirName(*target));
}

const SettingsDocument& CSettingsFile::Current() {
    // The file last read is held open, so its inode cannot be reused: while the path still
    // names it, unchanged, the parse stands (writers always replace the file by rename).
    if (m_cacheValid && m_anchorFd >= 0) {
        struct stat now {};
        struct stat held {};
        if (stat(m_path.c_str(), &now) == 0 && fstat(m_anchorFd, &held) == 0 &&
            now.st_dev == held.st_dev && now.st_ino == held.st_ino &&
            SameStamp(held, m_anchorStamp)) {
            return m_cachedDoc;
        }
    }
    ReleaseAnchor();
    QByteArray bytes;
    struct stat st {};
    int fd = -1;
    if (LoadFile(m_path, 0, bytes, &st, &fd) == LoadResult::Ok) {
        m_anchorFd = fd;
        m_anchorStamp = st;
    } else {
        bytes.clear();
    }
    if (!m_cacheValid || bytes != m_cachedBytes) {
        m_cachedDoc = SettingsDocument::Parse(bytes);
        m_cachedBytes = std::move(bytes);
        m_cacheValid = true;
    }
    return m_cachedDoc;
}

std::optional<SettingValue> CSettingsFile::Read(QStringView key, QStringView name) {
    std::lock_guard lock(m_mutex);
    const SettingValue* value = Current().Find(key, name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return *value;
}

int CSettingsFile::UnreadableLines() {
    std::lock_guard lock(m_mutex);
    return Current().UnreadableLines();
}

void CSettingsFile::TellOnce(Notice notice, const QString& text, const std::string& path) {
    const auto bit = 1u << static_cast<unsigned>(notice);
    if ((m_told & bit) == 0) {
        m_told |= bit;
        Say(text, path);
    }
}

bool CSettingsFile::Commit(const std::string& target, const QByteArray& old, bool existed,
                           const struct stat& oldStat, SettingsDocument& doc) {
    if (existed && doc.UnreadableLines() > 0 && doc.ParsedLines() == 0) {
        // Not a settings file (a link gone astray, another program's file): never ours to
        // replace.
        TellOnce(Notice::NotSettings, m_notices.notSettings, target);
        return false;
    }
    QByteArray out = doc.Format();
    if (out.size() > kMaxFileSize) {
        // The reader would refuse it at the next start, losing every setting.
        TellOnce(Notice::TooLarge, m_notices.tooLarge, target);
        return false;
    }
    if (existed && doc.UnreadableLines() > 0) {
        const std::string copy = m_path + kBadCopySuffix;
        if (!KeepBadCopy(m_path, old)) {
            TellOnce(Notice::CopyFailed, m_notices.badCopyFailed, target);
            return false;
        }
        Say(m_notices.badCopyKept, target, copy);
    }
    if (!ReplaceFile(target, out, existed ? &oldStat : nullptr)) {
        return false;
    }
    ReleaseAnchor();
    doc.AssumeFormatted();
    m_cachedBytes = std::move(out);
    m_cachedDoc = std::move(doc);
    m_cacheValid = true;
    return true;
}

template <class Fn> bool CSettingsFile::Update(Fn&& change) {
    std::lock_guard guard(m_mutex);
    std::optional<std::string> target = ResolveLinkTarget(m_path);
    if (!target) {
        return false;
    }
    if (!LinkTargetIsOurs(m_path, *target)) {
        TellOnce(Notice::NotOurs, m_notices.linkNotOwned, m_path);
        return false;
    }
    if (!MakeDirectories(DirName(m_path)) || !MakeDirectories(DirName(*target))) {
        return false;
    }
    int lockFd = LockStore(m_path);
    if (lockFd < 0) {
        return false;
    }
    QByteArray bytes;
    struct stat st {};
    // O_NOFOLLOW: the target must not have turned into a link since it was resolved.
    LoadResult loaded = LoadFile(*target, O_NOFOLLOW, bytes, &st);
    bool ok = false;
    // A file that exists but cannot be read whole is never written over.
    if (loaded == LoadResult::Missing ||
        (loaded == LoadResult::Ok && access(target->c_str(), W_OK) == 0)) {
        SettingsDocument doc =
            m_cacheValid && bytes == m_cachedBytes ? m_cachedDoc : SettingsDocument::Parse(bytes);
        Change result = change(doc);
        if (result == Change::Made) {
            ok = Commit(*target, bytes, loaded == LoadResult::Ok, st, doc);
        } else {
            ok = result == Change::None;
        }
    }
    close(lockFd);
    return ok;
}

bool CSettingsFile::Write(QStringView key, QStringView name, const SettingValue& value) {
    if (!SettingsDocument::IsValidKeyPath(key)) {
        return false;
    }
    return Update([&](SettingsDocument& doc) {
        if (SameValue(doc.Find(key, name), value)) {
            return Change::None;
        }
        doc.Set(key, name, value);
        return Change::Made;
    });
}

bool CSettingsFile::DeleteValue(QStringView key, QStringView name) {
    if (!SettingsDocument::IsValidKeyPath(key)) {
        return false;
    }
    return Update([&](SettingsDocument& doc) {
        return doc.Remove(key, name) ? Change::Made : Change::Failed;
    });
}

bool CSettingsFile::DeleteKey(QStringView key) {
    if (!SettingsDocument::IsValidKeyPath(key)) {
        return false;
    }
    return Update(
        [&](SettingsDocument& doc) { return doc.RemoveKey(key) ? Change::Made : Change::None; });
}
