#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// The longest path the loaded-file buffer holds (616 units with the terminator).
inline constexpr qsizetype kLoadedPathMax = 615;

// A file chosen for sending: its full path and the title shown for it (the file name).
struct LoadedFileChoice {
    QString path;
    QString title;
    bool operator==(const LoadedFileChoice&) const = default;
};

// What a dropped path loads: nothing for a missing path, a directory, a FIFO, device or
// socket, or a path over kLoadedPathMax; a symlink loads its target (itself checked the same
// way). Other link files are ordinary files. UI thread.
std::optional<LoadedFileChoice> ChooseDroppedPath(const QString& path);

// A drop of URLs (as a desktop drag hands them over): only the first item counts, and only
// when it names a local file; nothing at all while a file send runs.
std::optional<LoadedFileChoice> ChooseDroppedFile(const QList<QUrl>& urls, bool fileSendBusy);
