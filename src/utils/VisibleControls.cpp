/*
 * Turns invisible characters into backslash escapes, or just reports whether a text has any. Both
 * text functions walk the UTF-16 units, join surrogate pairs into one code point and ask
 * IsHiddenControl, so HasHiddenControl is true exactly when ShowControls would alter the text.
 */
#include "utils/VisibleControls.h"

#include <QChar>

bool IsHiddenControl(char32_t c) {
    // Tab, CR and LF count as hidden too, so ShowControls puts a multi-line text on one line.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
        return true;
    }
    // Callers join valid pairs first, so a surrogate arriving here is unpaired.
    if (c >= 0xD800 && c <= 0xDFFF) {
        return true;
    }
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString ShowControls(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        if (!IsHiddenControl(c)) {
            out.append(text.mid(i, units));
        } else if (c < 0x100) {
            out += QStringLiteral("\\x%1").arg(static_cast<uint>(c), 2, 16, QLatin1Char('0'));
        } else if (c < 0x10000) {
            out += QStringLiteral("\\u%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'));
        } else {
            out += QStringLiteral("\\U%1").arg(static_cast<uint>(c), 8, 16, QLatin1Char('0'));
        }
        // Steps over a pair's low half, which would otherwise be escaped as unpaired.
        i += units - 1;
    }
    return out;
}

bool HasHiddenControl(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (IsHiddenControl(c)) {
            return true;
        }
    }
    return false;
}
