#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Reads hexadecimal byte values out of free text. A number is the longest run of hex digits
// (an optional 0x/0X prefix before a digit belongs to it); its byte is the low 8 bits of the
// value, a value above 0x7FFFFFFF counting as 0x7FFFFFFF. Every other character only
// separates numbers. Never fails: text without digits gives no bytes.
QByteArray HexTextToBytes(QStringView text);
