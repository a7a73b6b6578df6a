/*
 * Gives typed access to the values of one key in a settings file that several keys may share.
 * Every read goes through Read, which copies the value into this object's buffer, and the typed
 * readers interpret those bytes. Every change first passes CanChange, which needs an open key and
 * settings that are not frozen. Both paths run Resolve, which fixes the store and the open state
 * once for the object's lifetime.
 */
#include "persist/CRegSettingsKey.h"

#include "persist/SettingsNotices.h"

CRegSettingsKey::CRegSettingsKey(QStringView path)
    : m_forCurrentUser(true), m_path(path.toString()) {}

// m_forCurrentUser stays false here, so Resolve keeps the given store; a null one leaves the key
// closed.
CRegSettingsKey::CRegSettingsKey(QStringView path, std::shared_ptr<CSettingsFile> store)
    : m_store(std::move(store)), m_path(path.toString()) {
    Resolve();
}

CRegSettingsKey::~CRegSettingsKey() = default;

void CRegSettingsKey::Resolve() const {
    std::call_once(m_resolved, [this] {
        if (m_forCurrentUser) {
            m_store = CSettingsFile::ForCurrentUser(SettingsNoticeTexts());
        }
        // Keys exist implicitly in the file; "creating" one only needs a writable store, so
        // nothing is written before the first change.
        m_open = m_store && SettingsDocument::IsValidKeyPath(m_path) && m_store->CanWrite();
    });
}

const std::uint8_t* CRegSettingsKey::Read(QStringView name) {
    m_data.clear();
    m_size = 0;
    if (!IsOpen()) {
        return nullptr;
    }
    std::optional<SettingValue> value = m_store->Read(m_path, name);
    if (!value) {
        return nullptr;
    }
    m_size = value->Data.size();
    // Round up to whole UTF-16 units, then one zero unit.
    m_data.assign(static_cast<std::size_t>((m_size + 1) / 2 * 2 + 2), 0);
    // The data goes over zeros already in place: 3 bytes get a buffer of 6, 4 bytes also 6, and an
    // empty value 2, so it still returns a non-null pointer.
    std::copy(value->Data.cbegin(), value->Data.cend(), m_data.begin());
    return m_data.data();
}

std::optional<std::uint32_t> CRegSettingsKey::ReadDword(QStringView name) {
    const std::uint8_t* data = Read(name);
    if (data == nullptr) {
        return std::nullopt;
    }
    std::uint32_t v = 0;
    // Bytes 01 02 give 0x0201; an empty value gives 0, unlike an absent one, which gives nothing.
    for (qsizetype i = 0; i < 4 && i < m_size; ++i) {
        v |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    }
    return v;
}

std::optional<QString> CRegSettingsKey::ReadString(QStringView name) {
    const std::uint8_t* data = Read(name);
    if (data == nullptr) {
        return std::nullopt;
    }
    // fromRawData borrows m_data without copying, so no other Read may come before Text has run.
    SettingValue value{SettingType::String,
                       QByteArray::fromRawData(reinterpret_cast<const char*>(data), m_size)};
    return value.Text();
}

std::optional<QByteArray> CRegSettingsKey::ReadBinary(QStringView name) {
    const std::uint8_t* data = Read(name);
    if (data == nullptr) {
        return std::nullopt;
    }
    // This constructor copies the bytes, so the result outlives the next read.
    return QByteArray(reinterpret_cast<const char*>(data), m_size);
}

bool CRegSettingsKey::CanChange() const {
    return IsOpen() && !SettingsFrozen;
}

bool CRegSettingsKey::WriteString(QStringView name, QStringView text) {
    return CanChange() && m_store->Write(m_path, name, SettingValue::FromString(text));
}

bool CRegSettingsKey::WriteDword(QStringView name, std::uint32_t value) {
    return CanChange() && m_store->Write(m_path, name, SettingValue::FromDword(value));
}

bool CRegSettingsKey::WriteBinary(QStringView name, const void* bytes, qsizetype count) {
    // QByteArray takes a negative count to mean a zero-terminated string, so it must be refused
    // here. Null with a count of 0 is allowed and writes an empty value.
    if (count < 0 || (bytes == nullptr && count > 0)) {
        return false;
    }
    return WriteBinary(name, QByteArray(static_cast<const char*>(bytes), count));
}

bool CRegSettingsKey::WriteBinary(QStringView name, const QByteArray& bytes) {
    return CanChange() && m_store->Write(m_path, name, SettingValue::FromBytes(bytes));
}

bool CRegSettingsKey::DeleteValue(QStringView name) {
    return !name.isEmpty() && CanChange() && m_store->DeleteValue(m_path, name);
}

bool CRegSettingsKey::DeleteKey() {
    return CanChange() && m_store->DeleteKey(m_path);
}
