#pragma once

#include "persist/ArchiveFormat.h"
#include "platform/sys/FileReplace.h"

#include <QString>
#include <optional>
#include <vector>

// Archive files on disk. UI thread (any thread works; nothing is shared).
class CArchiveFile {
public:
    // Writes the slots' records through a temporary file renamed over the path.
    static ReplaceResult Write(const QString& path, const std::vector<ArchiveSlot>& slots);
    // Reads the records of a regular file in bounded pieces (never more than one field in
    // memory). Nothing when the file cannot be opened or is not a regular file; otherwise one
    // entry per slot, nothing where the record failed.
    static std::optional<std::vector<std::optional<ArchiveSlot>>> Read(const QString& path);
};
