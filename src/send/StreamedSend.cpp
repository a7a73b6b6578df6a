/*
 * Rebuilds lines and hex tokens that the caller's pieces cut at arbitrary places. Each class holds
 * back the tail whose meaning depends on what follows and releases it with a later piece. Finish
 * must follow the last Take, or that tail is never sent.
 */
#include "send/StreamedSend.h"

#include "send/HexText.h"
#include "send/TextSegments.h"

namespace {

bool InToken(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F') ||
           u == u'x' || u == u'X';
}

} // namespace

void CStreamedLines::Take(QStringView piece, const SendFn& send, const std::atomic<bool>& busy) {
    for (qsizetype i = 0; i < piece.size() && busy;) {
        qsizetype end = i;
        while (end < piece.size() && piece[end] != u'\r' && piece[end] != u'\n') {
            ++end;
        }
        m_line += piece.sliced(i, end - i);
        if (end < piece.size()) {
            m_line += QChar(u'\n');
            SendLine(false, send, busy);
            m_line.clear();
            i = end + 1;
            continue;
        }
        i = end;
        // A line longer than a chunk goes out as it comes; its last chunk waits for its end,
        // which takes the line ending.
        QStringView rest = m_line;
        // Strictly greater, as a full chunk may still be the line's last: 120 plain units without
        // a break send 50 and 50 and keep 20, while exactly 50 all wait.
        while (rest.size() > kChunkUnits && busy) {
            const qsizetype n = NextChunkLength(rest);
            send(rest.first(n));
            rest = rest.sliced(n);
        }
        // rest is a view into m_line, so its text is copied out before m_line is replaced.
        m_line = rest.toString();
    }
}

void CStreamedLines::Finish(const SendFn& send, const std::atomic<bool>& busy) {
    if (!m_line.isEmpty()) {
        SendLine(true, send, busy);
        m_line.clear();
    }
}

void CStreamedLines::SendLine(bool last, const SendFn& send, const std::atomic<bool>& busy) {
    const QString line = ApplyLineEnding(m_line, m_ending, last);
    QStringView rest = line;
    while (!rest.isEmpty() && busy) {
        const qsizetype n = NextChunkLength(rest);
        send(rest.first(n));
        rest = rest.sliced(n);
    }
}

QByteArray CStreamedHex::Take(QStringView piece) {
    qsizetype cut = piece.size();
    // Holds back a token that reaches the end of the piece: 0x4 followed by "1 " gives the single
    // byte 41, not 04 and 01.
    while (cut > 0 && InToken(piece[cut - 1])) {
        --cut;
    }
    if (cut == 0) {
        m_carry += piece; // one token so far
        return {};
    }
    const QString head = m_carry + piece.first(cut).toString();
    m_carry = piece.sliced(cut).toString();
    return HexTextToBytes(head);
}

QByteArray CStreamedHex::Finish() {
    const QByteArray bytes = HexTextToBytes(m_carry);
    m_carry.clear();
    return bytes;
}
