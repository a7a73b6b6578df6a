/*
 * Builds time stamps and inserts them at the line starts of received text. Prefix collects the
 * insertion points in the old text, rebuilds the text around them, then shifts and splits the
 * style runs to match. Whether the next character starts a line is remembered between calls, so
 * each read builds on the one before.
 */
#include "display/ReceiveTimestamps.h"

#include <ctime>

QString TimestampPrefix(std::int64_t wallMs) {
    const std::time_t seconds = static_cast<std::time_t>(wallMs / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    const int ms = static_cast<int>(wallMs % 1000);
    char16_t buffer[15];
    auto two = [&buffer](int at, int v) {
        buffer[at] = static_cast<char16_t>(u'0' + v / 10);
        buffer[at + 1] = static_cast<char16_t>(u'0' + v % 10);
    };
    buffer[0] = u'[';
    two(1, local.tm_hour);
    buffer[3] = u':';
    two(4, local.tm_min);
    buffer[6] = u':';
    two(7, local.tm_sec);
    buffer[9] = u'.';
    // Three digits with leading zeros: 45 ms gives "045".
    buffer[10] = static_cast<char16_t>(u'0' + ms / 100);
    buffer[11] = static_cast<char16_t>(u'0' + (ms / 10) % 10);
    buffer[12] = static_cast<char16_t>(u'0' + ms % 10);
    buffer[13] = u']';
    buffer[14] = u' ';
    return QString(reinterpret_cast<const QChar*>(buffer), 15);
}

void CTimestampPrefixer::Prefix(StyledText& styled, std::int64_t wallMs) {
    const QString& text = styled.text;
    if (text.isEmpty()) {
        return;
    }
    // Where prefixes go, as positions of the old text (before the character there).
    std::vector<qsizetype> at;
    if (m_atLineStart) {
        at.push_back(0);
    }
    // In "ab\ncd\n" the break at 2 gives position 3, while the one at 5 has nothing after it and
    // only sets m_atLineStart for the next read.
    for (qsizetype i = text.indexOf(u'\n'); i >= 0 && i + 1 < text.size();
         i = text.indexOf(u'\n', i + 1)) {
        at.push_back(i + 1);
    }
    m_atLineStart = text.back() == u'\n';
    if (at.empty()) {
        return;
    }

    const QString prefix = TimestampPrefix(wallMs);
    QString out;
    out.reserve(text.size() + prefix.size() * static_cast<qsizetype>(at.size()));
    qsizetype from = 0;
    for (const qsizetype p : at) {
        out.append(QStringView(text).mid(from, p - from));
        out.append(prefix);
        from = p;
    }
    out.append(QStringView(text).mid(from));

    if (!styled.runs.empty()) {
        // A run crossing a prefix is cut there; each piece moves by the prefixes before it.
        std::vector<StyleRun> runs;
        runs.reserve(styled.runs.size() + at.size());
        std::size_t k = 0; // prefixes at or before the current piece's start
        for (const StyleRun& run : styled.runs) {
            qsizetype start = run.start;
            const qsizetype end = run.start + run.length;
            // With prefixes of 15 at 0 and 3, a run at 1 of length 4 becomes 2 characters at 16
            // and 2 at 33. k only moves forward, so runs must come ordered by start.
            while (start < end) {
                while (k < at.size() && at[k] <= start) {
                    ++k;
                }
                const qsizetype pieceEnd = k < at.size() && at[k] < end ? at[k] : end;
                const qsizetype shift = static_cast<qsizetype>(k) * prefix.size();
                AddRun(runs, start + shift, pieceEnd - start, run.style);
                start = pieceEnd;
            }
        }
        styled.runs = std::move(runs);
    }
    // text refers to styled.text, so the old string has to stay until out is complete.
    styled.text = std::move(out);
}
