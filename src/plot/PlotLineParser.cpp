#include "plot/PlotLineParser.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool IsSeparator(QChar c) {
    return c == u',' || c == u' ' || c == u'\t' || c == u';';
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(char16_t c) {
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Whether the token is meant as a number: it starts (after a sign) with a digit or a dot and a
// digit, or is nan/inf. Anything else is a word.
bool LooksNumeric(QStringView token) {
    qsizetype i = 0;
    if (i < token.size() && (token[i] == u'+' || token[i] == u'-'))
        ++i;
    if (i >= token.size())
        return false;
    const char16_t c = token[i].unicode();
    if (IsDigit(c))
        return true;
    if (c == u'.' && i + 1 < token.size() && IsDigit(token[i + 1].unicode()))
        return true;
    const QStringView rest = token.mid(i);
    return rest.compare(u"nan", Qt::CaseInsensitive) == 0 ||
           rest.compare(u"inf", Qt::CaseInsensitive) == 0 ||
           rest.compare(u"infinity", Qt::CaseInsensitive) == 0;
}

// A unit after a number holds no digit and no dot ("12ms", "3.3V", "25%").
bool IsUnit(QStringView rest) {
    for (QChar c : rest) {
        if (IsDigit(c.unicode()) || c == u'.')
            return false;
    }
    return true;
}

float ToPlotted(double v) {
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        return kNaN;
    return static_cast<float>(v);
}

// A numeric-looking token as a float; NaN when it is malformed or cannot be plotted.
float ParseNumber(QStringView token) {
    // Numbers are ASCII; a longer token is not a number anyone prints.
    char buffer[80];
    if (token.size() >= qsizetype(sizeof buffer))
        return kNaN;
    qsizetype n = 0;
    for (QChar c : token) {
        const char16_t u = c.unicode();
        buffer[n++] = u < 0x80 ? char(u) : '\x7f';
    }
    const char* p = buffer;
    const char* end = buffer + n;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && IsHexDigit(char16_t(p[2]))) {
        std::uint64_t v = 0;
        const auto [stop, ec] = std::from_chars(p + 2, end, v, 16);
        if (ec != std::errc() || !IsUnit(token.mid(stop - buffer)))
            return kNaN;
        const double d = static_cast<double>(v);
        return ToPlotted(negative ? -d : d);
    }
    if (*p == '+' || *p == '-')
        return kNaN;
    double v = 0;
    const auto [stop, ec] = std::from_chars(p, end, v, std::chars_format::general);
    if (ec != std::errc() || !IsUnit(token.mid(stop - buffer)))
        return kNaN;
    return ToPlotted(negative ? -v : v);
}

} // namespace

bool ParsePlotLine(QStringView line, std::vector<PlotValue>& values) {
    values.clear();
    int position = 0;
    QStringView pendingName;
    bool pending = false;
    QStringView lastWord;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSeparator(line[i]))
            ++i;
        const qsizetype start = i;
        while (i < line.size() && !IsSeparator(line[i]))
            ++i;
        if (start == i)
            break;
        QStringView token = line.mid(start, i - start);
        QStringView name;
        bool named = false;
        bool sign = false;
        // A clock time ("12:30:05.250", a receive time stamp "[12:30:05.250]") is a label,
        // not a pair: it has a second colon.
        if (token.count(u':') > 1) {
            lastWord = {};
            pending = false;
            continue;
        }
        for (qsizetype k = 0; k < token.size(); ++k) {
            if (token[k] == u':' || token[k] == u'=') {
                name = token.left(k);
                token = token.mid(k + 1);
                named = !name.isEmpty();
                sign = true;
                break;
            }
        }
        if (!named && sign && !lastWord.isEmpty()) {
            // "hum = 60", "hum =60": the word before the sign names the value.
            name = lastWord;
            named = true;
        }
        lastWord = {};
        if (named && token.isEmpty()) {
            // "temp: 25.1": the name stands alone, its value is the next token.
            pendingName = name;
            pending = true;
            continue;
        }
        if (!named && pending) {
            name = pendingName;
            named = true;
        }
        pending = false;
        if (!LooksNumeric(token)) {
            if (!named)
                lastWord = token;
            continue;
        }
        PlotValue v;
        v.value = ParseNumber(token);
        if (named)
            v.name = name;
        else
            v.position = position++;
        values.push_back(v);
    }
    return !values.empty();
}
