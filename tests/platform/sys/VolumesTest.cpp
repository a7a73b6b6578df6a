/*
 * Follows drives from mount table text to the messages shown for them: parsing, choosing one mount
 * per device, classifying through sysfs, reading labels and sizes, then sorting and formatting.
 * Text literals and trees in a temporary directory take the place of /proc, /sys and /dev, so
 * these tests do not depend on the machine's own drives. The last test mounts a real tmpfs and
 * checks that the watcher announces it and updates the list; it is skipped where no private mount
 * namespace can be made.
 */
#include "support/QtPrint.h"
#include "utils/FakeLauncher.h"

#include "platform/sys/CVolumes.h"
#include "utils/CDriveWatch.h"
#include "utils/DriveCommands.h"
#include "utils/DriveList.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace {

QStringList MountPoints(const std::vector<MountEntry>& entries) {
    QStringList points;
    for (const MountEntry& e : entries) {
        points << e.mountPoint;
    }
    return points;
}

// Makes the parent directories first, so a fixture tree can be built in any order. A failed ASSERT
// leaves only this helper: the calling test goes on with the failure recorded.
void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// The target need not exist; the label link in the classification test dangles.
void Link(const QString& target, const QString& link) {
    QDir().mkpath(QFileInfo(link).path());
    ASSERT_TRUE(QFile::link(target, link)) << link.toStdString();
}

// For cases decided by device number and file system; the mount point and source are fillers.
MountEntry Block(unsigned major, unsigned minor, const char* fs = "ext4") {
    return MountEntry{major, minor, "/", "/mnt/x", fs, "/dev/x"};
}

} // namespace

TEST(MountInfo, ParsesEscapesAndSkipsMalformedLines) {
    const QByteArray text = "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
                            "40 28 8:17 / /media/u/My\\040Stick rw,nosuid shared:1 master:2 - vfat "
                            "/dev/sdb1 rw\n"
                            "garbage\n"
                            "50 28 x:y / /bad rw - ext4 /dev/x rw\n"
                            "51 28 0:60 / /mnt/tab\\011and\\134back rw - fuse.sshfs u@h:/ rw\n"
                            "52 28 0:61 / /mnt/no-dash rw ext4 /dev/y rw\n"
                            "53 28 0:62 / /mnt/\\344\\270\\255 rw - ext4 /dev/z rw";
    const std::vector<MountEntry> entries = CVolumes::ParseMountInfo(text);
    // Four of the seven lines survive. Dropped are the one without fields, the one whose device
    // number is not numeric and the one without a dash before the file system type. The last line
    // has no newline and still counts.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].major, 8u);
    EXPECT_EQ(entries[1].minor, 17u);
    EXPECT_EQ(entries[1].root, QStringLiteral("/"));
    EXPECT_EQ(entries[1].mountPoint, QStringLiteral("/media/u/My Stick"));
    // The type has to be found from the dash, not by column: this line has two optional fields
    // before it (shared:1 master:2), others have none.
    EXPECT_EQ(entries[1].fsType, QStringLiteral("vfat"));
    EXPECT_EQ(entries[1].source, QStringLiteral("/dev/sdb1"));
    // The escapes are octal: 011 is a tab, 134 a backslash and, in the entry before, 040 a space.
    EXPECT_EQ(entries[2].mountPoint, QStringLiteral("/mnt/tab\tand\\back"));
    // 344 270 255 are the bytes E4 B8 AD, one character, so escapes must be undone on bytes before
    // the text is decoded.
    EXPECT_EQ(entries[3].mountPoint, QStringLiteral("/mnt/中")) << "UTF-8 bytes written as octal";
}

