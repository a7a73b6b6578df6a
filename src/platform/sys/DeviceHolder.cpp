#include "platform/sys/DeviceHolder.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qint64 kMaxLocksBytes = 4 * 1024 * 1024;

bool IsNumber(const char* text) {
    if (!*text) {
        return false;
    }
    for (; *text; ++text) {
        if (*text < '0' || *text > '9') {
            return false;
        }
    }
    return true;
}

std::vector<int> ProcessIds(const QByteArray& procRoot) {
    std::vector<int> pids;
    if (DIR* dir = opendir(procRoot.constData())) {
        while (dirent* entry = readdir(dir)) {
            if (IsNumber(entry->d_name)) {
                pids.push_back(std::atoi(entry->d_name));
            }
        }
        closedir(dir);
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

// The process holding a lock on the node (st_dev, st_ino) by /proc/locks, or 0. Lines read
// "1: FLOCK  ADVISORY  WRITE 2239 00:18:5 0 EOF"; waiters ("1: -> FLOCK ...") hold nothing.
int LockHolder(const QByteArray& procRoot, dev_t fileSystem, ino_t inode) {
    QFile file(QFile::decodeName(procRoot + "/locks"));
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray node = QByteArray::number(major(fileSystem), 16).rightJustified(2, '0') + ':' +
                            QByteArray::number(minor(fileSystem), 16).rightJustified(2, '0') + ':' +
                            QByteArray::number(static_cast<qulonglong>(inode));
    // A proc file reports size 0: read it whole (bounded) rather than asking atEnd().
    const QByteArray text = file.read(kMaxLocksBytes);
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] == "->") {
            continue;
        }
        bool ok = false;
        const int pid = fields[4].toInt(&ok);
        if (ok && pid > 0 && fields[5] == node) {
            return pid;
        }
    }
    return 0;
}

// A descriptor link of /proc names its file by path: read as text (readlink), never followed,
// so a stalled file system behind some other process's descriptor cannot stall the lookup.
bool HoldsDevice(const QByteArray& fdDir, const QByteArray& devicePath) {
    DIR* dir = opendir(fdDir.constData());
    if (!dir) {
        return false;
    }
    bool found = false;
    char target[4096];
    while (dirent* entry = readdir(dir)) {
        if (!IsNumber(entry->d_name)) {
            continue;
        }
        const QByteArray path = fdDir + '/' + entry->d_name;
        const ssize_t n = readlink(path.constData(), target, sizeof target);
        if (n > 0 && static_cast<size_t>(n) < sizeof target &&
            QByteArrayView(target, n) == QByteArrayView(devicePath)) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

// The command name, with anything that is not printable made a space.
QString CommandName(const QByteArray& commPath) {
    QByteArray name;
    int fd = open(commPath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char buffer[64];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        close(fd);
        if (got > 0) {
            name = QByteArray(buffer, static_cast<int>(got)).trimmed();
        }
    }
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = ' ';
        }
    }
    return QString::fromUtf8(name);
}

} // namespace

std::optional<DeviceHolder> FindDeviceHolder(const QString& devicePath, const QString& procRoot) {
    struct stat target {};
    if (stat(QFile::encodeName(devicePath).constData(), &target) != 0 || !S_ISCHR(target.st_mode)) {
        return std::nullopt;
    }
    const QByteArray root = QFile::encodeName(procRoot);
    auto holder = [&](int pid) {
        return DeviceHolder{CommandName(root + '/' + QByteArray::number(pid) + "/comm"), pid};
    };
    // The lock tells who holds the line even when other processes have it open as well (the
    // program behind a virtual port always has).
    if (const int locker = LockHolder(root, target.st_dev, target.st_ino); locker > 0) {
        return holder(locker);
    }
    // Without a lock (an exclusive-mode open) only a single process with it open is sure. A
    // descriptor link reads as the node's path with every link resolved.
    const QString node = QFileInfo(devicePath).canonicalFilePath();
    if (node.isEmpty()) {
        return std::nullopt;
    }
    const QByteArray nodePath = QFile::encodeName(node);
    std::optional<DeviceHolder> found;
    for (int pid : ProcessIds(root)) {
        if (HoldsDevice(root + '/' + QByteArray::number(pid) + "/fd", nodePath)) {
            if (found) {
                return std::nullopt;
            }
            found = holder(pid);
        }
    }
    return found;
}
