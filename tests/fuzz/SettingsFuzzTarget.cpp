#include "SettingsFuzzTarget.h"

#include "platform/sys/SettingsDocument.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <cstring>

namespace {

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

} // namespace

void FuzzSettingsOnce(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const SettingsDocument doc = SettingsDocument::Parse(bytes);
    const QByteArray once = doc.Format();
    const SettingsDocument back = SettingsDocument::Parse(once);
    // The writer's output is stable and every line of it reads.
    Check(back.Format() == once);
    Check(back.UnreadableLines() == 0);
    int lines = 0;
    for (const SettingSection& section : doc.Sections()) {
        lines += 1 + static_cast<int>(section.Entries.size());
        for (const SettingEntry& entry : section.Entries) {
            const SettingValue* value = back.Find(section.Path, entry.Name);
            Check(value != nullptr && value->Type == entry.Value.Type &&
                  value->Data == entry.Value.Data);
        }
    }
    Check(back.Sections().size() == doc.Sections().size());
    // What a store assumes of a document it has just written.
    Check(back.ParsedLines() == lines);

    // Any text, read as UTF-16 code units, survives quoting exactly.
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    if (!text.isEmpty()) {
        std::memcpy(text.data(), data, static_cast<std::size_t>(text.size()) * 2);
    }
    const std::optional<QString> unquoted =
        UnquoteSettingText(QString::fromUtf8(QuoteSettingText(text)));
    Check(unquoted.has_value() && *unquoted == text);
}