TEST(MountInfo, SelectsBlockNetworkAndRamVolumesOncePerDevice) {
    const QByteArray text = "22 28 0:21 / /proc rw - proc proc rw\n"
                            "26 24 0:24 / /dev/shm rw - tmpfs tmpfs rw\n"
                            "28 1 254:0 / / rw - ext4 /dev/vda rw\n"
                            "41 28 254:0 /var/lib/c/hosts /etc/hosts rw - ext4 /dev/vda rw\n"
                            "40 28 8:17 / /media/u/My\\040Stick rw - vfat /dev/sdb1 rw\n"
                            "42 28 0:50 / /mnt/nas rw - nfs4 server:/export rw\n"
                            "43 28 0:51 / /tmp/ram\\040disk rw - tmpfs none rw\n"
                            "44 28 0:52 / /run/user/1000 rw - tmpfs tmpfs rw\n"
                            "45 28 7:1 / /snap/core/1 ro - squashfs /dev/loop1 ro\n"
                            "46 28 2:0 / /mnt/floppy rw - vfat /dev/fd0 rw\n"
                            "47 28 0:53 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
                            "48 28 8:33 /sub /mnt/bind-first rw - ext4 /dev/sdc1 rw\n"
                            "49 28 8:33 / /mnt/data rw - ext4 /dev/sdc1 rw\n"
                            "50 28 0:54 / /var/lib/docker/overlay rw - overlay overlay rw\n"
                            "51 28 0:60 / /mnt/ssh rw - fuse.sshfs u@h:/ rw\n";
    const std::vector<MountEntry> volumes = CVolumes::SelectVolumes(CVolumes::ParseMountInfo(text));
    // Six of fifteen mounts stay, in input order. Where two share a device, the one whose root is
    // / wins, whether it comes first (254:0 at / before /etc/hosts) or second (8:33 at /mnt/data
    // after /mnt/bind-first). A tmpfs counts at /tmp/ram disk but not at /dev/shm or
    // /run/user/1000, and the loop device 7:1 and the floppy 2:0 are left out.
    EXPECT_EQ(MountPoints(volumes), (QStringList{"/", "/media/u/My Stick", "/mnt/nas",
                                                 "/tmp/ram disk", "/mnt/data", "/mnt/ssh"}));
}

// Drive types from the file system and from the device's sysfs entry (a fixture tree).
TEST(Volumes, ClassifiesByFileSystemAndDevice) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sys = dir.path() + "/sys";
    const QString usb = sys + "/devices/pci0000:00/usb1/1-1/host6/block/sdb";
    // The flag is 0 here and for sda below, so it cannot tell the two disks apart; the usb1 or
    // ata1 part of the path has to.
    WriteFile(usb + "/removable", "0\n");
    // A partition's directory lies inside its disk's directory, where the removable file is. The
    // 8:17 link leads to the partition, so the lookup must also consider the parent; 8:32 links
    // straight to a whole disk.
    WriteFile(usb + "/sdb1/partition", "1\n");
    Link(usb + "/sdb1", sys + "/dev/block/8:17");
    const QString ata = sys + "/devices/pci0000:00/ata1/host0/block/sda";
    WriteFile(ata + "/removable", "0\n");
    WriteFile(ata + "/sda1/partition", "1\n");
    Link(ata + "/sda1", sys + "/dev/block/8:1");
    const QString reader = sys + "/devices/pci0000:00/ata2/host1/block/sdc";
    WriteFile(reader + "/removable", "1\n");
    Link(reader, sys + "/dev/block/8:32");
    const QString sd = sys + "/devices/platform/mmc0/block/mmcblk0";
    // The SD card's removable flag is 0 and the eMMC has no such file, so this type file has to
    // decide between them.
    WriteFile(sd + "/device/type", "SD\n");
    WriteFile(sd + "/removable", "0\n");
    Link(sd, sys + "/dev/block/179:0");
    const QString emmc = sys + "/devices/platform/mmc1/block/mmcblk1";
    WriteFile(emmc + "/device/type", "MMC\n");
    Link(emmc, sys + "/dev/block/179:8");
    WriteFile(sys + "/devices/virtual/block/zram0/removable", "0\n");
    Link(sys + "/devices/virtual/block/zram0", sys + "/dev/block/252:0");
    // The flag is 1, yet 11:0 with ext4 is expected to be CdRom: the optical drive must be
    // recognised before the flag is used.
    WriteFile(sys + "/devices/pci0000:00/ata3/block/sr0/removable", "1\n");
    Link(sys + "/devices/pci0000:00/ata3/block/sr0", sys + "/dev/block/11:0");

    struct Case {
        MountEntry entry;
        DriveKind kind;
    };
    // The file system can outweigh the device: 8:17 is Removable with ext4 but CdRom with iso9660.
    // The entries with major 0 have no sysfs entry in this tree and are decided by file system
    // alone.
    const Case cases[] = {
        {Block(8, 17), DriveKind::Removable}, // under a USB controller
        {Block(8, 1), DriveKind::Fixed},
        {Block(8, 32), DriveKind::Removable},  // removable flag, whole disk
        {Block(179, 0), DriveKind::Removable}, // SD card
        {Block(179, 8), DriveKind::Fixed},     // soldered eMMC
        {Block(252, 0), DriveKind::RamDisk},
        {Block(11, 0, "ext4"), DriveKind::CdRom},
        {Block(9, 9), DriveKind::Unknown}, // no sysfs entry
        {Block(8, 17, "iso9660"), DriveKind::CdRom},
        {MountEntry{0, 50, "/", "/mnt/nas", "nfs4", "server:/e"}, DriveKind::Remote},
        {MountEntry{0, 51, "/", "/mnt/r", "tmpfs", "none"}, DriveKind::RamDisk},
        {MountEntry{0, 52, "/", "/proc", "proc", "proc"}, DriveKind::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CVolumes::Classify(c.entry, sys), c.kind)
            << c.entry.major << ":" << c.entry.minor << " " << c.entry.fsType.toStdString();
    }

    // Labels come from udev's links (\x20 is a space); sizes from the mount point itself.
    const QString dev = dir.path() + "/dev";
    // The fixture has no dev/sdb1 node, so the label must be matched from the link's target
    // without that node existing.
    Link("../../sdb1", dev + "/disk/by-label/My\\x20Stick");
    const QString mountPoint = dir.path() + "/mnt";
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    const MountEntry stick{8, 17, "/", mountPoint, "vfat", "/dev/sdb1"};
    const MountEntry gone{8, 1, "/", dir.path() + "/missing", "ext4", "/dev/sda1"};
    const std::vector<VolumeInfo> infos = CVolumes::DescribeVolumes({stick, gone}, sys, dev);
    // The unreadable volume keeps its place, so results match the input by index.
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].kind, DriveKind::Removable);
    EXPECT_EQ(infos[0].label, QStringLiteral("My Stick"));
    EXPECT_EQ(infos[0].fileSystem, QStringLiteral("vfat"));
    // These are the sizes of whatever file system holds the temporary directory, so only their
    // relation can be checked.
    EXPECT_GT(infos[0].totalBytes, 0u);
    EXPECT_LE(infos[0].freeBytes, infos[0].totalBytes);
    EXPECT_EQ(infos[1].label, QString());
    EXPECT_EQ(infos[1].totalBytes, 0u) << "an unreadable mount point has no sizes";
}

