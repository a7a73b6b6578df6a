#pragma once

#include "core/CommandMap.h"
#include "core/ExtendedOptions.h"
#include "res/Text.h"

#include <span>
#include <type_traits>

struct AppState;

// The option table: one row per extended option. The menu, the settings load and save, the
// command routing and the command handler all read these rows, so an option is its field in
// ExtendedOptions, its row, and the code that acts on its value.

// How an option's value is held, stored and chosen.
enum class OptionKind {
    Check,  // 0 or 1; one command inverts it; stored as 0/1, any nonzero low byte reads as on
    Choice, // one of the row's choices; one command per choice (id, id + 1, ...); a stored
            // value that is not one of them reads as the default
    Number, // an integer in [min, max]; one command, whose owner asks for the value; a stored
            // value out of range reads as the default
    Editor, // a list its owner edits and stores as one string under the row's name; one
            // command opens the editor; the field is on while the list holds anything (the
            // item shows it checked) and is not stored itself
};

// The section of the extended menu the row's item stands in; sections follow in this order,
// a separator between them. The continuous log's popup ends the General section.
enum class OptionGroup { General, ModemLines };

// What a chosen extended command asks of its controller after ApplyExtendedCommand.
enum class ExtendedEffect {
    None,       // not an extended command, or nothing changed
    Stored,     // an option changed: store it (SaveExtendedCommand)
    ModemLine,  // DTR or RTS changed: store it and set the line on an open port
    Reconnect,  // the reconnect option changed: store it and tell the watch
    LogStart,   // ask for a file, then start the log (raw for kExtLogRaw)
    LogStop,    // stop the log and store that it is off
    StatusLine, // a status-line option changed: store it and show the status line again
    AskNumber,  // a Number row's command: ask for the value, then SetOptionValue and store
    EditList,   // an Editor row's command: the owner edits, stores and applies its list
    Language,   // the interface language changed: store it, switch and label the window anew
};

// A choice: the value it stands for (an enum's value, or a number) and its menu text.
struct OptionChoice {
    int value;
    texts::Text label;
};

// Reads and writes one field of ExtendedOptions as an int, whatever its type.
struct OptionAccess {
    int (*get)(const ExtendedOptions&);
    void (*set)(ExtendedOptions&, int);
};

template <auto Member> constexpr OptionAccess FieldOf() {
    return {[](const ExtendedOptions& x) { return static_cast<int>((x.*Member).load()); },
            [](ExtendedOptions& x, int v) {
                using Value = decltype((x.*Member).load());
                if constexpr (std::is_same_v<Value, bool>) {
                    (x.*Member).store(v != 0);
                } else {
                    (x.*Member).store(static_cast<Value>(v));
                }
            }};
}

struct OptionRow {
    int id; // the command; a Choice's choices take id, id + 1, ... in order
    OptionAccess field;
    const char16_t* name; // the stored value's name (a dword in the settings key)
    OptionKind kind;
    int defaultValue;                      // the program's plain behaviour
    std::span<const OptionChoice> choices; // Choice
    int min;                               // Number
    int max;                               // Number
    texts::Text label;                     // the item's text; a Choice's popup; a Number's
                                           // text takes the value as %1
    OptionGroup group;
    CommandOwner owner;    // the controller whose RunCommand gets ExtendedOption
    ExtendedEffect effect; // what a change asks of it
    // Whether the option can be changed now: greyed in the menu and its command refused while
    // false. Null is always.
    bool (*available)(const AppState&) = nullptr;
};

// Every row, in menu order.
std::span<const OptionRow> OptionRows();

// The row whose command (or one of whose choices) id is; null for none.
const OptionRow* FindOptionRow(int id);

// The row's value in the options.
int OptionValue(const OptionRow& row, const ExtendedOptions& options);
// Sets the row's value when it is one the row allows (a choice's value, a number in range, 0
// or 1 for a check); false and nothing changed otherwise.
bool SetOptionValue(const OptionRow& row, ExtendedOptions& options, int value);

// DTR (rts false) or RTS is free for the user under the selected flow control.
bool ModemLineFree(const AppState& state, bool rts);

// Changes the option the command names (choices select, checks invert); the log, a Number,
// an Editor and an option that is not available change nothing here.
ExtendedEffect ApplyExtendedCommand(int id, AppState& state);
