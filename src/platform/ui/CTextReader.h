#pragma once

#include "platform/ui/CSpillFile.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// A piece of a store's text: Latin-1 bytes or UTF-16, never both; paragraph breaks as CR.
struct TextPiece {
    qsizetype start = 0; // store position of its first character
    QLatin1StringView narrow;
    QStringView wide;
    bool IsNarrow() const { return wide.isNull(); }
    qsizetype Size() const { return IsNarrow() ? narrow.size() : wide.size(); }
};

// A range of a CTextStore as it was when the store made the reader (CTextStore::Read), walked
// once, piece by piece, in order. It shares the resident chunks it covers (copy on write: the
// store goes on changing without touching them) and lets each go once it has been walked;
// a spilled chunk is read through a window of at most kWindowChars characters from the
// scratch file and never becomes resident again. May be moved to and walked on any thread;
// the store may be used, changed and cleared meanwhile.
class CTextReader {
public:
    static constexpr qsizetype kWindowChars = 64 * 1024;

    CTextReader() = default;
    CTextReader(CTextReader&&) noexcept = default;
    CTextReader& operator=(CTextReader&&) noexcept = default;

    qsizetype From() const { return m_from; }
    qsizetype To() const { return m_to; }
    qsizetype Length() const { return m_to - m_from; }

    // The next piece, valid until the next call; nothing at the end or after a failure.
    std::optional<TextPiece> Next();
    // True when a spilled piece could not be read back (the walk then ended early).
    bool Failed() const { return m_failed; }
    // Characters walked so far.
    qsizetype Done() const { return m_done; }
    // A reader of the same range for a walk of its own, asked before this one is walked (a
    // walk lets go of what it has passed). Cheap: the chunks are shared.
    CTextReader Again() const;

private:
    friend class CTextStore;

    struct Part {
        qsizetype start = 0;  // store position of the part's first character
        qsizetype length = 0; // characters of the part
        qsizetype offset = 0; // of its first character within its chunk
        bool wide = false;
        QByteArray narrow;             // resident Latin-1 chunk (shared)
        QString wideText;              // resident UTF-16 chunk (shared)
        std::int64_t spillOffset = -1; // spilled: where its chunk lies in the scratch file
    };

    qsizetype m_from = 0;
    qsizetype m_to = 0;
    std::vector<Part> m_parts;
    std::shared_ptr<const CSpillFile> m_spill;
    std::size_t m_part = 0;
    qsizetype m_inPart = 0; // characters of the current part already given
    qsizetype m_done = 0;
    bool m_failed = false;
    QByteArray m_window;
};
