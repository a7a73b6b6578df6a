#pragma once

#include "platform/sys/CProcessLauncher.h"
#include "platform/sys/DriveEject.h"
#include "utils/DriveList.h"

#include <QObject>
#include <QString>
#include <functional>

// Opening and ejecting the drives of the list. UI thread; an eject runs on a worker thread of
// its own (udisksctl may wait minutes for an authorisation), so the window stays responsive.

// Opens drive k's mount point in the file manager; false when k is out of range or the
// start failed (nothing is reported).
bool OpenDrive(const DriveList& list, int k, IProcessLauncher& launcher);

// Ejects drive k: prints "...正在移除..." at once, ejects on a worker thread and, once that is
// done and it failed, prints the failure lines on context's thread. Nothing is printed after
// context is destroyed. The launcher must outlive the eject. findTarget (a seam for tests)
// maps the drive's mount point to what is ejected; it runs on the worker. False (and nothing
// printed) for k out of range.
bool StartEjectWithMessages(
    const DriveList& list, int k, IProcessLauncher& launcher, QObject& context,
    std::function<void(const QString&)> print,
    std::function<EjectTarget(const QString&)> findTarget = &CVolumes::FindEjectTarget);

QString EjectStartedText(const QString& letter, const QString& label);
QString EjectFailedText(const QString& letter, const QString& label);
