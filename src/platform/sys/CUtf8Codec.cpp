#include "platform/sys/CUtf8Codec.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Bytes a sequence starting with lead takes in all (0: never a lead byte).
int SequenceLength(std::uint8_t lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// The range the second byte must lie in; it rules out overlong forms, surrogates and values
// above U+10FFFF, so every later byte only needs to be a continuation byte.
bool SecondByteFits(std::uint8_t lead, std::uint8_t second) {
    switch (lead) {
    case 0xE0:
        return second >= 0xA0 && second <= 0xBF;
    case 0xED:
        return second >= 0x80 && second <= 0x9F;
    case 0xF0:
        return second >= 0x90 && second <= 0xBF;
    case 0xF4:
        return second >= 0x80 && second <= 0x8F;
    default:
        return second >= 0x80 && second <= 0xBF;
    }
}

bool IsContinuation(std::uint8_t b) {
    return (b & 0xC0) == 0x80;
}

// How many bytes from p (of n available) form the well-formed start of a sequence: the whole
// sequence when complete, fewer when the input ends inside it. 0 when p[0] cannot start one.
// *complete tells which.
int ValidPrefix(const std::uint8_t* p, qsizetype n, bool* complete) {
    const int length = SequenceLength(p[0]);
    *complete = false;
    if (length == 0) {
        return 0;
    }
    int i = 1;
    for (; i < length; ++i) {
        if (i >= n) {
            return i;
        }
        const bool fits = i == 1 ? SecondByteFits(p[0], p[1]) : IsContinuation(p[i]);
        if (!fits) {
            return i;
        }
    }
    *complete = true;
    return length;
}

// Writes the code point of a complete sequence; returns the units written.
int PutCodePoint(QChar* out, const std::uint8_t* p, int length) {
    char32_t cp = 0;
    switch (length) {
    case 2:
        cp = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
        break;
    case 3:
        cp = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
        break;
    default:
        cp = ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) |
             (p[3] & 0x3Fu);
        break;
    }
    if (cp >= 0x10000) {
        out[0] = QChar(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        out[1] = QChar(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        return 2;
    }
    out[0] = QChar(static_cast<char16_t>(cp));
    return 1;
}

// Decodes p[0..n) onto the end of out; returns how many trailing bytes form an unfinished
// well-formed prefix and were left undecoded (only when holdTail is set). Never more units
// than bytes come out, so the text is sized once.
qsizetype DecodeInto(QString& out, const std::uint8_t* p, qsizetype n, bool holdTail) {
    const qsizetype base = out.size();
    out.resize(base + n);
    QChar* const begin = out.data() + base;
    QChar* o = begin;
    qsizetype held = 0;
    qsizetype i = 0;
    while (i < n) {
        // Runs of ASCII are the common case on a serial line.
        if (p[i] < 0x80) {
            *o++ = QChar(static_cast<char16_t>(p[i]));
            ++i;
            continue;
        }
        bool complete = false;
        const int taken = ValidPrefix(p + i, n - i, &complete);
        if (complete) {
            o += PutCodePoint(o, p + i, taken);
            i += taken;
        } else if (taken > 0 && i + taken == n && holdTail) {
            held = taken;
            break;
        } else {
            // One replacement for the ill-formed part; the byte that broke it starts afresh.
            *o++ = QChar(kReplacement);
            i += taken > 0 ? taken : 1;
        }
    }
    out.resize(base + (o - begin));
    return held;
}

} // namespace

QString CUtf8Decoder::Decode(QByteArrayView bytes) {
    QString out;
    QByteArray joined;
    QByteArrayView input = bytes;
    if (m_heldSize > 0) {
        joined.reserve(m_heldSize + bytes.size());
        joined.append(m_held, m_heldSize);
        joined.append(bytes);
        input = joined;
        m_heldSize = 0;
    }
    const auto* p = reinterpret_cast<const std::uint8_t*>(input.data());
    const qsizetype held = DecodeInto(out, p, input.size(), true);
    for (qsizetype k = 0; k < held; ++k) {
        m_held[k] = static_cast<char>(p[input.size() - held + k]);
    }
    m_heldSize = static_cast<int>(held);
    return out;
}

QByteArray CUtf8Decoder::TakeHeld() {
    QByteArray held(m_held, m_heldSize);
    m_heldSize = 0;
    return held;
}

bool CUtf8Decoder::IsValid(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        bool complete = false;
        const int taken = ValidPrefix(p + i, n - i, &complete);
        if (!complete) {
            return false;
        }
        i += taken;
    }
    return true;
}

QString CUtf8Decoder::ToUnicode(QByteArrayView bytes) {
    QString out;
    DecodeInto(out, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), false);
    return out;
}

QByteArray CUtf8Decoder::FromUnicode(QStringView text) {
    QByteArray out;
    out.reserve(text.size() * 3);
    auto put = [&out](unsigned v) { out.append(static_cast<char>(v)); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t cp = text[i].unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(cp)) {
            cp = kReplacement;
        }
        if (cp < 0x80) {
            put(cp);
        } else if (cp < 0x800) {
            put(0xC0 | (cp >> 6));
            put(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            put(0xE0 | (cp >> 12));
            put(0x80 | ((cp >> 6) & 0x3F));
            put(0x80 | (cp & 0x3F));
        } else {
            put(0xF0 | (cp >> 18));
            put(0x80 | ((cp >> 12) & 0x3F));
            put(0x80 | ((cp >> 6) & 0x3F));
            put(0x80 | (cp & 0x3F));
        }
    }
    return out;
}
