#pragma once

#include "persist/SettingsTable.h"

#include <QStringView>
#include <span>

struct ExtendedOptions;

// The stored values of the extended options, one row each, under names of their own in the
// settings key (the program's other values are untouched). Choices and flags are DWORDs,
// the log's file a string. An absent value keeps the default, which is the plain behaviour;
// a stored choice out of its range reads as the default too.
struct ExtendedSettingRow {
    const char16_t* name;
    std::atomic<int> ExtendedOptions::*choice; // or nullptr
    std::atomic<bool> ExtendedOptions::*flag;  // or nullptr
    int choiceCount;                           // valid choices 0..choiceCount-1
};
std::span<const ExtendedSettingRow> ExtendedSettingRows();
inline constexpr char16_t kLogFileValueName[] = u"RecvLogFile";

// Reads every row (and the log's file) into the options.
void LoadExtendedSettings(ExtendedOptions& options, SettingsKeys keys = GlobalSettingsKeys());
// Stores the row of the command's option from the options (the log's file with the log
// flag); false when the store refused or no row matches.
bool SaveExtendedSetting(const ExtendedOptions& options, std::atomic<int> ExtendedOptions::*choice,
                         SettingsKeys keys = GlobalSettingsKeys());
bool SaveExtendedSetting(const ExtendedOptions& options, std::atomic<bool> ExtendedOptions::*flag,
                         SettingsKeys keys = GlobalSettingsKeys());
// Stores the log's file and whether it runs.
bool SaveExtendedLog(const ExtendedOptions& options, SettingsKeys keys = GlobalSettingsKeys());
// Stores the one option a command of the extended menu changed; false when none.
bool SaveExtendedCommand(int id, const ExtendedOptions& options,
                         SettingsKeys keys = GlobalSettingsKeys());
