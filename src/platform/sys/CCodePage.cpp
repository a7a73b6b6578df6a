#include "platform/sys/CCodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

constexpr char kGbkName[] = "GBK";

} // namespace

// The converter holds an unfinished sequence at the end of its input, waiting for more. A
// trailing NUL ends any such sequence (NUL is never a trail byte nor half of a surrogate
// pair), so the held part is substituted instead of lost; the NUL's own output is cut off.

QString CCodePage::GbkToUnicode(QByteArrayView bytes) {
    if (bytes.isEmpty()) {
        return {};
    }
    // GBK keeps ASCII as it is; most received text is ASCII, and opening a converter costs
    // more than the decoding of a read.
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return QString::fromLatin1(bytes);
    }
    QStringDecoder decoder(kGbkName);
    QString text = decoder(bytes);
    const QString tail = decoder(QByteArrayView("\0", 1));
    if (!tail.isEmpty()) {
        text.append(QStringView(tail).chopped(1));
    }
    return text;
}

QByteArray CCodePage::UnicodeToGbk(QStringView text) {
    if (text.isEmpty()) {
        return {};
    }
    QStringEncoder encoder(kGbkName);
    QByteArray bytes = encoder(text);
    const char16_t nul = 0;
    const QByteArray tail = encoder(QStringView(&nul, 1));
    if (!tail.isEmpty()) {
        bytes.append(QByteArrayView(tail).chopped(1));
    }
    return bytes;
}
