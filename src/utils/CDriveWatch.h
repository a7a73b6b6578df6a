#pragma once

#include "platform/sys/CVolumes.h"
#include "utils/DriveList.h"

#include <QObject>
#include <QStringList>

// Announces volumes that are mounted or unmounted while the program runs. An arrival
// rebuilds the drive list and is announced only when the list holds the new volume; a
// removal is announced with the label the list held, without rebuilding it. Network
// volumes are not announced. UI thread; the list must outlive the watch.
class CDriveWatch : public QObject {
    Q_OBJECT
public:
    explicit CDriveWatch(DriveList& list, QObject* parent = nullptr);
    bool IsWatching() const { return m_watcher.IsWatching(); }

    // Compares the mounts now with the last ones seen and emits the lines. Called on every
    // notice of the mount table; public so a caller can force a check.
    void CheckMounts();

Q_SIGNALS:
    void VolumeArrived(const QString& text);
    void VolumeRemoved(const QString& text);

private:
    static QStringList AnnouncedMountPoints();

    DriveList& m_list;
    CMountWatcher m_watcher;
    QStringList m_mounted;
};
