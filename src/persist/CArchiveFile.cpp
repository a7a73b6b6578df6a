/*
 * Connects the archive format to files on disk: writing encodes all slots and replaces the file's
 * contents, while reading lets the decoder pull records straight from the open file.
 */
#include "persist/CArchiveFile.h"

#include "platform/sys/CReadOnlyFile.h"

namespace {

class CFileArchiveSource final : public IArchiveSource {
public:
    explicit CFileArchiveSource(CReadOnlyFile& file) : m_file(file) {}

    std::size_t Read(char* into, std::size_t count) override {
        const std::int64_t n = m_file.Read(into, count);
        // A negative result counts as no bytes, so the decoder treats a read error like the end of
        // the data.
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    bool Skip(std::uint64_t count) override {
        const auto pos = m_file.Position();
        const auto size = m_file.Size();
        if (!pos || !size) {
            return false;
        }
        // The position is compared first so the subtraction cannot go below zero. Moving to the
        // end makes the following reads come up empty.
        if (*pos > *size || count > *size - *pos) {
            m_file.Seek(*size);
            return false;
        }
        return m_file.SeekForward(count);
    }

private:
    CReadOnlyFile& m_file;
};

} // namespace

ReplaceResult CArchiveFile::Write(const QString& path, const std::vector<ArchiveSlot>& slots) {
    return ReplaceFileContents(path, EncodeArchive(slots));
}

std::optional<std::vector<std::optional<ArchiveSlot>>> CArchiveFile::Read(const QString& path) {
    CReadOnlyFile file;
    if (file.Open(path) != FileOpenResult::Opened || !file.Seek(0)) {
        return std::nullopt;
    }
    CFileArchiveSource source(file);
    return DecodeArchive(source);
}
