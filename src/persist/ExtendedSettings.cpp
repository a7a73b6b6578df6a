/*
 * Ties each command of the extended menu to the option it changes and stores that option through
 * SaveField, which finds the row by the member it is given. Commands of one group share a field,
 * so state must already hold the new choice before the call.
 */
#include "persist/ExtendedSettings.h"

#include "core/ControlIds.h"
#include "core/ExtendedOptions.h"

namespace {

using X = ExtendedOptions;

} // namespace

void SettleExtendedSettings(AppState& state) {
    // Only state changes here; the stored flag keeps its value until the log is saved again.
    if (state.Extended.LogPath().isEmpty()) {
        state.Extended.LogOn = false;
    }
}

bool SaveExtendedLog(const AppState& state, SettingsKeys keys) {
    // The path's result is kept and tested last, so the flag is written even when the path was
    // refused.
    const bool path = SaveField(OutsideState::LogPath, state, keys);
    return SaveField(&X::LogOn, state, keys) && path;
}

bool SaveExtendedCommand(int id, const AppState& state, SettingsKeys keys) {
    switch (id) {
    case ids::kExtEncodingGbk:
    case ids::kExtEncodingUtf8:
        return SaveField(&X::Encoding, state, keys);
    case ids::kExtAnsiShow:
    case ids::kExtAnsiRemove:
    case ids::kExtAnsiApply:
        return SaveField(&X::Ansi, state, keys);
    case ids::kExtHexStream:
    case ids::kExtHexLines:
        return SaveField(&X::HexLayout, state, keys);
    case ids::kExtLineLf:
    case ids::kExtLineCr:
    case ids::kExtLineCrLf:
        return SaveField(&X::SendLineEnding, state, keys);
    case ids::kExtTimestamps:
        return SaveField(&X::Timestamps, state, keys);
    case ids::kExtSaveUtf8:
        return SaveField(&X::SaveTextUtf8, state, keys);
    case ids::kExtReconnect:
        return SaveField(&X::Reconnect, state, keys);
    case ids::kExtDtr:
        return SaveField(&X::DtrOn, state, keys);
    case ids::kExtRts:
        return SaveField(&X::RtsOn, state, keys);
    case ids::kExtLogRaw:
    case ids::kExtLogText:
    case ids::kExtLogStop:
        return SaveExtendedLog(state, keys);
    default:
        return false;
    }
}
