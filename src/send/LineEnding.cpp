/*
 * Rewrites the line breaks of text to be sent as LF, CR or CR LF, and cuts and encodes a line in
 * chunks. The ending is applied to each line before encoding, so its characters are encoded along
 * with the line.
 */
#include "send/LineEnding.h"

#include "send/TextSegments.h"

namespace {

QStringView EndingText(SendLineEnding ending) {
    switch (ending) {
    case SendLineEnding::Cr:
        return u"\r";
    case SendLineEnding::CrLf:
        return u"\r\n";
    case SendLineEnding::Lf:
        break;
    }
    return u"\n";
}

} // namespace

QString ApplyLineEnding(QStringView line, SendLineEnding ending, bool lastLine) {
    if (ending == SendLineEnding::Lf) {
        return line.toString();
    }
    // An existing break is replaced, not added to: with CrLf, "AT\n" becomes "AT\r\n", and a last
    // line "OK" without a break becomes "OK\r\n".
    const bool hasBreak = !line.isEmpty() && (line.back() == u'\n' || line.back() == u'\r');
    if (hasBreak) {
        return line.chopped(1).toString().append(EndingText(ending));
    }
    if (lastLine && !line.isEmpty()) {
        return line.toString().append(EndingText(ending));
    }
    return line.toString();
}

QString ApplyLineEndingToText(QStringView text, SendLineEnding ending) {
    if (ending == SendLineEnding::Lf) {
        return NormaliseLineBreaks(text.toString());
    }
    QString out;
    // CrLf adds one unit per break, so some spare room avoids regrowth: 80 units reserve 80 + 10 +
    // 2 = 92.
    out.reserve(text.size() + text.size() / 8 + 2);
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype end = FindLineEnd(text, from);
        out += ApplyLineEnding(text.sliced(from, end - from), ending, end == text.size());
        from = end;
    }
    return out;
}

std::vector<QByteArray> EncodeLineChunksAs(QStringView line, TextEncoding encoding) {
    if (encoding == TextEncoding::Gbk) {
        return EncodeLineChunks(line);
    }
    std::vector<QByteArray> chunks;
    while (!line.isEmpty()) {
        const qsizetype length = NextChunkLength(line);
        chunks.push_back(EncodeText(line.first(length), encoding));
        line = line.sliced(length);
    }
    return chunks;
}
