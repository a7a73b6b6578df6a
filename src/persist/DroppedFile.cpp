/*
 * Turns a drop or a path into a choice the loader can take, or nothing. ChooseDroppedFile screens
 * the drop and hands the first URL's path to ChooseDroppedPath, which follows a link and checks
 * what it finds.
 */
#include "persist/DroppedFile.h"

#include <QFileInfo>

namespace {

// A path that can be loaded: exists (following links) and is a regular file.
bool IsLoadableFile(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

} // namespace

std::optional<LoadedFileChoice> ChooseDroppedPath(const QString& path) {
    if (path.isEmpty() || !IsLoadableFile(path)) {
        return std::nullopt;
    }
    const QFileInfo dropped(path);
    QString candidate = dropped.absoluteFilePath();
    if (dropped.isSymLink()) {
        const QString target = dropped.symLinkTarget();
        if (!target.isEmpty()) {
            candidate = target;
        }
    }
    // The length limit applies to the target, not to the link, and the title is the target's name
    // too.
    if (!IsLoadableFile(candidate) || candidate.size() > kLoadedPathMax) {
        return std::nullopt;
    }
    return LoadedFileChoice{candidate, QFileInfo(candidate).fileName()};
}

std::optional<LoadedFileChoice> ChooseDroppedFile(const QList<QUrl>& urls, bool fileSendBusy) {
    if (fileSendBusy || urls.isEmpty() || !urls.first().isLocalFile()) {
        return std::nullopt;
    }
    return ChooseDroppedPath(urls.first().toLocalFile());
}
