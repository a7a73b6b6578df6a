#pragma once

#include "persist/SettingsTable.h"

// The extended options are rows of the settings table (LoadSettings reads them with the
// rest); these store the one a command of the extended menu changed.

// A stored log without a file stays off. Runs after LoadSettings.
void SettleExtendedSettings(AppState& state);
// Stores the option the command changed from state; false when the command has none or the
// store refused.
bool SaveExtendedCommand(int id, const AppState& state, SettingsKeys keys = GlobalSettingsKeys());
// Stores the log's file and whether it runs.
bool SaveExtendedLog(const AppState& state, SettingsKeys keys = GlobalSettingsKeys());
