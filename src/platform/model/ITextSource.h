#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <optional>

// A range of a box's text as it was when the box handed it out, read once, piece by piece,
// on any thread, while the box goes on. Paragraph breaks are single CRs.
class ITextSource {
public:
    virtual ~ITextSource() = default;
    // Characters of the range.
    virtual std::int64_t Length() const = 0;
    // The next piece, valid until the next call; empty at the end or after a failure.
    virtual QStringView Next() = 0;
    // True when part of the range could not be read (the walk ended early).
    virtual bool Failed() const = 0;
    // A source over the same text for a walk of its own, asked before this one is walked;
    // nothing when this source cannot make one.
    virtual std::unique_ptr<ITextSource> Copy() const { return nullptr; }
};

// A source over a text held whole: for boxes that keep their text as one string.
class CStringTextSource : public ITextSource {
public:
    explicit CStringTextSource(QString text) : m_text(std::move(text)) {}
    std::int64_t Length() const override { return m_text.size(); }
    QStringView Next() override {
        if (m_given) {
            return {};
        }
        m_given = true;
        return m_text;
    }
    bool Failed() const override { return false; }
    std::unique_ptr<ITextSource> Copy() const override {
        return m_given ? nullptr : std::make_unique<CStringTextSource>(m_text);
    }

private:
    QString m_text;
    bool m_given = false;
};

// The most characters a copy puts on the clipboard: 256 MB as the clipboard holds them
// (UTF-16). A larger copy is refused (the save writes any size).
inline constexpr std::int64_t kClipboardCopyLimit = std::int64_t{128} << 20;

// The source's text in one string for the clipboard; nothing when it is longer than limit or
// could not be read whole.
std::optional<QString> ReadTextForCopy(ITextSource& source,
                                       std::int64_t limit = kClipboardCopyLimit);
