#pragma once

#include "platform/sys/CVolumes.h"

#include <QString>
#include <cstdint>
#include <vector>

// One mounted volume as menus and reports show it. The "letter" is the mount point.
struct DriveInfo {
    std::uint32_t driveType = 0; // DriveKind as a number: 2 removable, 3 fixed, ...
    QString letter;
    QString label;      // "无卷标" when the volume has none
    QString fileSystem; // "N/A" when unknown
    QString typeName;
    QString usedTotal; // FormatByteSize(total - free) + "/" + FormatByteSize(total)
    QString freeTotal; // FormatByteSize(free) + "/" + FormatByteSize(total)
};

// The type name shown for a drive type.
QString DriveTypeName(DriveKind kind);

// The dialog's list of mounted volumes. It changes only when rebuilt, so a removed volume
// keeps its entry (and label) until the next rebuild. UI thread.
class DriveList {
public:
    // Rebuilds from the volumes mounted now.
    void Enumerate();
    // Rebuilds from the given volumes: sorted stably by letter, then stably by type name
    // (code-unit order), so removable drives come before fixed ones.
    void Build(const std::vector<VolumeInfo>& volumes);

    int Count() const { return static_cast<int>(m_drives.size()); }
    // k must be below Count().
    const DriveInfo& At(int k) const { return m_drives[static_cast<std::size_t>(k)]; }
    const std::vector<DriveInfo>& Drives() const { return m_drives; }
    // The first index whose letter equals the text exactly, or -1.
    int IndexOf(const QString& letter) const;
    // That entry's label, or an empty text.
    QString LabelOf(const QString& letter) const;

private:
    std::vector<DriveInfo> m_drives;
};

// The F7 report: the disk drives, then the partitions of the list (which the caller has
// just enumerated), ending with the closing rule.
QString DriveReportText(const std::vector<DiskDrive>& disks, const DriveList& list);
// F7: rebuilds the list, then reports the disk drives present and the list.
QString BuildDriveReport(DriveList& list);

// ">>>◆发现新硬盘 ..." for a letter of the list, or an empty text when the list lacks it.
QString VolumeArrivalText(const DriveList& list, const QString& letter);
// ">>>已移除 ..." with the label the list holds for the letter (empty when it has none).
QString VolumeRemovalText(const DriveList& list, const QString& letter);
