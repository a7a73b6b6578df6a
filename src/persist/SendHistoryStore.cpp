/*
 * Keeps the send history as one string: JoinSendHistory packs the texts for saving,
 * SplitSendHistory unpacks them on loading, and an absent value gives an empty list.
 */
#include "persist/SendHistoryStore.h"

#include "core/SendHistory.h"
#include "persist/CRegSettingsKey.h"

namespace {

constexpr char16_t kValueName[] = u"SendHistory";

} // namespace

QStringList LoadSendHistory(SettingsKeys keys) {
    const std::optional<QString> stored = keys.Main.ReadString(QStringView(kValueName));
    return stored ? SplitSendHistory(*stored) : QStringList();
}

bool SaveSendHistory(const QStringList& texts, SettingsKeys keys) {
    return keys.Main.WriteString(QStringView(kValueName), JoinSendHistory(texts));
}
