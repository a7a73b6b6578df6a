#pragma once

#include "platform/model/Colour.h"

#include <QColor>

// A COLORREF (0x00BBGGRR) as Qt's colour and back; the alpha is dropped. Any thread.
inline QColor ToQColor(COLORREF c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

inline COLORREF FromQColor(const QColor& c) {
    return Rgb(c.red(), c.green(), c.blue());
}
