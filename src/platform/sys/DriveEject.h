#pragma once

#include "platform/sys/CProcessLauncher.h"
#include "platform/sys/CVolumes.h"

#include <QString>

// Ejecting a volume with the desktop's tools. Blocks the calling thread (UI thread: an
// eject blocks it).

// Unmounts the volume and powers its disk off (udisksctl), or, without udisksctl, ejects
// it (eject). Up to three attempts, each failure followed by a 500 ms pause. Fails at once
// when the volume has no block device.
bool EjectDrive(const EjectTarget& target, IProcessLauncher& launcher);
// The same for a mount point as mounted now.
bool EjectDrive(const QString& letter, IProcessLauncher& launcher);
