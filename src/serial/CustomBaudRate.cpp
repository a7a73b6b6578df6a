/*
 * Reads a custom rate from selected text and words the question asked before that rate is
 * replaced.
 */
#include "serial/CustomBaudRate.h"

#include "res/Texts.h"

std::uint32_t ParseCustomBaudRate(QStringView text) {
    constexpr std::int64_t kMax = 2147483647;
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) {
        ++i;
    }
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Clamping at each digit keeps the next multiplication within 64 bits, however many digits
        // follow: "4294967296" ends as 2147483647.
        if (value > kMax) {
            value = kMax;
        }
    }
    return static_cast<std::uint32_t>(value);
}

QString CustomBaudRatePrompt(std::uint32_t rate) {
    return QString::fromUtf16(texts::kCustomBaudPrompt).arg(rate);
}
