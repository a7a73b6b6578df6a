#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// The longest link text opened (in UTF-16 units, exclusive).
inline constexpr qsizetype kLinkTextLimit = 2048;

// The URL a clicked link in the receive box opens, or nothing. Received text is outside
// input, so only a single http or https address is opened ("www." text as http): no other
// scheme (file:, data:, javascript:, a program path...), no control characters or white
// space, under kLinkTextLimit, with a host. The result goes to the desktop as one URL, never
// through a shell. Any thread.
std::optional<QUrl> SafeLinkUrl(const QString& linkText);
