#pragma once

#include "platform/sys/CProcessLauncher.h"
#include "platform/sys/DriveEject.h"
#include "utils/DriveList.h"

#include <QString>
#include <functional>

// Opening and ejecting the drives of the list. UI thread (an eject blocks it).

// Opens drive k's mount point in the file manager; false when k is out of range or the
// start failed (nothing is reported).
bool OpenDrive(const DriveList& list, int k, IProcessLauncher& launcher);

// Ejects drive k, printing "...正在移除..." first and the failure lines when it fails;
// nothing for k out of range. Returns true when the eject succeeded.
bool EjectDriveWithMessages(const DriveList& list, int k, IProcessLauncher& launcher,
                            const std::function<void(const QString&)>& print);

QString EjectStartedText(const QString& letter, const QString& label);
QString EjectFailedText(const QString& letter, const QString& label);
