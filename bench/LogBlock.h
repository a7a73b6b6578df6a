#pragma once

#include <QString>

namespace bench {

// 100-character log lines numbered from lineFrom: a rare word ("FATAL") every 10,000 lines, a
// common one ("ERROR") every 100.
inline QString LogBlock(qsizetype lineFrom, int lines) {
    QString out;
    out.reserve(lines * 100);
    for (int i = 0; i < lines; ++i) {
        const qsizetype n = lineFrom + i;
        QString line =
            QStringLiteral("%1 sensor=%2 state=").arg(n, 10, 10, QChar('0')).arg(n % 977);
        line += n % 10000 == 7 ? QStringLiteral("FATAL: bus fault")
                : n % 100 == 3 ? QStringLiteral("ERROR 42 retry")
                               : QStringLiteral("ok");
        line = line.leftJustified(99, u'.');
        out += line;
        out += u'\n';
    }
    return out;
}

} // namespace bench
