#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

// The three kinds of stored value.
enum class SettingType : std::uint8_t { String, Dword, Binary };

// One stored value with its data as the registry holds it: a string is its UTF-16LE code
// units (no terminator), a DWORD its four little-endian bytes, a byte block its bytes.
struct SettingValue {
    SettingType Type = SettingType::Binary;
    QByteArray Data;

    static SettingValue FromString(QStringView text);
    static SettingValue FromDword(std::uint32_t value);
    static SettingValue FromBytes(QByteArray bytes);
    // The data as UTF-16LE code units (an odd last byte is dropped).
    QString Text() const;
};

struct SettingEntry {
    QString Name;
    SettingValue Value;
};

struct SettingSection {
    QString Path; // "SOFTWARE\Brightloom\REColor"
    std::vector<SettingEntry> Entries;
};

// The parsed text of a settings file. Key paths and value names compare without regard to
// case, as registry names do. Lines that cannot be read are skipped and only counted.
class SettingsDocument {
public:
    // Parses UTF-8 text (UTF-16 with a byte-order mark is accepted too). Never fails: what
    // cannot be read is absent. A later duplicate of a value replaces the earlier one.
    static SettingsDocument Parse(const QByteArray& bytes);
    // The document as UTF-8 text, every line terminated by LF.
    QByteArray Format() const;

    const SettingValue* Find(QStringView key, QStringView name) const;
    void Set(QStringView key, QStringView name, SettingValue value);
    // True when the value was there.
    bool Remove(QStringView key, QStringView name);
    // Removes the key and every key below it; true when anything was there.
    bool RemoveKey(QStringView key);

    const std::vector<SettingSection>& Sections() const { return m_sections; }
    int UnreadableLines() const { return m_unreadableLines; }
    // Section headers and value lines that read as such (comments and blank lines do not
    // count): none in a non-empty file means it is no settings file at all.
    int ParsedLines() const { return m_parsedLines; }
    // The counts as a parse of Format() gives them: every line reads.
    void AssumeFormatted();

    // A key path is one or more non-empty names joined by backslashes, without control
    // characters, surrogates or brackets (section headers are written unescaped).
    static bool IsValidKeyPath(QStringView key);

private:
    qsizetype FindSectionIndex(QStringView key) const;
    qsizetype SectionIndexFor(QStringView key);
    void SetIn(qsizetype section, QStringView name, SettingValue value);
    void Reindex();

    std::vector<SettingSection> m_sections;
    // Case-folded names to positions, so that even a huge file parses in linear time.
    QHash<QString, qsizetype> m_sectionIndex;
    std::vector<QHash<QString, qsizetype>> m_entryIndex;
    int m_unreadableLines = 0;
    int m_parsedLines = 0;
};

// The quoted form of a text as the file writes it, and its reverse (nullopt when the text
// is not a well-formed quoted string). Exposed for tests.
QByteArray QuoteSettingText(QStringView text);
std::optional<QString> UnquoteSettingText(QStringView quoted);
