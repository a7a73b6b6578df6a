/*
 * Moves the extended options between the settings key and state.Extended, with each row of the
 * option table deciding the name and how the dword is read. Loading passes a stored dword through
 * StoredValue before SetOptionValue takes it, and saving writes what OptionValue returns. The
 * log's path and switch go through SaveField instead.
 */
#include "persist/ExtendedSettings.h"

#include "core/ControlIds.h"
#include "core/ExtendedOptions.h"
#include "core/OptionTable.h"

#include <limits>
#include <optional>

namespace {

// The stored dword as the row's kind reads it: a check by its low byte, a choice or number
// only when the row allows it.
std::optional<int> StoredValue(const OptionRow& row, std::uint32_t stored) {
    if (row.kind == OptionKind::Check) {
        // 0x100 reads as off and 0x102 as on, since the upper bytes are ignored.
        return (stored & 0xFF) != 0 ? 1 : 0;
    }
    // Anything above 2147483647 has no int of the same value, so 0xFFFFFFFF is refused and not
    // read as -1.
    if (stored > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return static_cast<int>(stored);
}

} // namespace

void LoadExtendedOptions(AppState& state, SettingsKeys keys) {
    for (const OptionRow& row : OptionRows()) {
        if (row.kind == OptionKind::Editor) {
            continue; // its owner loads the list
        }
        const std::optional<std::uint32_t> stored = keys.Main.ReadDword(row.name);
        if (!stored) {
            continue;
        }
        if (const std::optional<int> value = StoredValue(row, *stored)) {
            SetOptionValue(row, state.Extended, *value);
        }
    }
}

void SettleExtendedSettings(AppState& state) {
    if (state.Extended.LogPath().isEmpty()) {
        state.Extended.LogOn = false;
    }
}

bool SaveOptionRow(const OptionRow& row, const AppState& state, SettingsKeys keys) {
    if (row.kind == OptionKind::Editor) {
        return true; // its owner stores the list
    }
    return keys.Main.WriteDword(row.name,
                                static_cast<std::uint32_t>(OptionValue(row, state.Extended)));
}

bool SaveExtendedLog(const AppState& state, SettingsKeys keys) {
    // The path's result is held back so that the switch is still written after the path failed.
    const bool path = SaveField(OutsideState::LogPath, state, keys);
    return SaveField(&ExtendedOptions::LogOn, state, keys) && path;
}

bool SaveExtendedCommand(int id, const AppState& state, SettingsKeys keys) {
    switch (id) {
    case ids::kExtLogRaw:
    case ids::kExtLogText:
    case ids::kExtLogStop:
        return SaveExtendedLog(state, keys);
    default:
        break;
    }
    const OptionRow* row = FindOptionRow(id);
    return row && SaveOptionRow(*row, state, keys);
}
