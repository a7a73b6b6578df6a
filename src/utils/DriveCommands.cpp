#include "utils/DriveCommands.h"

#include "res/Texts.h"

bool OpenDrive(const DriveList& list, int k, IProcessLauncher& launcher) {
    if (k < 0 || k >= list.Count()) {
        return false;
    }
    return launcher.StartDetached(QStringLiteral("xdg-open"), {list.At(k).letter});
}

QString EjectStartedText(const QString& letter, const QString& label) {
    return QString::fromUtf16(texts::kEjectStarted).arg(letter, label);
}

QString EjectFailedText(const QString& letter, const QString& label) {
    return QString::fromUtf16(texts::kEjectFailed).arg(letter, label);
}

bool EjectDriveWithMessages(const DriveList& list, int k, IProcessLauncher& launcher,
                            const std::function<void(const QString&)>& print) {
    if (k < 0 || k >= list.Count()) {
        return false;
    }
    const DriveInfo drive = list.At(k);
    print(EjectStartedText(drive.letter, drive.label));
    if (EjectDrive(drive.letter, launcher)) {
        return true;
    }
    print(EjectFailedText(drive.letter, drive.label));
    return false;
}
