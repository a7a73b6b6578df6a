#include "display/ReceiveFormatter.h"

#include "platform/sys/CCodePage.h"

#include <QByteArray>

QString FormatNumbers(QByteArrayView bytes) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    QString text(bytes.size() * 3, Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        *out++ = QChar(kDigits[b >> 4]);
        *out++ = QChar(kDigits[b & 0x0F]);
        *out++ = QChar(u' ');
    }
    return text;
}

ReceiveOutput CReceiveFormatter::Format(QByteArrayView bytes, bool numberMode) {
    if (numberMode) {
        // A held lead byte belongs to the bytes it came with: it is shown as its value here,
        // and text decoding starts afresh after the switch (held over, it would fuse with a
        // later byte into a character that was never sent).
        if (m_heldLeadByte) {
            QByteArray joined;
            joined.reserve(bytes.size() + 1);
            joined.append(static_cast<char>(*m_heldLeadByte));
            joined.append(bytes);
            m_heldLeadByte.reset();
            return {false, FormatNumbers(joined)};
        }
        return {false, FormatNumbers(bytes)};
    }
    return FormatText(bytes);
}

ReceiveOutput CReceiveFormatter::FormatText(QByteArrayView bytes, bool keepControls) {
    QByteArray joined;
    QByteArrayView chunk = bytes;
    if (m_heldLeadByte) {
        joined.reserve(bytes.size() + 1);
        joined.append(static_cast<char>(*m_heldLeadByte));
        joined.append(bytes);
        chunk = joined;
        m_heldLeadByte.reset();
    }

    // Walk the characters as the decoder will: a lead byte takes the next byte with it (a byte
    // that cannot be a trail is never a lead byte either, so the decoder's re-read of it lands
    // on the same position). Only a lead byte at the very end waits for its trail.
    qsizetype i = 0;
    while (i < chunk.size()) {
        i += CCodePage::IsGbkLeadByte(static_cast<std::uint8_t>(chunk[i])) ? 2 : 1;
    }
    if (i > chunk.size()) {
        m_heldLeadByte = static_cast<std::uint8_t>(chunk.back());
        chunk.chop(1);
    }

    // A lead byte before a NUL decodes as one U+FFFD.
    return FinishReceivedText(CCodePage::GbkToUnicode(chunk), keepControls);
}

ReceiveOutput FinishReceivedText(QString text, bool keepControls) {
    if (!keepControls) {
        text.remove(QChar(0));
    }
    text.replace(QChar(u'\r'), QChar(u' '));
    ReceiveOutput out;
    const qsizetype formFeed = keepControls ? -1 : text.indexOf(QChar(u'\f'));
    if (formFeed >= 0) {
        out.clearBox = true;
        text.remove(0, formFeed + 1);
    }
    out.text = std::move(text);
    return out;
}
