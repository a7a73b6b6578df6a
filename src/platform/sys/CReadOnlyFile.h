#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

// A regular file opened for reading. Opening never blocks and never takes anything but a
// regular file: a FIFO, a device, a socket or a directory is refused before a byte is read
// (the path is opened non-blocking and checked with fstat on the descriptor, so a file
// swapped after a check cannot slip through). Symlinks are followed. Any thread; one object
// belongs to one thread at a time.
enum class FileOpenResult {
    Opened,
    Failed,     // missing, unreadable or an empty path
    NotRegular, // exists but is a directory, FIFO, device or socket; nothing was read
};

class CReadOnlyFile {
public:
    CReadOnlyFile() = default;
    ~CReadOnlyFile();
    CReadOnlyFile(const CReadOnlyFile&) = delete;
    CReadOnlyFile& operator=(const CReadOnlyFile&) = delete;

    // Closes first. Only a regular file is opened.
    FileOpenResult Open(const QString& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Size as fstat reports it now; nothing when closed or on failure.
    std::optional<std::uint64_t> Size() const;
    // Reads up to count bytes at the current position; retries interrupted and short reads.
    // Returns the bytes read: fewer only at the end of the file; -1 on an error or closed.
    std::int64_t Read(char* into, std::size_t count);
    // Moves to an absolute position; false on failure or closed.
    bool Seek(std::uint64_t position);
    // Moves forward; false on failure.
    bool SeekForward(std::uint64_t count);
    std::optional<std::uint64_t> Position() const;

private:
    int m_fd = -1;
};

// The file name bytes of a path for the system calls.
QByteArray NativePath(const QString& path);
