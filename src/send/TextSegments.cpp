/*
 * Cuts text into lines and GBK chunks for sending and formats the progress counters.
 */
#include "send/TextSegments.h"

#include "platform/sys/CCodePage.h"

QString NormaliseLineBreaks(QString text) {
    // One unit replaces one, so the length and all positions stay as they were.
    text.replace(u'\r', u'\n');
    return text;
}

qsizetype FindLineEnd(QStringView text, qsizetype from) {
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == u'\n' || text[i] == u'\r') {
            return i + 1;
        }
    }
    return text.size();
}

qsizetype NextChunkLength(QStringView rest) {
    if (rest.size() <= kChunkUnits) {
        return rest.size();
    }
    // The check above guarantees that index kChunkUnits exists. With 50 units, a line of 120 goes
    // out as 50, 50 and 20; a pair at indexes 49 and 50 makes the first chunk 49.
    if (rest[kChunkUnits - 1].isHighSurrogate() && rest[kChunkUnits].isLowSurrogate()) {
        return kChunkUnits - 1;
    }
    return kChunkUnits;
}

std::vector<QByteArray> EncodeLineChunks(QStringView line) {
    std::vector<QByteArray> chunks;
    while (!line.isEmpty()) {
        const qsizetype length = NextChunkLength(line);
        chunks.push_back(CCodePage::UnicodeToGbk(line.first(length)));
        line = line.sliced(length);
    }
    return chunks;
}

namespace {

// "%04d": at least four digits, zero-padded.
QString Padded(qsizetype value) {
    // 7 gives 0007, 12345 stays 12345.
    return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
}

} // namespace

QString TextProgressText(qsizetype position, qsizetype total) {
    return Padded(position) + u'/' + QString::number(total) + u'B';
}

QString HexProgressText(qsizetype line, qsizetype lineCount, qsizetype byteCount) {
    return Padded(line) + u'/' + QString::number(lineCount) + QStringLiteral("L ") +
           Padded(byteCount) + u'B';
}
