/*
 * Compares successive snapshots of the local mount points and emits a text for each difference.
 * The first snapshot is taken at construction, so volumes already mounted then are not announced.
 * CheckMounts runs on each notice from the watcher.
 */
#include "utils/CDriveWatch.h"

CDriveWatch::CDriveWatch(DriveList& list, QObject* parent)
    : QObject(parent), m_list(list), m_watcher(this), m_mounted(AnnouncedMountPoints()) {
    connect(&m_watcher, &CMountWatcher::MountsChanged, this, &CDriveWatch::CheckMounts);
}

QStringList CDriveWatch::AnnouncedMountPoints() {
    QStringList points;
    for (const MountEntry& entry : CVolumes::SelectVolumes(CVolumes::ReadMountInfo())) {
        if (CVolumes::Classify(entry) != DriveKind::Remote) {
            points.append(entry.mountPoint);
        }
    }
    return points;
}

void CDriveWatch::CheckMounts() {
    const QStringList now = AnnouncedMountPoints();
    QStringList arrived;
    for (const QString& point : now) {
        if (!m_mounted.contains(point)) {
            arrived.append(point);
        }
    }
    // Removals must come before Enumerate: their text is built from the list, which still has to
    // hold the departed volume.
    for (const QString& point : std::as_const(m_mounted)) {
        if (!now.contains(point)) {
            Q_EMIT VolumeRemoved(VolumeRemovalText(m_list, point));
        }
    }
    // Stored before the early return, so a check that finds only removals does not report them
    // again.
    m_mounted = now;
    if (arrived.isEmpty()) {
        return;
    }
    m_list.Enumerate();
    for (const QString& point : std::as_const(arrived)) {
        const QString text = VolumeArrivalText(m_list, point);
        if (!text.isEmpty()) {
            Q_EMIT VolumeArrived(text);
        }
    }
}
