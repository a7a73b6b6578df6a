#pragma once

#include <QStringList>

// The box font's families, first installed wins: the classic console face where a user has
// it, else the DejaVu mono face every Debian machine has, with a CJK face for Chinese.
inline QStringList MonospaceFaces() {
    return {QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono"),
            QStringLiteral("WenQuanYi Micro Hei Mono")};
}
