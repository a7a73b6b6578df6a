#include "persist/ExtendedSettings.h"

#include "core/ControlIds.h"
#include "core/ExtendedOptions.h"

namespace {

using X = ExtendedOptions;

constexpr ExtendedSettingRow kRows[] = {
    {u"RecvSendEncoding", &X::Encoding, nullptr, 2},
    {u"AnsiEscapeMode", &X::Ansi, nullptr, 3},
    {u"RecvTimestamps", nullptr, &X::Timestamps, 0},
    {u"HexViewLayout", &X::HexLayout, nullptr, 2},
    {u"TextSendLineEnding", &X::SendLineEnding, nullptr, 3},
    {u"SaveTextUtf8", nullptr, &X::SaveTextUtf8, 0},
    {u"ReconnectAfterReplug", nullptr, &X::Reconnect, 0},
    {u"ModemDtrOn", nullptr, &X::DtrOn, 0},
    {u"ModemRtsOn", nullptr, &X::RtsOn, 0},
    {u"RecvLogOn", nullptr, &X::LogOn, 0},
};

bool WriteRow(const ExtendedSettingRow& row, const X& options, SettingsKeys keys) {
    const std::uint32_t value = row.choice != nullptr
                                    ? static_cast<std::uint32_t>((options.*row.choice).load())
                                    : ((options.*row.flag).load() ? 1u : 0u);
    return keys.Main.WriteDword(row.name, value);
}

} // namespace

std::span<const ExtendedSettingRow> ExtendedSettingRows() {
    return kRows;
}

void LoadExtendedSettings(ExtendedOptions& options, SettingsKeys keys) {
    for (const ExtendedSettingRow& row : kRows) {
        const std::optional<std::uint32_t> v = keys.Main.ReadDword(row.name);
        if (!v) {
            continue;
        }
        if (row.choice != nullptr) {
            if (*v < static_cast<std::uint32_t>(row.choiceCount)) {
                options.*row.choice = static_cast<int>(*v);
            }
        } else {
            // Flags by their lowest byte, as the program's own flags.
            options.*row.flag = (*v & 0xFF) != 0;
        }
    }
    if (const std::optional<QString> path = keys.Main.ReadString(kLogFileValueName)) {
        options.SetLogPath(*path);
    }
    if (options.LogPath().isEmpty()) {
        options.LogOn = false;
    }
}

bool SaveExtendedSetting(const ExtendedOptions& options, std::atomic<int> ExtendedOptions::*choice,
                         SettingsKeys keys) {
    for (const ExtendedSettingRow& row : kRows) {
        if (row.choice == choice) {
            return WriteRow(row, options, keys);
        }
    }
    return false;
}

bool SaveExtendedSetting(const ExtendedOptions& options, std::atomic<bool> ExtendedOptions::*flag,
                         SettingsKeys keys) {
    for (const ExtendedSettingRow& row : kRows) {
        if (row.flag == flag) {
            return WriteRow(row, options, keys);
        }
    }
    return false;
}

bool SaveExtendedLog(const ExtendedOptions& options, SettingsKeys keys) {
    const bool path = keys.Main.WriteString(kLogFileValueName, options.LogPath());
    return SaveExtendedSetting(options, &X::LogOn, keys) && path;
}

bool SaveExtendedCommand(int id, const ExtendedOptions& options, SettingsKeys keys) {
    switch (id) {
    case ids::kExtEncodingGbk:
    case ids::kExtEncodingUtf8:
        return SaveExtendedSetting(options, &X::Encoding, keys);
    case ids::kExtAnsiShow:
    case ids::kExtAnsiRemove:
    case ids::kExtAnsiApply:
        return SaveExtendedSetting(options, &X::Ansi, keys);
    case ids::kExtHexStream:
    case ids::kExtHexLines:
        return SaveExtendedSetting(options, &X::HexLayout, keys);
    case ids::kExtLineLf:
    case ids::kExtLineCr:
    case ids::kExtLineCrLf:
        return SaveExtendedSetting(options, &X::SendLineEnding, keys);
    case ids::kExtTimestamps:
        return SaveExtendedSetting(options, &X::Timestamps, keys);
    case ids::kExtSaveUtf8:
        return SaveExtendedSetting(options, &X::SaveTextUtf8, keys);
    case ids::kExtReconnect:
        return SaveExtendedSetting(options, &X::Reconnect, keys);
    case ids::kExtDtr:
        return SaveExtendedSetting(options, &X::DtrOn, keys);
    case ids::kExtRts:
        return SaveExtendedSetting(options, &X::RtsOn, keys);
    case ids::kExtLogRaw:
    case ids::kExtLogText:
    case ids::kExtLogStop:
        return SaveExtendedLog(options, keys);
    default:
        return false;
    }
}
