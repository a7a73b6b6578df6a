#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>

// UTF-8 beside the GBK code page. The decoder keeps a sequence that a read cut short for the
// next call, as the GBK path keeps its lead byte. One decoder belongs to one thread; the static
// functions keep no state and may run on any thread.
class CUtf8Decoder {
public:
    // Decodes the held bytes followed by the input. Each ill-formed part (a stray continuation
    // byte, a byte that never starts a sequence, a sequence broken off, an overlong form or a
    // surrogate) becomes one U+FFFD and decoding goes on with the next byte, so nothing after it
    // is lost. A well-formed prefix at the very end is held, at most 3 bytes. NUL decodes as
    // U+0000.
    QString Decode(QByteArrayView bytes);
    // The held prefix of an unfinished sequence (empty when none).
    QByteArrayView Held() const { return QByteArrayView(m_held, m_heldSize); }
    // Gives the held bytes back and forgets them (a view switch hands them to the hex dump).
    QByteArray TakeHeld();

    // The whole input is well-formed UTF-8 (empty input included).
    static bool IsValid(QByteArrayView bytes);
    // Decodes a complete input; an unfinished sequence at its end is one U+FFFD.
    static QString ToUnicode(QByteArrayView bytes);
    // Encodes the text; a lone surrogate becomes U+FFFD.
    static QByteArray FromUnicode(QStringView text);

private:
    char m_held[4] = {};
    int m_heldSize = 0;
};
