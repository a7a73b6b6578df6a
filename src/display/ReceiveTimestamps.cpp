/*
 * Builds bracketed time prefixes and puts one in front of each line that starts within a piece of
 * styled text. Prefix collects the line starts, gets the texts from Stamp, rebuilds the text and
 * then moves the style runs to match. Whether the last text ended in a line break is remembered,
 * so a line spread over several calls gets one prefix. Stamp remembers its last time, so each call
 * to it changes what the next delta shows.
 */
#include "display/ReceiveTimestamps.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

QString TimestampPrefix(std::int64_t wallMs) {
    const std::time_t seconds = static_cast<std::time_t>(wallMs / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    const int ms = static_cast<int>(wallMs % 1000);
    // Exactly 15 characters with no terminating zero, so the length is passed when the string is
    // made.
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
    buffer[10] = static_cast<char16_t>(u'0' + ms / 100);
    buffer[11] = static_cast<char16_t>(u'0' + (ms / 10) % 10);
    buffer[12] = static_cast<char16_t>(u'0' + ms % 10);
    buffer[13] = u']';
    buffer[14] = u' ';
    return QString(reinterpret_cast<const QChar*>(buffer), 15);
}

QString IsoTimestampPrefix(std::int64_t wallMs) {
    const std::time_t seconds = static_cast<std::time_t>(wallMs / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Offsets are within a day; the clamp only keeps the text's width bounded.
    const int offsetMin = static_cast<int>(std::clamp<long>(local.tm_gmtoff / 60, -1439, 1439));
    // The sign is printed apart from the hours, which would lose it below one hour: -30 / 60 is 0,
    // yet the text must read -00:30.
    const int absMin = offsetMin < 0 ? -offsetMin : offsetMin;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "[%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d] ",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, static_cast<int>(wallMs % 1000),
                  offsetMin < 0 ? '-' : '+', absMin / 60, absMin % 60);
    return QString::fromLatin1(buffer);
}

QString DeltaTimestampPrefix(std::int64_t gapMs) {
    // A negative gap would give a negative remainder and break the form; 1050 gives [+1.050].
    gapMs = std::max<std::int64_t>(gapMs, 0);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "[+%lld.%03d] ", static_cast<long long>(gapMs / 1000),
                  static_cast<int>(gapMs % 1000));
    return QString::fromLatin1(buffer);
}

QString CTimestampPrefixer::Stamp(StampTime time, TimestampFormat format) {
    // The first stamp has none before it and shows 0. The time is kept in every format, so a
    // switch to Delta counts from the last stamp whatever its form.
    const std::int64_t gap = m_stamped ? time.steadyMs - m_lastStampMs : 0;
    m_stamped = true;
    m_lastStampMs = time.steadyMs;
    switch (format) {
    case TimestampFormat::Iso8601:
        return IsoTimestampPrefix(time.wallMs);
    case TimestampFormat::Delta:
        return DeltaTimestampPrefix(gap);
    case TimestampFormat::Clock:
        break;
    }
    return TimestampPrefix(time.wallMs);
}

void CTimestampPrefixer::Prefix(StyledText& styled, StampTime time, TimestampFormat format) {
    const QString& text = styled.text;
    if (text.isEmpty()) {
        return;
    }
    // Where prefixes go, as positions of the old text (before the character there).
    std::vector<qsizetype> at;
    if (m_atLineStart) {
        at.push_back(0);
    }
    // A break at the very end gets no prefix yet: its line has no characters, and m_atLineStart
    // leaves the prefix to the next text.
    for (qsizetype i = text.indexOf(u'\n'); i >= 0 && i + 1 < text.size();
         i = text.indexOf(u'\n', i + 1)) {
        at.push_back(i + 1);
    }
    m_atLineStart = text.back() == u'\n';
    if (at.empty()) {
        return;
    }

    // The lines of one read share its time; only a delta's first prefix differs from the rest.
    const QString first = Stamp(time, format);
    // Stamping again with the same time makes the delta 0 for the further lines.
    const QString rest = at.size() > 1 ? Stamp(time, format) : first;
    const auto prefixOf = [&](std::size_t k) -> const QString& { return k == 0 ? first : rest; };
    // shifts[k]: the characters inserted before the k-th prefix's position, that prefix included.
    std::vector<qsizetype> shifts(at.size());
    qsizetype total = 0;
    for (std::size_t k = 0; k < at.size(); ++k) {
        total += prefixOf(k).size();
        shifts[k] = total;
    }
    QString out;
    out.reserve(text.size() + total);
    qsizetype from = 0;
    for (std::size_t k = 0; k < at.size(); ++k) {
        out.append(QStringView(text).mid(from, at[k] - from));
        out.append(prefixOf(k));
        from = at[k];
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
            // With 15-character prefixes at 0 and 2, a run of 3 from 0 becomes 2 characters at 15
            // and 1 at 32. k never goes back, so the runs must come ordered by start.
            while (start < end) {
                while (k < at.size() && at[k] <= start) {
                    ++k;
                }
                const qsizetype pieceEnd = k < at.size() && at[k] < end ? at[k] : end;
                const qsizetype shift = k == 0 ? 0 : shifts[k - 1];
                AddRun(runs, start + shift, pieceEnd - start, run.style);
                start = pieceEnd;
            }
        }
        styled.runs = std::move(runs);
    }
    // text refers to styled.text, so the new text is built apart and moved in last.
    styled.text = std::move(out);
}
