/*
 * Checks that remote port addresses parse into a kind, host and port, and that anything else is
 * refused with an empty result. One table pairs accepted text with its parts and with the text
 * written back from them; a list of refused strings covers ports out of range, missing parts and
 * misplaced brackets. The name check is looser than the parser: it goes by the scheme, so an
 * address without a port still counts as remote.
 */
#include "platform/sys/RemotePortUrl.h"

#include <gtest/gtest.h>

TEST(RemotePortUrl, ParsesTheThreeKinds) {
    using Kind = RemotePortUrl::Kind;
    struct Case {
        const char* text;
        Kind kind;
        const char* host;
        int port;
        // What Text() gives back: the scheme in lower case, and an IPv6 host in the brackets that
        // `host` itself is kept without.
        const char* canonical;
    };
    const Case cases[] = {
        {"rfc2217://lab-pi:3001", Kind::Rfc2217, "lab-pi", 3001, "rfc2217://lab-pi:3001"},
        {"RFC2217://10.0.0.7:7000", Kind::Rfc2217, "10.0.0.7", 7000, "rfc2217://10.0.0.7:7000"},
        {"tcp://[::1]:23", Kind::Tcp, "::1", 23, "tcp://[::1]:23"},
        {"tcp://board.local:65535", Kind::Tcp, "board.local", 65535, "tcp://board.local:65535"},
        {"tcp-listen://:4000", Kind::TcpListen, "", 4000, "tcp-listen://:4000"},
        {"tcp-listen://0.0.0.0:4000", Kind::TcpListen, "0.0.0.0", 4000,
         "tcp-listen://0.0.0.0:4000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<RemotePortUrl> url = ParseRemotePortUrl(QString::fromLatin1(c.text));
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->kind, c.kind);
        EXPECT_EQ(url->host, QString::fromLatin1(c.host));
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->Text(), QString::fromLatin1(c.canonical));
        EXPECT_TRUE(IsRemotePortName(QString::fromLatin1(c.text)));
    }
    EXPECT_EQ(ParseRemotePortUrl("tcp-listen://:4000")->ListenHost(), "127.0.0.1")
        << "loopback unless an address is given";
}

TEST(RemotePortUrl, RefusesWhatIsNotAnAddress) {
    // 65536 is one past the highest port accepted above; an empty host is refused for tcp and
    // rfc2217, though tcp-listen takes one.
    for (const char* text :
         {"", "ttyUSB0", "/dev/ttyS0", "udp://h:1", "tcp://", "tcp://h", "tcp://h:", "tcp://h:0",
          "tcp://h:65536", "tcp://h:12a", "tcp://h:1/x", "tcp://:1", "rfc2217://:1", "tcp://a b:1",
          "tcp://::1:1", "tcp://[]:1", "tcp://[::1]1", "tcp://h\n:1"}) {
        EXPECT_FALSE(ParseRemotePortUrl(QString::fromLatin1(text)).has_value()) << text;
    }
    EXPECT_FALSE(IsRemotePortName("ttyUSB0"));
    EXPECT_TRUE(IsRemotePortName("tcp://h")) << "the scheme alone says it is no device path";
}
