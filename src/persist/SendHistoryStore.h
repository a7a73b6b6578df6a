#pragma once

#include "persist/SettingsTable.h"

#include <QStringList>

// The send history, stored as one string value ("SendHistory") of the settings key. A stored
// value of any content loads as a list CSendHistory::Restore can take.
QStringList LoadSendHistory(SettingsKeys keys = GlobalSettingsKeys());
bool SaveSendHistory(const QStringList& texts, SettingsKeys keys = GlobalSettingsKeys());
