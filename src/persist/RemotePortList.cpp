/*
 * Keeps the user's network ports as one newline-separated string and turns text lines into
 * canonical addresses. Loading runs the same parser as typed input, but drops the refused lines.
 */
#include "persist/RemotePortList.h"

#include "persist/CRegSettingsKey.h"
#include "platform/sys/RemotePortUrl.h"

namespace {

constexpr char16_t kValueName[] = u"RemotePorts";

} // namespace

RemotePortLines ParseRemotePortLines(const QStringList& lines) {
    RemotePortLines out;
    for (const QString& line : lines) {
        const std::optional<RemotePortUrl> url = ParseRemotePortUrl(line.trimmed());
        if (!url) {
            // The refused line is kept as it came, untrimmed.
            out.refused << line;
            continue;
        }
        const QString text = url->Text();
        // Repeats are found on the canonical text; a repeat or an address past the limit lands in
        // neither list.
        if (!out.addresses.contains(text) && out.addresses.size() < kMaxRemotePorts) {
            out.addresses << text;
        }
    }
    return out;
}

QStringList LoadRemotePorts(SettingsKeys keys) {
    const std::optional<QString> stored = keys.Main.ReadString(QStringView(kValueName));
    if (!stored) {
        return {};
    }
    return ParseRemotePortLines(stored->split(QLatin1Char('\n'), Qt::SkipEmptyParts)).addresses;
}

bool SaveRemotePorts(const QStringList& addresses, SettingsKeys keys) {
    return keys.Main.WriteString(QStringView(kValueName), addresses.join(QLatin1Char('\n')));
}
