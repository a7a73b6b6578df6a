#include "persist/LinkUrl.h"

std::optional<QUrl> SafeLinkUrl(const QString& linkText) {
    if (linkText.isEmpty() || linkText.size() >= kLinkTextLimit) {
        return std::nullopt;
    }
    for (QChar c : linkText) {
        // Control characters (C0, DEL, C1) or white space: not one plain address.
        if (c.category() == QChar::Other_Control || c.isSpace()) {
            return std::nullopt;
        }
    }
    QString text = linkText;
    if (text.startsWith(u"www.", Qt::CaseInsensitive)) {
        text.prepend(u"http://");
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return std::nullopt;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https") {
        return std::nullopt;
    }
    // The text must start with the scheme itself: no leading junk QUrl might forgive.
    if (!text.startsWith(scheme + QStringLiteral("://"), Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    return url;
}
