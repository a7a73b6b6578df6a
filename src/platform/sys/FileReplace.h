#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

enum class ReplaceResult {
    Written,
    CannotCreate, // nothing written: no temporary file could be made, or the target is
                  // a directory, FIFO or device, or a file the user may not write
    WriteFailed,  // the temporary file could not be written whole; the target is as before
};

// Writes the bytes to a temporary file beside the target, flushes it to disk and renames it
// over the target, so a failed write never leaves a partial file under the name: the
// previous file, if any, survives untouched, and no temporary file is left. A symlinked
// target is replaced in its target's directory (the link stays); an existing file keeps its
// permissions, a new one gets 0666 less the umask. Writing past a file size limit raises
// SIGXFSZ, which the process must ignore to see WriteFailed. Any thread.
ReplaceResult ReplaceFileContents(const QString& path, const QByteArray& bytes);

// Hands the temporary file's bytes to the caller piece by piece.
using ReplaceWriter = std::function<bool(const char* data, std::size_t size)>;
// ReplaceFileContents with the contents written as produce goes: produce calls write for
// each piece and returns false to fail the whole write (WriteFailed, the target as before);
// a write that fails returns false and fails it too. Any thread.
ReplaceResult ReplaceFileContents(const QString& path,
                                  const std::function<bool(const ReplaceWriter& write)>& produce);
