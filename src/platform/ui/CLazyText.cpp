/*
 * Offers plain text to the clipboard and builds it at each request from a copy of the source, so
 * m_source itself stays at its beginning for the next one.
 */
#include "platform/ui/CLazyText.h"

CLazyText::CLazyText(std::unique_ptr<ITextSource> source) : m_source(std::move(source)) {}

QStringList CLazyText::formats() const {
    return {QStringLiteral("text/plain")};
}

bool CLazyText::hasFormat(const QString& mimeType) const {
    return mimeType == QStringLiteral("text/plain");
}

QVariant CLazyText::retrieveData(const QString& mimeType, QMetaType type) const {
    (void)type;
    if (!m_source || mimeType != QStringLiteral("text/plain")) {
        return QVariant();
    }
    const std::unique_ptr<ITextSource> walk = m_source->Copy();
    std::optional<QString> text = walk ? ReadTextForCopy(*walk) : std::nullopt;
    // A null copy and a failed read both end here.
    if (!text) {
        return QVariant();
    }
    text->replace(u'\r', u'\n'); // LF line ends on the clipboard
    return *text;
}
