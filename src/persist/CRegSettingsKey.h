#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class CSettingsFile;

inline constexpr char16_t kSettingsKeyPath[] = u"SOFTWARE\\Brightloom";
inline constexpr char16_t kColourKeyPath[] = u"SOFTWARE\\Brightloom\\REColor";

// One open key of the settings store. The key is "null" (every read absent, every write
// false) when the store cannot be written: no home directory, a directory that cannot be
// made, an unwritable file. UI thread; static construction needs no Qt application object.
class CRegSettingsKey {
public:
    // Opens or creates the key in the current user's settings file. The file is found at
    // the first use, not here, so a key built before main follows the environment main sees.
    explicit CRegSettingsKey(QStringView path);
    CRegSettingsKey(QStringView path, std::shared_ptr<CSettingsFile> store);
    ~CRegSettingsKey();
    CRegSettingsKey(const CRegSettingsKey&) = delete;
    CRegSettingsKey& operator=(const CRegSettingsKey&) = delete;

    // Set by the uninstall command: from then on every write and delete does nothing and
    // returns false.
    inline static std::atomic<bool> SettingsFrozen{false};

    bool IsOpen() const {
        Resolve();
        return m_open;
    }
    const QString& Path() const { return m_path; }

    // The value's data, whatever its type, followed by zero bytes enough to end it as a
    // UTF-16 string; null when the value or the key is absent. The data stays valid until the
    // next read through this object (the typed readers below count as reads).
    const std::uint8_t* Read(QStringView name);
    // The size in bytes of the data the last successful Read returned.
    qsizetype ReadSize() const { return m_size; }

    // The first four bytes as a little-endian integer; missing bytes read as zero.
    std::optional<std::uint32_t> ReadDword(QStringView name);
    // The data as UTF-16 code units, exactly as stored (an odd last byte is dropped).
    std::optional<QString> ReadString(QStringView name);
    std::optional<QByteArray> ReadBinary(QStringView name);

    // Each writes one value at once; true only when the store holds it.
    bool WriteString(QStringView name, QStringView text);
    bool WriteDword(QStringView name, std::uint32_t value);
    bool WriteBinary(QStringView name, const void* bytes, qsizetype count);
    bool WriteBinary(QStringView name, const QByteArray& bytes);
    // False for an empty name or an absent value.
    bool DeleteValue(QStringView name);
    // Deletes the key with all its values and every key below it.
    bool DeleteKey();

private:
    bool CanChange() const;
    // Finds the current user's file once, on the first use of a key built without a store.
    void Resolve() const;

    mutable std::once_flag m_resolved;
    bool m_forCurrentUser = false;
    mutable std::shared_ptr<CSettingsFile> m_store;
    QString m_path;
    mutable bool m_open = false;
    std::vector<std::uint8_t> m_data;
    qsizetype m_size = 0;
};

// Two objects on the settings key (so that the archive's reads keep their own buffer) and
// one on the colour key; defined in app/Globals.cpp.
extern CRegSettingsKey g_mainKey;
extern CRegSettingsKey g_archiveKey;
extern CRegSettingsKey g_colorKey;
