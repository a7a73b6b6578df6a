#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The address of a port served over the network, as the user writes it:
//   rfc2217://HOST:PORT      Telnet with the COM-PORT-OPTION (a port server such as ser2net)
//   tcp://HOST:PORT          a raw byte stream
//   tcp-listen://[ADDR]:PORT waits for one incoming connection; loopback without ADDR
// HOST may be a name, an IPv4 address or an IPv6 address in brackets.
struct RemotePortUrl {
    enum class Kind { Rfc2217, Tcp, TcpListen };
    Kind kind = Kind::Tcp;
    QString host; // without brackets; empty for a listener on loopback
    std::uint16_t port = 0;

    // The canonical text (scheme lower case, IPv6 in brackets).
    QString Text() const;
    // The address a listener binds to.
    QString ListenHost() const;
};

// Nothing when text is not such an address: an unknown scheme, an empty or spaced host, a
// port outside 1..65535, anything after the port.
std::optional<RemotePortUrl> ParseRemotePortUrl(const QString& text);
// Starts with one of the three schemes (so it is never a device path), whether or not the
// rest is valid.
bool IsRemotePortName(const QString& text);
