/*
 * Fills a text template with the CTS, DSR, DCD and RI states as 1 or 0, or returns empty text.
 */
#include "serial/ModemLinesText.h"

#include "res/Texts.h"

QString ModemLinesText(const std::optional<CTermiosPort::ModemLines>& lines) {
    if (!lines) {
        return {};
    }
    auto bit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return QString::fromUtf16(texts::kExtModemLines)
        .arg(bit(lines->Cts), bit(lines->Dsr), bit(lines->Dcd), bit(lines->Ri));
}
