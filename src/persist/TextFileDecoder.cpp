#include "persist/TextFileDecoder.h"

#include "platform/sys/CCodePage.h"

#include <algorithm>
#include <cstdint>

namespace {

std::uint8_t At(QByteArrayView bytes, qsizetype i) {
    return static_cast<std::uint8_t>(bytes[i]);
}

bool HasNonAscii(QByteArrayView bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; });
}

} // namespace

CTextFileDecoder::CTextFileDecoder(QByteArrayView bytes) : m_bytes(bytes) {
    if (bytes.size() > 2 && At(bytes, 0) == 0xFF && At(bytes, 1) == 0xFE) {
        m_kind = Kind::Utf16;
        m_pos = 2;
        // The text ends at the first NUL unit; an odd last byte is a unit with a zero high byte.
        m_end = bytes.size();
        for (qsizetype i = 2; i < bytes.size(); i += 2) {
            if (At(bytes, i) == 0 && (i + 1 >= bytes.size() || At(bytes, i + 1) == 0)) {
                m_end = i;
                break;
            }
        }
        return;
    }
    const bool marked =
        bytes.size() >= 3 && At(bytes, 0) == 0xEF && At(bytes, 1) == 0xBB && At(bytes, 2) == 0xBF;
    m_pos = marked ? 3 : 0;
    const qsizetype zero = bytes.indexOf('\0', m_pos);
    m_end = zero < 0 ? bytes.size() : zero;
    const QByteArrayView text = bytes.sliced(m_pos, m_end - m_pos);
    m_kind = marked || (HasNonAscii(text) && CUtf8Decoder::IsValid(text)) ? Kind::Utf8 : Kind::Gbk;
}

QString CTextFileDecoder::DecodeSome(qsizetype maxBytes) {
    const qsizetype want = std::max<qsizetype>(maxBytes, 2);
    qsizetype stop = std::min(m_end, m_pos + want);
    switch (m_kind) {
    case Kind::Utf16: {
        if ((stop - m_pos) % 2 != 0 && stop < m_end) {
            --stop; // whole units only, but for an odd last byte
        }
        QString text;
        text.reserve((stop - m_pos + 1) / 2);
        for (qsizetype i = m_pos; i < stop; i += 2) {
            const auto high = i + 1 < m_bytes.size() ? At(m_bytes, i + 1) : 0;
            text.append(QChar(static_cast<char16_t>(At(m_bytes, i) | (high << 8))));
        }
        m_pos = stop;
        return text;
    }
    case Kind::Utf8: {
        QString text = m_utf8.Decode(m_bytes.sliced(m_pos, stop - m_pos));
        m_pos = stop;
        if (m_pos >= m_end) {
            // A sequence broken off by the end is one replacement, as for the whole input.
            text += CUtf8Decoder::ToUnicode(m_utf8.TakeHeld());
        }
        return text;
    }
    case Kind::Gbk: {
        // Cut where the decoder's own walk puts a character boundary: a lead byte takes the
        // next byte with it, so decoding the two sides apart gives what the whole gives.
        qsizetype i = m_pos;
        while (i < stop) {
            i += CCodePage::IsGbkLeadByte(At(m_bytes, i)) ? 2 : 1;
        }
        const qsizetype cut = std::min(i, m_end);
        QString text = CCodePage::GbkToUnicode(m_bytes.sliced(m_pos, cut - m_pos));
        m_pos = cut;
        return text;
    }
    }
    return {};
}

QString CTextFileDecoder::Next(qsizetype maxBytes) {
    QString piece = std::move(m_carry);
    m_carry.clear();
    while (m_pos < m_end) {
        piece += DecodeSome(maxBytes);
        if (m_pos >= m_end) {
            break;
        }
        if (piece.isEmpty()) {
            continue; // all of it held (a UTF-8 sequence still open)
        }
        const QChar last = piece.back();
        if (last != u'\r' && !last.isHighSurrogate()) {
            break;
        }
        if (piece.size() > 1) {
            // The CR or high surrogate opens the next piece, with what follows it.
            m_carry = last;
            piece.chop(1);
            break;
        }
    }
    return piece;
}
