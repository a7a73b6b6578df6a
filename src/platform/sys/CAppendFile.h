#pragma once

#include <QString>
#include <cstddef>

// A regular file opened to append to, created (mode 0600: serial traffic may carry
// passwords) when missing. A FIFO, device, socket or directory is refused before anything is
// written, and so is a link to a file (or into a directory) of another user, as the settings
// store refuses one. One object belongs to one thread at a time.
class CAppendFile {
public:
    // Open's results besides errno values.
    static constexpr int kNotRegularFile = -2; // a FIFO, device, socket or directory
    static constexpr int kLinkNotOurs = -3;    // a link to another user's file

    CAppendFile() = default;
    ~CAppendFile();
    CAppendFile(const CAppendFile&) = delete;
    CAppendFile& operator=(const CAppendFile&) = delete;

    // Closes first. 0 on success, kNotRegularFile, kLinkNotOurs, else the errno of the
    // failure (ENOENT for an empty path, ELOOP for a link loop).
    int Open(const QString& path);
    // Writes every byte at the file's end, retrying interrupted and short writes. 0 on
    // success, else the errno (EBADF when closed).
    int Write(const char* bytes, std::size_t count);
    // Forces the written bytes to the disk. 0 or the errno.
    int Sync();
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
