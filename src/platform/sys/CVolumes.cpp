/*
 * Turns the kernel's mount table and the sysfs block tree into volumes and disks that can be shown
 * to a user. For volumes, the mount text is parsed into entries, reduced to those backed by a
 * network, RAM or block device, and then completed with kind, label and sizes. Disks are listed
 * from sysfs alone, so an unmounted one appears too, while an eject target is traced from a mount
 * point back to its device and whole disk. Listing keeps no results between calls. The watcher
 * only signals that mounts changed, so its receiver has to list again to learn what is different.
 */
#include "platform/sys/CVolumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// mountinfo writes space, tab, newline and backslash as \ooo.
QString UnescapeOctal(QByteArrayView field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // All three digits must lie inside the field. With the first digit limited to 3 the value
        // fits one byte: \040 gives 0*64 + 4*8 + 0 = 32, a space, and \377 gives 255. A backslash
        // without such digits is copied unchanged.
        if (c == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], d = field[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && d >= '0' && d <= '7') {
                out.append(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (d - '0')));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    // Decoded only once all bytes are collected, because a single UTF-8 character can span several
    // of them.
    return QString::fromUtf8(out);
}

// udev writes unsafe characters of a label as \xHH.
QString UnescapeHex(const QString& name) {
    QByteArray in = name.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        // The escape takes four bytes, so \x20 becomes 32, a space. If the two characters after
        // the x are not a hex number, the backslash is kept and scanning goes on behind it.
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
            bool ok = false;
            const int value = in.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

// Compares whole, case-sensitive type names, which is why some appear both plain and with the
// fuse. prefix. A network type absent from this set has no block device either, so SelectVolumes
// would drop its mounts.
bool IsNetworkFs(const QString& fs) {
    static const QSet<QString> kNetwork = {
        QStringLiteral("nfs"),        QStringLiteral("nfs4"),      QStringLiteral("cifs"),
        QStringLiteral("smb3"),       QStringLiteral("smbfs"),     QStringLiteral("9p"),
        QStringLiteral("ceph"),       QStringLiteral("glusterfs"), QStringLiteral("fuse.glusterfs"),
        QStringLiteral("fuse.sshfs"), QStringLiteral("sshfs"),     QStringLiteral("davfs"),
        QStringLiteral("fuse.davfs"), QStringLiteral("afs"),       QStringLiteral("fuse.rclone"),
    };
    return kNetwork.contains(fs);
}

bool IsRamFs(const QString& fs) {
    return fs == QLatin1String("tmpfs") || fs == QLatin1String("ramfs");
}

// Matches on path component borders: /dev and /dev/shm are under /dev, /devices is not.
bool IsUnder(const QString& path, const char* dir) {
    const QLatin1String d(dir);
    return path == d || (path.startsWith(d) && path.size() > d.size() && path[d.size()] == u'/');
}

// The system's own run-time tmpfs mounts are not drives a user made.
bool IsSystemRuntimeDir(const QString& mountPoint) {
    return IsUnder(mountPoint, "/dev") || IsUnder(mountPoint, "/run") ||
           IsUnder(mountPoint, "/sys") || IsUnder(mountPoint, "/proc");
}

// The block device a mount stands on: its own device number, or, for file systems that
// report an anonymous one (btrfs, fuseblk), the device node named as its source.
bool BlockDeviceOf(const MountEntry& entry, dev_t& dev) {
    // Major 0 is what the kernel gives file systems without a device of their own. For those the
    // source node is examined, and st_rdev is the device the node stands for, whereas st_dev would
    // be the file system the node lies in. When false is returned, dev is left as it was.
    if (entry.major != 0) {
        dev = makedev(entry.major, entry.minor);
        return true;
    }
    if (entry.source.startsWith(QLatin1String("/dev/"))) {
        struct stat st {};
        if (::stat(QFile::encodeName(entry.source).constData(), &st) == 0 && S_ISBLK(st.st_mode)) {
            dev = st.st_rdev;
            return true;
        }
    }
    return false;
}

QString ReadSysText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Trimming removes the newline that ends a sysfs value, so callers can compare with plain text
    // such as "1". An unreadable file and an empty one give the same empty result.
    return QString::fromUtf8(file.read(4096)).trimmed();
}

