#pragma once

#include <QFont>
#include <QString>

#include <random>

namespace samples {

// The receive box's faces and size.
inline QFont BoxFont() {
    QFont font;
    font.setFamilies({"Lucida Console", "DejaVu Sans Mono", "WenQuanYi Micro Hei Mono"});
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.5);
    return font;
}

// A hex dump as the number view shows it ("XX " per byte), chars long.
inline QString RandomHex(int chars, unsigned seed) {
    std::mt19937 rng(seed);
    QString out;
    while (out.size() < chars) {
        out += QString::asprintf("%02X ", static_cast<unsigned>(rng() & 0xFF));
    }
    out.truncate(chars);
    return out;
}

} // namespace samples