TEST(Volumes, ListsDiskDrivesWithHardwareOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sys = dir.path();
    WriteFile(sys + "/block/sda/device/vendor", "ATA     \n");
    WriteFile(sys + "/block/sda/device/model", "Samsung SSD 860  \n");
    WriteFile(sys + "/block/vda/device/vendor", "0x1af4\n");
    WriteFile(sys + "/block/loop0/size", "0\n");
    WriteFile(sys + "/block/sr0/device/model", "DVD\n");
    WriteFile(sys + "/block/nvme0n1/device/model", "WD Blue SN570\n");
    const std::vector<DiskDrive> drives = CVolumes::ListDiskDrives(sys);
    // loop0 has no device directory and sr0 is an optical drive, so both are left out. Vendor and
    // model are trimmed and joined, with the kernel name in brackets. Without a model, vda shows
    // its kernel name alone and not its hex vendor. The order follows the kernel names: nvme0n1,
    // sda, vda.
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0].friendlyName, QStringLiteral("WD Blue SN570 (nvme0n1)"));
    EXPECT_EQ(drives[1].friendlyName, QStringLiteral("ATA Samsung SSD 860 (sda)"));
    EXPECT_EQ(drives[2].friendlyName, QStringLiteral("vda"));
}

TEST(DriveList, SortsByTypeNameThenLetterAndFillsTexts) {
    const std::vector<VolumeInfo> volumes = {
        {DriveKind::Fixed, "/", "root", "ext4", 4096, 1024},
        {DriveKind::Removable, "/media/b", "B", "vfat", 2048, 2048},
        {DriveKind::RamDisk, "/tmp/r", {}, "tmpfs", 1048576, 1048576},
        {DriveKind::Removable, "/media/a", "A", {}, 0, 0},
        {DriveKind::Remote, "/mnt/nas", {}, "nfs4", 1025, 4096}, // free beyond total
        {DriveKind::CdRom, "/media/cd", "DISC", "iso9660", 0, 0},
        {DriveKind::Unknown, "/x", {}, "ext4", 0, 0},
        {DriveKind::NoRootDir, "/y", {}, "ext4", 0, 0},
        {DriveKind::Fixed, "/boot", {}, "vfat", 0, 0},
    };
    DriveList list;
    list.Build(volumes);
    QStringList order;
    for (const DriveInfo& d : list.Drives()) {
        order << d.typeName + d.letter;
    }
    // Type names sort by character code, so the leading sign sets the groups: & is U+0026, *
    // U+002A, § U+00A7, ■ U+25A0, □ U+25A1, △ U+25B3 and ◇ U+25C7. Within a group the letter, here
    // a mount path, decides: /media/a comes before /media/b although it was given later.
    EXPECT_EQ(order, (QStringList{"&内存盘&/tmp/r", "*未知路径*/y", "§未知分区§/x",
                                  "■移动硬盘■/media/a", "■移动硬盘■/media/b", "□本地硬盘□/",
                                  "□本地硬盘□/boot", "△网盘△/mnt/nas", "◇光驱◇/media/cd"}));
    const DriveInfo& a = list.At(list.IndexOf("/media/a"));
    EXPECT_EQ(a.driveType, 2u);
    // This volume came with no file system name and zero sizes; the texts get fillers instead of
    // staying empty.
    EXPECT_EQ(a.fileSystem, QStringLiteral("N/A"));
    EXPECT_EQ(a.freeTotal, QStringLiteral("0.00B/0.00B"));
    const DriveInfo& root = list.At(list.IndexOf("/"));
    // 4096 - 1024 = 3072 bytes used, or 3.00kB. The unit changes only above 1024, so exactly 1024
    // bytes print as 1024.00B in the next check.
    EXPECT_EQ(root.usedTotal, QStringLiteral("3.00kB/4.00kB"));
    EXPECT_EQ(root.freeTotal, QStringLiteral("1024.00B/4.00kB"));
    EXPECT_EQ(list.At(list.IndexOf("/tmp/r")).label, QStringLiteral("无卷标"));
    // 1025 - 4096 would go below zero, so used is held at 0. The total is 1025 / 1024 = 1.001,
    // shown as 1.00kB.
    EXPECT_EQ(list.At(list.IndexOf("/mnt/nas")).usedTotal, QStringLiteral("0.00B/1.00kB"));
    EXPECT_EQ(list.IndexOf("/media"), -1) << "letters compare whole";
    EXPECT_EQ(list.LabelOf("/media/cd"), QStringLiteral("DISC"));
    EXPECT_EQ(list.LabelOf("/nowhere"), QString());
}