// The sysfs directory of the whole disk holding the device (the partition's parent).
QString DiskSysDir(const QString& sysRoot, unsigned major, unsigned minor) {
    const QString link = sysRoot + QStringLiteral("/dev/block/%1:%2").arg(major).arg(minor);
    // The link must be resolved before going to the parent: 8:1 leads to a directory like
    // .../block/sda/sda1, whose parent is the disk, while the parent of the link itself is just
    // /dev/block under the sysfs root. The result is empty when the device is not in sysfs.
    QString dir = QFileInfo(link).canonicalFilePath();
    if (dir.isEmpty()) {
        return {};
    }
    if (QFileInfo::exists(dir + QStringLiteral("/partition"))) {
        dir = QFileInfo(dir).path();
    }
    return dir;
}

bool IsFloppyName(const QString& name) {
    return name.size() >= 3 && name.startsWith(QLatin1String("fd")) && name[2].isDigit();
}

} // namespace

// Keeps the order of the table and skips a malformed line instead of giving up on the rest.
std::vector<MountEntry> CVolumes::ParseMountInfo(QByteArrayView text) {
    std::vector<MountEntry> entries;
    const QList<QByteArray> lines = text.toByteArray().split('\n');
    for (const QByteArray& line : lines) {
        if (line.isEmpty()) {
            continue;
        }
        const QList<QByteArray> fields = line.split(' ');
        // id parent major:minor root mountpoint options [optional...] - fstype source superopts
        qsizetype dash = -1;
        // The number of optional fields varies, so the later fields are counted from the lone
        // dash. In "36 35 8:1 / /mnt rw shared:1 - ext4 /dev/sda1 rw" the dash is field 7, the
        // type field 8 and the source field 9.
        for (qsizetype i = 6; i < fields.size(); ++i) {
            if (fields[i] == "-") {
                dash = i;
                break;
            }
        }
        if (fields.size() < 7 || dash < 0 || dash + 2 >= fields.size()) {
            continue;
        }
        const QList<QByteArray> dev = fields[2].split(':');
        bool okMajor = false, okMinor = false;
        MountEntry entry;
        if (dev.size() == 2) {
            entry.major = dev[0].toUInt(&okMajor);
            entry.minor = dev[1].toUInt(&okMinor);
        }
        // Major 0 is a valid number, so a failed conversion can only be told apart by these flags.
        if (!okMajor || !okMinor) {
            continue;
        }
        // Unescaping has to follow the split, or a space inside a path would break the field in
        // two.
        entry.root = UnescapeOctal(fields[3]);
        entry.mountPoint = UnescapeOctal(fields[4]);
        entry.fsType = UnescapeOctal(fields[dash + 1]);
        entry.source = UnescapeOctal(fields[dash + 2]);
        if (entry.mountPoint.isEmpty()) {
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<MountEntry> CVolumes::ReadMountInfo() {
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return ParseMountInfo(file.readAll());
}

// Returns one entry per block device, in order of first appearance. Network and RAM mounts are not
// merged: each counts as its own volume.
std::vector<MountEntry> CVolumes::SelectVolumes(const std::vector<MountEntry>& entries) {
    std::vector<MountEntry> volumes;
    std::vector<dev_t> devices; // parallel to volumes; 0 for network and RAM volumes
    for (const MountEntry& entry : entries) {
        // Snap packages are mounted from loop devices and would otherwise pass the block device
        // test below.
        if (IsUnder(entry.mountPoint, "/snap")) {
            continue;
        }
        const QString sourceName = QFileInfo(entry.source).fileName();
        if (entry.source.startsWith(QLatin1String("/dev/")) && IsFloppyName(sourceName)) {
            continue;
        }
        if (IsNetworkFs(entry.fsType)) {
            volumes.push_back(entry);
            // The placeholder keeps both vectors the same length, so an index found in devices is
            // valid in volumes.
            devices.push_back(0);
            continue;
        }
        if (IsRamFs(entry.fsType)) {
            // Only RAM file systems are tested for these directories; a USB stick mounted below
            // /run/media is still listed.
            if (!IsSystemRuntimeDir(entry.mountPoint)) {
                volumes.push_back(entry);
                devices.push_back(0);
            }
            continue;
        }
        dev_t dev = 0;
        if (!BlockDeviceOf(entry, dev)) {
            continue; // proc, sysfs, cgroup, devpts, overlay and the like
        }
        // If 8:1 is first mounted at /srv with root /data and later at /mnt with root /, the
        // second entry takes over the first one's place. Further mounts of 8:1 then change
        // nothing, since the stored root is already /.
        std::size_t seen = 0;
        while (seen < devices.size() && devices[seen] != dev) {
            ++seen;
        }
        if (seen == devices.size()) {
            volumes.push_back(entry);
            devices.push_back(dev);
        } else if (volumes[seen].root != QLatin1String("/") && entry.root == QLatin1String("/")) {
            // A bind mount came first; the mount of the whole file system names the volume.
            volumes[seen] = entry;
        }
    }
    return volumes;
}

// The file system type is judged before the device, because network and RAM mounts have no block
// device to look up and would end as Unknown.
DriveKind CVolumes::Classify(const MountEntry& entry, const QString& sysRoot) {
    if (IsNetworkFs(entry.fsType)) {
        return DriveKind::Remote;
    }
    if (IsRamFs(entry.fsType)) {
        return DriveKind::RamDisk;
    }
    // Decided by type alone, so a disc image mounted through a loop device counts as CdRom as
    // well.
    if (entry.fsType == QLatin1String("iso9660") || entry.fsType == QLatin1String("udf")) {
        return DriveKind::CdRom;
    }
    dev_t dev = 0;
    if (!BlockDeviceOf(entry, dev)) {
        return DriveKind::Unknown;
    }
    const QString disk = DiskSysDir(sysRoot, major(dev), minor(dev));
    if (disk.isEmpty()) {
        return DriveKind::Unknown;
    }
    const QString name = QFileInfo(disk).fileName();
    if (name.startsWith(QLatin1String("sr"))) {
        return DriveKind::CdRom;
    }
    if (name.startsWith(QLatin1String("ram")) || name.startsWith(QLatin1String("zram"))) {
        return DriveKind::RamDisk;
    }
    // Many external USB hard disks report 0 in removable, so a resolved sysfs path that runs
    // through a USB bus, such as .../usb1/..., is accepted too.
    if (ReadSysText(disk + QStringLiteral("/removable")) == QLatin1String("1") ||
        disk.contains(QLatin1String("/usb"))) {
        return DriveKind::Removable;
    }
    // Soldered eMMC storage uses the same mmcblk names but reports the type MMC, so it falls
    // through to Fixed.
    if (name.startsWith(QLatin1String("mmcblk")) &&
        ReadSysText(disk + QStringLiteral("/device/type")) == QLatin1String("SD")) {
        return DriveKind::Removable;
    }
    return DriveKind::Fixed;
}

std::vector<VolumeInfo> CVolumes::DescribeVolumes(const std::vector<MountEntry>& volumes,
                                                  const QString& sysRoot, const QString& devRoot) {
    // Device name -> label, from udev's links.
    QHash<QString, QString> labels;
    const QDir byLabel(devRoot + QStringLiteral("/disk/by-label"));
    // The links point at device nodes, which QDir lists only with the System filter. A link to
    // ../../sdb1 is stored under the key sdb1; without the directory the map is empty and so are
    // the labels.
    for (const QFileInfo& link : byLabel.entryInfoList(QDir::System | QDir::Files)) {
        if (link.isSymLink()) {
            labels.insert(QFileInfo(link.symLinkTarget()).fileName(), UnescapeHex(link.fileName()));
        }
    }
    std::vector<VolumeInfo> infos;
    infos.reserve(volumes.size());
    for (const MountEntry& entry : volumes) {
        VolumeInfo info;
        info.mountPoint = entry.mountPoint;
        info.fileSystem = entry.fsType;
        info.kind = Classify(entry, sysRoot);
        if (entry.source.startsWith(QLatin1String("/dev/"))) {
            // Resolving turns a name like /dev/mapper/data into the node behind it, such as
            // /dev/dm-0, which is the name the label links lead to.
            QString device = QFileInfo(entry.source).canonicalFilePath();
            if (device.isEmpty()) {
                device = entry.source;
            }
            info.label = labels.value(QFileInfo(device).fileName());
        }
        const QByteArray path = QFile::encodeName(entry.mountPoint);
        struct stat st {};
        // Both calls ask the file system itself, so an unreachable network server can hold up the
        // whole listing. If the root cannot be examined, the sizes keep their initial values and a
        // kind already known is kept.
        if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            info.kind = info.kind == DriveKind::Unknown ? DriveKind::NoRootDir : info.kind;
        } else {
            struct statvfs vfs {};
            if (::statvfs(path.constData(), &vfs) == 0) {
                // Block counts are in units of f_frsize, with f_bsize used if that is 0: 1000
                // blocks of 4096 give 4096000 bytes. The free count includes blocks reserved for
                // root, so an ordinary user may be able to write less.
                const std::uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
                info.totalBytes = static_cast<std::uint64_t>(vfs.f_blocks) * unit;
                info.freeBytes = static_cast<std::uint64_t>(vfs.f_bfree) * unit;
            }
        }
        infos.push_back(std::move(info));
    }
    return infos;
}

std::vector<VolumeInfo> CVolumes::ListVolumes() {
    return DescribeVolumes(SelectVolumes(ReadMountInfo()));
}

std::vector<DiskDrive> CVolumes::ListDiskDrives(const QString& sysRoot) {
    std::vector<DiskDrive> drives;
    const QDir block(sysRoot + QStringLiteral("/block"));
    const QStringList names =
        block.entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString dir = block.filePath(name);
        // The device entry exists for disks backed by a driver's device; loop, RAM and
        // device-mapper disks lack it and are left out.
        if (!QFileInfo::exists(dir + QStringLiteral("/device")) ||
            name.startsWith(QLatin1String("sr")) || IsFloppyName(name)) {
            continue;
        }
        QString vendor = ReadSysText(dir + QStringLiteral("/device/vendor"));
        if (vendor.startsWith(QLatin1String("0x"))) {
            vendor.clear(); // a bus's numeric vendor id (virtio), not a maker's name
        }
        const QString model = ReadSysText(dir + QStringLiteral("/device/model"));
        // Simplifying removes the padding and the stray space left by a missing part. ATA and DISK
        // 1 on sda become "ATA DISK 1 (sda)"; with neither text the name stands alone.
        const QString product = (vendor + u' ' + model).simplified();
        DiskDrive drive;
        drive.name = name;
        drive.friendlyName =
            product.isEmpty() ? name : product + QStringLiteral(" (") + name + u')';
        drives.push_back(std::move(drive));
    }
    return drives;
}

// The mount point must match the table's spelling exactly. If nothing fits, device and disk stay
// unset, and only the mount point is filled in.
EjectTarget CVolumes::FindEjectTarget(const QString& mountPoint) {
    EjectTarget target;
    target.mountPoint = mountPoint;
    for (const MountEntry& entry : ReadMountInfo()) {
        if (entry.mountPoint != mountPoint) {
            continue;
        }
        dev_t dev = 0;
        if (!BlockDeviceOf(entry, dev) || !entry.source.startsWith(QLatin1String("/dev/"))) {
            continue;
        }
        const QString canonical = QFileInfo(entry.source).canonicalFilePath();
        target.device = canonical.isEmpty() ? entry.source : canonical;
        const QString disk = DiskSysDir(QStringLiteral("/sys"), major(dev), minor(dev));
        // For /dev/sdb1 this gives /dev/sdb. A device sysfs does not know serves as its own disk.
        target.disk =
            disk.isEmpty() ? target.device : QStringLiteral("/dev/") + QFileInfo(disk).fileName();
        break;
    }
    return target;
}

CMountWatcher::CMountWatcher(QObject* parent) : QObject(parent) {
    m_fd = ::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        return;
    }
    // The kernel reports a mount change as an exceptional condition on this descriptor. A Read
    // notifier would not do, since the file counts as readable all the time. If the open failed,
    // no notifier exists and no signal is sent.
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        // The kernel clears the mark on each poll; nothing needs to be read.
        Q_EMIT MountsChanged();
    });
}

CMountWatcher::~CMountWatcher() {
    // The notifier goes before the descriptor is closed, so it never watches a closed or reused
    // number. Left to the QObject parent, it would be deleted only after this body had run.
    delete m_notifier;
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}
