/*
 * Runs udisksctl, or eject where udisksctl is not installed, through the launcher until one
 * attempt succeeds or the attempts run out. The overload taking a mount point looks up its devices
 * and passes them to the overload that does the work. The partition must be unmounted before its
 * disk is powered off, so both steps share one loop.
 */
#include "platform/sys/DriveEject.h"

namespace {

constexpr int kEjectAttempts = 3;
constexpr int kEjectRetryMs = 500;
// udisksctl may wait for the user to authorise the request.
constexpr int kCommandTimeoutMs = 60000;

const QString kUdisksctl = QStringLiteral("udisksctl");
const QString kEject = QStringLiteral("eject");

bool Succeeded(const IProcessLauncher::RunResult& result) {
    return result.started && result.exitCode == 0;
}

// Reads the mount table anew on each call, so it sees the state after the command that just ran.
bool IsMounted(const QString& mountPoint) {
    for (const MountEntry& entry : CVolumes::ReadMountInfo()) {
        if (entry.mountPoint == mountPoint) {
            return true;
        }
    }
    return false;
}

} // namespace

bool EjectDrive(const EjectTarget& target, IProcessLauncher& launcher) {
    if (target.device.isEmpty()) {
        return false;
    }
    // With no whole disk known, the power-off is given the partition's own node.
    const QString disk = target.disk.isEmpty() ? target.device : target.disk;
    // Outlives an attempt: when only the power-off fails, the next round does not unmount again.
    bool unmounted = false;
    for (int attempt = 0; attempt < kEjectAttempts; ++attempt) {
        if (launcher.IsInstalled(kUdisksctl)) {
            if (!unmounted) {
                unmounted = Succeeded(launcher.Run(
                    kUdisksctl, {QStringLiteral("unmount"), QStringLiteral("-b"), target.device},
                    kCommandTimeoutMs));
                // Unmounted by someone else in the meantime counts as done.
                unmounted = unmounted || !IsMounted(target.mountPoint);
            }
            if (unmounted &&
                Succeeded(launcher.Run(kUdisksctl,
                                       {QStringLiteral("power-off"), QStringLiteral("-b"), disk},
                                       kCommandTimeoutMs))) {
                return true;
            }
        } else if (launcher.IsInstalled(kEject)) {
            if (Succeeded(launcher.Run(kEject, {target.device}, kCommandTimeoutMs))) {
                return true;
            }
        }
        launcher.Pause(kEjectRetryMs);
    }
    return false;
}

bool EjectDrive(const QString& letter, IProcessLauncher& launcher) {
    return EjectDrive(CVolumes::FindEjectTarget(letter), launcher);
}
