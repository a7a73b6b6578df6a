#pragma once

#include "send/LineEnding.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <atomic>
#include <functional>

// A text send fed piece by piece (a selection of any size, read as it goes out): the same
// chunks, in the same order, as the send of the whole text at once (its breaks made LF,
// each line with the line ending applied, cut into chunks from the line's start), while
// holding at most a chunk of a line.
class CStreamedLines {
public:
    using SendFn = std::function<void(QStringView chunk)>;

    explicit CStreamedLines(SendLineEnding ending) : m_ending(ending) {}
    void Take(QStringView piece, const SendFn& send, const std::atomic<bool>& busy);
    // The last line, which ends the text.
    void Finish(const SendFn& send, const std::atomic<bool>& busy);

private:
    void SendLine(bool last, const SendFn& send, const std::atomic<bool>& busy);

    SendLineEnding m_ending;
    QString m_line; // the part of the current line not yet sent
};

// Hex text fed piece by piece: the bytes of the whole text (HexTextToBytes), a token cut
// between two pieces included.
class CStreamedHex {
public:
    QByteArray Take(QStringView piece);
    QByteArray Finish();

private:
    QString m_carry; // a token that may go on in the next piece
};
