#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <vector>

// How a text goes out: line by line, each line in chunks of at most kChunkUnits UTF-16 units,
// each chunk converted to GBK on its own.
inline constexpr int kChunkUnits = 50;

// Every CR becomes LF, so each line goes out ending in one LF and no CR.
QString NormaliseLineBreaks(QString text);

// One past the end of the line starting at `from`: just after the next LF (or CR), else the
// end of the text. `from` must be below text.size().
qsizetype FindLineEnd(QStringView text, qsizetype from);

// Length of the next chunk of `rest`: kChunkUnits units at most, one fewer when the cut would
// fall inside a surrogate pair (converted apart, each half would become a '?').
qsizetype NextChunkLength(QStringView rest);

// The GBK bytes of each chunk of one line, in order (what a text send writes for it).
std::vector<QByteArray> EncodeLineChunks(QStringView line);

// Progress shown in the title.
// Text: "%04d/%dB" (character position of the line's end counted from 1, text length).
QString TextProgressText(qsizetype position, qsizetype total);
// Hex: "%04d/%dL %04dB" (line number from 1, line count, bytes of this pass so far).
QString HexProgressText(qsizetype line, qsizetype lineCount, qsizetype byteCount);
