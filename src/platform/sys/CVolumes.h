#pragma once

#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

class QSocketNotifier;

// One line of /proc/self/mountinfo, its octal escapes (\040 and the like) decoded.
struct MountEntry {
    unsigned major = 0;
    unsigned minor = 0;
    QString root; // the directory of the file system mounted here ("/" for a whole one)
    QString mountPoint;
    QString fsType;
    QString source;
};

// Drive-type codes as the drive list uses them.
enum class DriveKind : std::uint32_t {
    Unknown = 0,
    NoRootDir = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

// A mounted volume as the drive list shows it.
struct VolumeInfo {
    DriveKind kind = DriveKind::Unknown;
    QString mountPoint;
    QString label;      // empty when none
    QString fileSystem; // empty when unknown
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0; // all free blocks, not just the caller's share
};

// A disk drive of /sys/block.
struct DiskDrive {
    QString name;         // kernel name, e.g. sda
    QString friendlyName; // "vendor model (name)", or the name alone
};

// What an eject needs: the partition's device node and its whole disk's.
struct EjectTarget {
    QString mountPoint;
    QString device; // e.g. /dev/sdb1; empty when the volume has no block device
    QString disk;   // e.g. /dev/sdb
};

// Mounted volumes from the kernel's tables. Every call reads afresh and is self-contained:
// any thread. Unreadable files give empty results, never an error.
class CVolumes {
public:
    // Malformed lines are skipped.
    static std::vector<MountEntry> ParseMountInfo(QByteArrayView text);
    static std::vector<MountEntry> ReadMountInfo();

    // The entries that are volumes, in mount order: block-device file systems (once per
    // device, preferring the mount of its whole file system), network file systems and RAM
    // disks outside the system's own run-time directories. Pseudo file systems, floppies
    // and snap images are left out.
    static std::vector<MountEntry> SelectVolumes(const std::vector<MountEntry>& entries);
    // Classifies, labels (udev's disk/by-label links under devRoot) and sizes (statvfs; 0
    // when unreadable) each selected entry.
    static std::vector<VolumeInfo> DescribeVolumes(const std::vector<MountEntry>& volumes,
                                                   const QString& sysRoot = QStringLiteral("/sys"),
                                                   const QString& devRoot = QStringLiteral("/dev"));
    static std::vector<VolumeInfo> ListVolumes();

    // Drive type of one volume from its file system and the sysfs entry of its device.
    static DriveKind Classify(const MountEntry& entry,
                              const QString& sysRoot = QStringLiteral("/sys"));

    // Disk drives (devices with a hardware parent; no loop, RAM or CD devices), by name.
    static std::vector<DiskDrive> ListDiskDrives(const QString& sysRoot = QStringLiteral("/sys"));

    // The devices behind a mount point as mounted now; device empty when not found.
    static EjectTarget FindEjectTarget(const QString& mountPoint);
};

// Announces changes of the mount table: the kernel marks /proc/self/mounts with POLLPRI
// after every mount and unmount. Lives on the thread that created it (the UI thread).
class CMountWatcher : public QObject {
    Q_OBJECT
public:
    explicit CMountWatcher(QObject* parent = nullptr);
    ~CMountWatcher() override;
    // False when /proc/self/mounts could not be opened (no notices then).
    bool IsWatching() const { return m_fd >= 0; }

Q_SIGNALS:
    void MountsChanged();

private:
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};
