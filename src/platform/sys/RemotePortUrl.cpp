/*
 * Turns the text of a remote port into its kind, host and port number, and back again.
 * IsRemotePortName looks at the prefix alone, so it accepts text that ParseRemotePortUrl may still
 * refuse. Parsing matches the prefix, splits host from port, then checks the host's characters and
 * the port's range before it returns a result.
 */
#include "platform/sys/RemotePortUrl.h"

namespace {

struct Scheme {
    const char* prefix;
    RemotePortUrl::Kind kind;
};

constexpr Scheme kSchemes[] = {
    {"rfc2217://", RemotePortUrl::Kind::Rfc2217},
    {"tcp://", RemotePortUrl::Kind::Tcp},
    {"tcp-listen://", RemotePortUrl::Kind::TcpListen},
};

// The colon is for bracketed IPv6 addresses, the percent sign for their zone, as in fe80::1%eth0.
bool HostCharOk(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') ||
           c == QLatin1Char('_') || c == QLatin1Char(':') || c == QLatin1Char('%');
}

} // namespace

bool IsRemotePortName(const QString& text) {
    for (const Scheme& scheme : kSchemes) {
        if (text.startsWith(QLatin1String(scheme.prefix), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

std::optional<RemotePortUrl> ParseRemotePortUrl(const QString& text) {
    RemotePortUrl url;
    QString rest;
    bool matched = false;
    for (const Scheme& scheme : kSchemes) {
        const QLatin1String prefix(scheme.prefix);
        if (text.startsWith(prefix, Qt::CaseInsensitive)) {
            url.kind = scheme.kind;
            rest = text.mid(prefix.size());
            matched = true;
            break;
        }
    }
    if (!matched) {
        return std::nullopt;
    }
    QString host;
    QString port;
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        if (close < 0 || rest.mid(close + 1, 1) != QLatin1String(":")) {
            return std::nullopt;
        }
        // For "[::1]:23" close is 4, which gives the host "::1" and the port "23".
        host = rest.mid(1, close - 1);
        port = rest.mid(close + 2);
        if (host.isEmpty()) {
            return std::nullopt;
        }
    } else {
        const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
        if (colon < 0) {
            return std::nullopt;
        }
        host = rest.left(colon);
        port = rest.mid(colon + 1);
        if (host.contains(QLatin1Char(':'))) {
            return std::nullopt; // an IPv6 address needs its brackets
        }
    }
    for (QChar c : host) {
        if (!HostCharOk(c)) {
            return std::nullopt;
        }
    }
    if (host.isEmpty() && url.kind != RemotePortUrl::Kind::TcpListen) {
        return std::nullopt;
    }
    // Five digits reach 99999 at most, so the sum below cannot overflow an int.
    if (port.isEmpty() || port.size() > 5) {
        return std::nullopt;
    }
    int number = 0;
    for (QChar c : port) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        number = number * 10 + (c.unicode() - '0');
    }
    if (number < 1 || number > 65535) {
        return std::nullopt;
    }
    url.host = host;
    url.port = static_cast<std::uint16_t>(number);
    return url;
}

QString RemotePortUrl::Text() const {
    QString scheme;
    switch (kind) {
    case Kind::Rfc2217:
        scheme = QStringLiteral("rfc2217://");
        break;
    case Kind::Tcp:
        scheme = QStringLiteral("tcp://");
        break;
    case Kind::TcpListen:
        scheme = QStringLiteral("tcp-listen://");
        break;
    }
    // An IPv6 host is stored without its brackets; they return here so that the text parses again.
    const QString shownHost =
        host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return scheme + shownHost + QLatin1Char(':') + QString::number(port);
}

QString RemotePortUrl::ListenHost() const {
    // Loopback, so a listener with no host named is reachable from this machine only.
    return host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
}
