/*
 * Turns the mounted volumes into display-ready entries and builds the report and notice texts from
 * them. Build fills in the texts of an entry once, and the functions that format an entry later
 * just insert these stored strings. Removal notices rely on this: the list must still be the one
 * from before the removal when they are made, or the label is gone.
 */
#include "utils/DriveList.h"

#include "res/Texts.h"
#include "utils/FormatByteSize.h"

#include <algorithm>

namespace {

QString Text(const char16_t* text) {
    return QString::fromUtf16(text);
}

} // namespace

QString DriveTypeName(DriveKind kind) {
    switch (kind) {
    case DriveKind::Unknown:
        return Text(texts::kDriveTypeUnknown);
    case DriveKind::NoRootDir:
        return Text(texts::kDriveTypeNoRoot);
    case DriveKind::Removable:
        return Text(texts::kDriveTypeRemovable);
    case DriveKind::Fixed:
        return Text(texts::kDriveTypeFixed);
    case DriveKind::Remote:
        return Text(texts::kDriveTypeRemote);
    case DriveKind::CdRom:
        return Text(texts::kDriveTypeCdRom);
    case DriveKind::RamDisk:
        return Text(texts::kDriveTypeRamDisk);
    }
    // Reached for a number that matches none of the cases.
    return {};
}

void DriveList::Enumerate() {
    Build(CVolumes::ListVolumes());
}

void DriveList::Build(const std::vector<VolumeInfo>& volumes) {
    m_drives.clear();
    m_drives.reserve(volumes.size());
    for (const VolumeInfo& volume : volumes) {
        DriveInfo drive;
        drive.driveType = static_cast<std::uint32_t>(volume.kind);
        drive.letter = volume.mountPoint;
        // The placeholder is stored in the entry itself, so LabelOf gives an empty text just for
        // an unknown letter.
        drive.label = volume.label.isEmpty() ? Text(texts::kNoVolumeLabel) : volume.label;
        drive.fileSystem =
            volume.fileSystem.isEmpty() ? Text(texts::kNoFileSystem) : volume.fileSystem;
        drive.typeName = DriveTypeName(volume.kind);
        const std::uint64_t total = volume.totalBytes;
        // Free space above the total is cut to the total; otherwise total - free would wrap round
        // to a huge unsigned number.
        const std::uint64_t free = std::min(volume.freeBytes, total);
        const QString totalText = FormatByteSize(total);
        // With 2048 bytes in all and 512 free this gives "1.50kB/2.00kB", and freeTotal becomes
        // "512.00B/2.00kB".
        drive.usedTotal = FormatByteSize(total - free) + u'/' + totalText;
        drive.freeTotal = FormatByteSize(free) + u'/' + totalText;
        m_drives.push_back(std::move(drive));
    }
    std::stable_sort(m_drives.begin(), m_drives.end(),
                     [](const DriveInfo& a, const DriveInfo& b) { return a.letter < b.letter; });
    // The type is the main key. Being stable, this second sort keeps the letter order of the first
    // within each type, so the two must not be swapped.
    std::stable_sort(m_drives.begin(), m_drives.end(), [](const DriveInfo& a, const DriveInfo& b) {
        return a.typeName < b.typeName;
    });
}

int DriveList::IndexOf(const QString& letter) const {
    for (std::size_t k = 0; k < m_drives.size(); ++k) {
        if (m_drives[k].letter == letter) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

QString DriveList::LabelOf(const QString& letter) const {
    const int k = IndexOf(letter);
    return k < 0 ? QString() : At(k).label;
}

QString DriveReportText(const std::vector<DiskDrive>& disks, const DriveList& list) {
    QString text = Text(texts::kDiskListHeading);
    for (const DiskDrive& disk : disks) {
        text += Text(texts::kDiskDriveClass) + u':' + disk.friendlyName + u'\n';
    }
    text += Text(texts::kPartitionListHeading);
    for (int k = 0; k < list.Count(); ++k) {
        const DriveInfo& d = list.At(k);
        // A break goes before each entry but the first, so the last entry is followed directly by
        // the end text.
        if (k > 0) {
            text += u'\n';
        }
        // The five texts go in through one arg call, so a "%1" inside a label is not taken for a
        // placeholder.
        text += Text(texts::kPartitionEntry)
                    .arg(d.letter, d.label, d.typeName, d.freeTotal, d.usedTotal);
    }
    text += Text(texts::kDriveReportEnd);
    return text;
}

QString BuildDriveReport(DriveList& list) {
    list.Enumerate();
    return DriveReportText(CVolumes::ListDiskDrives(), list);
}

QString VolumeArrivalText(const DriveList& list, const QString& letter) {
    const int k = list.IndexOf(letter);
    if (k < 0) {
        return {};
    }
    const DriveInfo& d = list.At(k);
    return Text(texts::kVolumeArrived).arg(d.letter, d.label, d.freeTotal, d.usedTotal);
}

QString VolumeRemovalText(const DriveList& list, const QString& letter) {
    return Text(texts::kVolumeRemoved).arg(letter, list.LabelOf(letter));
}
