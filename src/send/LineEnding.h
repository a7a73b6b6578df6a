#pragma once

#include "core/OptionValues.h"
#include "platform/sys/TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

// One line as a text send cuts it (ending in LF, or the last line of the text without one),
// as it goes out. With CR or CR LF, the last line gets its ending too unless it is empty.
QString ApplyLineEnding(QStringView line, SendLineEnding ending, bool lastLine);

// A whole text whose breaks are LF or CR (the selection send), as it goes out.
QString ApplyLineEndingToText(QStringView text, SendLineEnding ending);

// The bytes of each chunk of one line in the encoding, in order (chunks as
// EncodeLineChunks cuts them).
std::vector<QByteArray> EncodeLineChunksAs(QStringView line, TextEncoding encoding);
