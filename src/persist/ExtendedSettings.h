#pragma once

#include "persist/SettingsTable.h"

struct OptionRow;

// The extended options are stored by the rows of the option table (core/OptionTable), each
// a dword under its row's name in the settings key, written the moment it changes.

// Reads every row of the option table into state by its kind's rule (OptionKind); an absent
// or refused value leaves the field as it is. LoadSettings calls it.
void LoadExtendedOptions(AppState& state, SettingsKeys keys = GlobalSettingsKeys());
// A stored log without a file stays off. Runs after LoadSettings.
void SettleExtendedSettings(AppState& state);
// Stores the row's value from state.
bool SaveOptionRow(const OptionRow& row, const AppState& state,
                   SettingsKeys keys = GlobalSettingsKeys());
// Stores the option the command changed from state (the log's commands: SaveExtendedLog);
// false when the command has none or the store refused.
bool SaveExtendedCommand(int id, const AppState& state, SettingsKeys keys = GlobalSettingsKeys());
// Stores the log's file and whether it runs.
bool SaveExtendedLog(const AppState& state, SettingsKeys keys = GlobalSettingsKeys());
