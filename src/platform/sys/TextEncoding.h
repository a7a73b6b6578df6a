#pragma once

#include "platform/sys/CCodePage.h"
#include "platform/sys/CUtf8Codec.h"

#include <QByteArray>
#include <QStringView>

// The encoding text takes on its way to and from the port: GBK (the program's code page) or
// UTF-8. Any thread.
enum class TextEncoding { Gbk, Utf8 };

inline QByteArray EncodeText(QStringView text, TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? CUtf8Decoder::FromUnicode(text)
                                          : CCodePage::UnicodeToGbk(text);
}
