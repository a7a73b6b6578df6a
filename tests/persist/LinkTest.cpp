/*
 * Checks which texts SafeLinkUrl turns into a URL. Just http and https addresses and bare www
 * names are accepted; other schemes, local paths, missing hosts, spaces and control characters
 * give no result.
 */
#include "persist/LinkUrl.h"

#include <gtest/gtest.h>

TEST(Link, OnlyPlainWebAddressesOpen) {
    struct Case {
        QString text;
        const char* opens; // nullptr: nothing opens
    };
    const Case cases[] = {
        {QStringLiteral("http://example.org/a?b=1#c"), "http://example.org/a?b=1#c"},
        {QStringLiteral("HTTPS://Example.org/x"), "https://example.org/x"},
        {QStringLiteral("www.example.org/页面"), "http://www.example.org/页面"},
        {QStringLiteral("WWW.example.org"), "http://WWW.example.org"},
        {QStringLiteral("file:///etc/passwd"), nullptr},
        {QStringLiteral("data:text/html,<script>alert(1)</script>"), nullptr},
        {QStringLiteral("javascript:alert(1)"), nullptr},
        {QStringLiteral("ftp://example.org/"), nullptr},
        {QStringLiteral("mailto:a@example.org"), nullptr},
        {QStringLiteral("/usr/bin/xterm"), nullptr},
        {QStringLiteral("\\\\server\\share"), nullptr},
        {QStringLiteral("http:/example.org"), nullptr},
        {QStringLiteral("http://"), nullptr},
        {QStringLiteral("http://exa mple.org"), nullptr},
        {QStringLiteral("http://example.org\n--help"), nullptr},
        {QStringLiteral("http://example.org/\x01"), nullptr},
        {QStringLiteral("http://example.org/\u0085"), nullptr},
        {QStringLiteral(" http://example.org"), nullptr},
        {QStringLiteral("http://a.org http://b.org"), nullptr},
        {QStringLiteral("-http://example.org"), nullptr},
        {QString(), nullptr},
    };
    for (const Case& c : cases) {
        const auto url = SafeLinkUrl(c.text);
        if (c.opens == nullptr) {
            EXPECT_FALSE(url.has_value()) << c.text.toStdString();
        } else {
            ASSERT_TRUE(url.has_value()) << c.text.toStdString();
            // Comparing as QUrl ignores differences in the case of scheme and host, which QUrl
            // lowers itself.
            EXPECT_EQ(*url, QUrl(QString::fromUtf8(c.opens))) << c.text.toStdString();
        }
    }
}

TEST(Link, LengthLimit) {
    const QString head = QStringLiteral("http://example.org/");
    // The longest accepted text has kLinkTextLimit - 1 characters. One more letter reaches the
    // limit itself and is refused.
    EXPECT_TRUE(SafeLinkUrl(head + QString(kLinkTextLimit - 1 - head.size(), QChar(u'a'))));
    EXPECT_FALSE(SafeLinkUrl(head + QString(kLinkTextLimit - head.size(), QChar(u'a'))));
}