TEST(DriveList, ReportAndAnnouncementTexts) {
    DriveList list;
    // The path contains %1 and the label is %2. Chained QString::arg calls would take them for
    // place markers, so these values prove that the texts go in literally.
    list.Build({{DriveKind::Fixed, "/", {}, "ext4", 4096, 1024},
                {DriveKind::Removable, "/media/u/%1 stick", "%2", "vfat", 2048, 2048}});
    const std::vector<DiskDrive> disks = {{"sda", "ATA Disk (sda)"}, {"sdb", "sdb"}};
    // Drives appear in list order, the removable one first because ■ sorts before □. A blank line
    // stands between drives but not after the last.
    EXPECT_EQ(
        DriveReportText(disks, list),
        QStringLiteral(
            "...................硬盘列表................\n"
            "磁盘驱动器:ATA Disk (sda)\n"
            "磁盘驱动器:sdb\n"
            "...................分区列表................\n"
            "※(/media/u/%1 stick)[%2]　■移动硬盘■\n可用空间2.00kB/2.00kB\n已使用0.00B/2.00kB\n"
            "\n"
            "※(/)[无卷标]　□本地硬盘□\n可用空间1024.00B/4.00kB\n已使用3.00kB/4.00kB\n"
            "...........................................\n"));
    DriveList empty;
    EXPECT_EQ(DriveReportText({}, empty),
              QStringLiteral("...................硬盘列表................\n"
                             "...................分区列表................\n"
                             "...........................................\n"));
    EXPECT_EQ(VolumeArrivalText(list, "/media/u/%1 stick"),
              QStringLiteral(">>>◆发现新硬盘 (/media/u/%1 stick)[%2]<<<\n"
                             "※可用空间: 2.00kB/2.00kB\n※已使用: 0.00B/2.00kB\n"));
    // A path that is not in the list gives no arrival text, but still a removal text, with empty
    // brackets for its label.
    EXPECT_EQ(VolumeArrivalText(list, "/media/other"), QString());
    EXPECT_EQ(VolumeRemovalText(list, "/"), QStringLiteral(">>>已移除 (/)[无卷标]<<< \n"));
    EXPECT_EQ(VolumeRemovalText(list, "/media/other"),
              QStringLiteral(">>>已移除 (/media/other)[]<<< \n"));
}

