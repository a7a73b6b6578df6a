#pragma once

#include "persist/SettingsTable.h"

#include <QString>
#include <QStringList>

// The network ports the user added (扩展功能 → 网络串口…), stored as one string value
// ("RemotePorts") of the settings key: the addresses one per line, in the user's order.

inline constexpr int kMaxRemotePorts = 64;

// The stored addresses that parse, in canonical form, without repeats, at most
// kMaxRemotePorts; empty when none is stored.
QStringList LoadRemotePorts(SettingsKeys keys = GlobalSettingsKeys());
bool SaveRemotePorts(const QStringList& addresses, SettingsKeys keys = GlobalSettingsKeys());

// Lines as typed: the addresses that parse (canonical, no repeats, at most kMaxRemotePorts)
// and the lines that do not.
struct RemotePortLines {
    QStringList addresses;
    QStringList refused;
};
RemotePortLines ParseRemotePortLines(const QStringList& lines);
