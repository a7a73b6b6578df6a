#pragma once

#include <QByteArray>
#include <cstdint>
#include <utility>
#include <vector>

// Where the plot's store moves chunks of rows it no longer keeps in memory: an append-only
// private scratch file whose writes happen off the caller's thread. Calling thread: the
// store's (the UI thread).
class IPlotSpill {
public:
    virtual ~IPlotSpill() = default;
    // Queues the bytes; the offset they will have, or -1 when they were not taken (the caller
    // keeps them). Never waits.
    virtual std::int64_t WriteLater(QByteArray bytes) = 0;
    // The queued writes that ended since the last call, in queue order: offset and whether
    // the bytes were stored.
    virtual std::vector<std::pair<std::int64_t, bool>> TakeFinished() = 0;
    // Reads back length stored bytes at offset into out; false on failure.
    virtual bool ReadInto(std::int64_t offset, std::int64_t length, QByteArray& out) const = 0;
    // Forgets everything written and gives the disk back.
    virtual void Reset() = 0;
};
