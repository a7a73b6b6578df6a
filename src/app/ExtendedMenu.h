#pragma once

#include "core/ControlIds.h"
#include "platform/model/MenuTree.h"

struct AppState;
struct ExtendedOptions;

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
