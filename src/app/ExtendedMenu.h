#pragma once

#include "platform/model/MenuTree.h"

struct AppState;
struct ExtendedOptions;

namespace ids {
// Commands of the extended-options menu.
inline constexpr int kExtEncodingGbk = 7001;
inline constexpr int kExtEncodingUtf8 = 7002;
inline constexpr int kExtAnsiShow = 7011;
inline constexpr int kExtAnsiRemove = 7012;
inline constexpr int kExtAnsiApply = 7013;
inline constexpr int kExtTimestamps = 7020;
inline constexpr int kExtHexStream = 7021;
inline constexpr int kExtHexLines = 7022;
inline constexpr int kExtLineLf = 7031;
inline constexpr int kExtLineCr = 7032;
inline constexpr int kExtLineCrLf = 7033;
inline constexpr int kExtSaveUtf8 = 7040;
inline constexpr int kExtReconnect = 7041;
inline constexpr int kExtLogRaw = 7051;
inline constexpr int kExtLogText = 7052;
inline constexpr int kExtLogStop = 7053;
inline constexpr int kExtLogFile = 7054; // the running log's file, shown disabled
inline constexpr int kExtDtr = 7061;
inline constexpr int kExtRts = 7062;
inline constexpr int kExtFirst = 7001;
inline constexpr int kExtLast = 7062;
} // namespace ids

// The extended-options popup the context menu ends with: every option with its state
// checked; DTR and RTS greyed while the selected flow control drives them.
MenuItem BuildExtendedMenu(const AppState& state);

// DTR (rts false) or RTS is free for the user under the selected flow control.
bool ModemLineFree(const AppState& state, bool rts);

// What a chosen extended command asks of its controller after ApplyExtendedCommand.
enum class ExtendedEffect {
    None,      // not an extended command, or nothing changed
    Stored,    // an option changed: store it (its value name: ExtendedValueName)
    ModemLine, // DTR or RTS changed: store it and set the line on an open port
    Reconnect, // the reconnect option changed: store it and tell the watch
    LogStart,  // ask for a file, then start the log (raw for kExtLogRaw)
    LogStop,   // stop the log and store that it is off
};

// Changes the option the command names (radio groups select, checks invert); the log and
// the greyed modem lines change nothing here.
ExtendedEffect ApplyExtendedCommand(int id, AppState& state);
