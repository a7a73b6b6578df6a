#pragma once

#include <QString>
#include <optional>

// A process that has a device open.
struct DeviceHolder {
    QString Name; // its command name (/proc/<pid>/comm)
    int Pid = 0;
};

// The process that holds the character device at devicePath: the one holding a lock on it
// (/proc/locks), else the only process that has it open (/proc/<pid>/fd). nullopt when the
// path is no character device, or no single holder can be seen (a non-root user cannot look
// into other users' processes). procRoot replaces /proc. Reads /proc only, the descriptor
// links as text (readlink), never following one into its file system; any thread; costs one
// readlink per open descriptor on the machine, so it is for an open that failed and runs off
// the UI thread.
std::optional<DeviceHolder> FindDeviceHolder(const QString& devicePath,
                                             const QString& procRoot = QStringLiteral("/proc"));
