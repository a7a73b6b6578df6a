#pragma once

#include "platform/sys/CSettingsFile.h"

// The lines the settings store says when it refuses a write.
SettingsFileNotices SettingsNoticeTexts();