// A real RAM disk mounted by the test, in a mount namespace of its own so nothing outside
// the test sees it.
class RealMount : public ::testing::Test {
protected:
    void SetUp() override {
        // unshare gives the calling thread its own mount table, but mounts could still spread to
        // other namespaces while propagation is shared; the recursive MS_PRIVATE stops that. If
        // unshare fails, mount is not called, so errno belongs to the call that failed. The
        // namespace is not left again after the test.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            GTEST_SKIP() << "no private mount namespace (needs CAP_SYS_ADMIN): "
                         << std::strerror(errno);
        }
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.path();
    }
    void TearDown() override {
        // True here only when the test ended before a successful Unmount. MNT_DETACH takes away
        // even a busy mount, and m_dir deletes its directory after this.
        if (m_mounted) {
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
        }
    }
    bool Mount() {
        m_mounted = ::mount("nivra-test", QFile::encodeName(m_path).constData(), "tmpfs", 0,
                            "size=1m") == 0;
        return m_mounted;
    }
    bool Unmount() {
        // A failed call leaves the flag true, so TearDown still removes the mount.
        m_mounted = ::umount2(QFile::encodeName(m_path).constData(), 0) != 0;
        return !m_mounted;
    }

    // The space in the name makes the kernel escape the path in the mount table, so this test
    // covers the unescaping too.
    QTemporaryDir m_dir{QStringLiteral("/tmp/nivra drive-XXXXXX")};
    QString m_path;
    bool m_mounted = false;
};

TEST_F(RealMount, ListsAnnouncesAndForgetsARamDisk) {
    DriveList list;
    list.Enumerate();
    EXPECT_EQ(list.IndexOf(m_path), -1);
    // The watcher rebuilds this list when a volume arrives, so the list is declared first and
    // outlives it.
    CDriveWatch watch(list);
    ASSERT_TRUE(watch.IsWatching());
    QSignalSpy arrived(&watch, &CDriveWatch::VolumeArrived);
    QSignalSpy removed(&watch, &CDriveWatch::VolumeRemoved);

    ASSERT_TRUE(Mount()) << std::strerror(errno);
    ASSERT_TRUE(arrived.wait(5000)) << "no notice of the mount";
    // size=1m is 1048576 bytes, printed as 1024.00kB, and an empty tmpfs has them all free.
    // takeFirst also empties the spy, which the last check of this test relies on.
    EXPECT_EQ(arrived.takeFirst().at(0).toString(),
              ">>>◆发现新硬盘 (" + m_path +
                  ")[无卷标]<<<\n※可用空间: 1024.00kB/1024.00kB\n※已使用: 0.00B/1024.00kB\n");
    const int k = list.IndexOf(m_path);
    ASSERT_GE(k, 0) << "the arrival rebuilt the list";
    EXPECT_EQ(list.At(k).typeName, QStringLiteral("&内存盘&"));
    EXPECT_EQ(list.At(k).fileSystem, QStringLiteral("tmpfs"));

    // While mounted, an unmount that fails is retried and the power-off never runs.
    CFakeLauncher fake;
    fake.installed = {"udisksctl"};
    fake.answer = [](const QString&, const QStringList&) {
        return IProcessLauncher::RunResult{true, 1, {}};
    };
    EXPECT_FALSE(EjectDrive(EjectTarget{m_path, "/dev/nivra-none", "/dev/nivra-none"}, fake));
    // Three tries with a pause after each, the last included. The fake launcher records the
    // commands without running them, so the RAM disk is still mounted for Unmount below.
    EXPECT_EQ(fake.Lines(), (QStringList{"run udisksctl unmount -b /dev/nivra-none", "pause 500",
                                         "run udisksctl unmount -b /dev/nivra-none", "pause 500",
                                         "run udisksctl unmount -b /dev/nivra-none", "pause 500"}));
    EXPECT_TRUE(CVolumes::FindEjectTarget(m_path).device.isEmpty()) << "a RAM disk has no device";

    ASSERT_TRUE(Unmount());
    ASSERT_TRUE(removed.wait(5000)) << "no notice of the unmount";
    // The brackets hold the no-label text and are not empty, because the entry is still in the
    // list when the message is made.
    EXPECT_EQ(removed.takeFirst().at(0).toString(), ">>>已移除 (" + m_path + ")[无卷标]<<< \n");
    EXPECT_GE(list.IndexOf(m_path), 0) << "a removal does not rebuild the list";
    EXPECT_TRUE(arrived.isEmpty());
}
