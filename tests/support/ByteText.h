#pragma once

#include <QByteArray>
#include <QString>

#include <initializer_list>

// Bytes and UTF-16 units written as numbers, for tables of decoding cases.
inline QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values) {
        bytes.append(static_cast<char>(v));
    }
    return bytes;
}

inline QString Units(std::initializer_list<char16_t> values) {
    QString text;
    for (char16_t v : values) {
        text.append(QChar(v));
    }
    return text;
}
