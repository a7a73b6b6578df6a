#pragma once

#include "platform/sys/CUtf8Codec.h"

#include <QByteArrayView>
#include <QString>

// Decodes a text file's bytes in pieces: the pieces joined are exactly what
// DecodeTextFileBytes gives for the whole file (encoding, byte-order marks, the first NUL).
// The encoding is decided from the whole input at construction (valid UTF-8 needs every byte
// seen). A piece never ends inside a character, on a CR (a CR LF stays one break in a box
// fed piece by piece) or on a high surrogate, except the last piece. The bytes must outlive
// the decoder. One decoder belongs to one thread.
class CTextFileDecoder {
public:
    explicit CTextFileDecoder(QByteArrayView bytes);

    // The text of about maxBytes more input bytes (at least one character); empty once at
    // the end.
    QString Next(qsizetype maxBytes);
    bool AtEnd() const { return m_pos >= m_end && m_carry.isEmpty(); }

private:
    enum class Kind { Utf16, Utf8, Gbk };
    QString DecodeSome(qsizetype maxBytes);

    QByteArrayView m_bytes;
    Kind m_kind = Kind::Gbk;
    qsizetype m_pos = 0; // next byte to decode
    qsizetype m_end = 0; // where the text ends (first NUL, or the end)
    CUtf8Decoder m_utf8;
    QString m_carry; // a trailing CR or high surrogate kept for the next piece
};
