/*
 * Builds a new record of the store's notices on each call, converting each UTF-16 constant up to
 * its terminator into a QString.
 */
#include "persist/SettingsNotices.h"

#include "res/Texts.h"

SettingsFileNotices SettingsNoticeTexts() {
    SettingsFileNotices n;
    n.notSettings = QString::fromUtf16(texts::kSettingsNotSettings);
    n.linkNotOwned = QString::fromUtf16(texts::kSettingsLinkNotOwned);
    n.tooLarge = QString::fromUtf16(texts::kSettingsTooLarge);
    n.badCopyKept = QString::fromUtf16(texts::kSettingsBadCopyKept);
    n.badCopyFailed = QString::fromUtf16(texts::kSettingsBadCopyFailed);
    return n;
}
