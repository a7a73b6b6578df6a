/*
 * Joins a source's pieces into one string, refusing a range over the limit before reading and a
 * partial one after a failed walk.
 */
#include "platform/model/ITextSource.h"

std::optional<QString> ReadTextForCopy(ITextSource& source, std::int64_t limit) {
    if (source.Length() > limit) {
        return std::nullopt;
    }
    QString text;
    text.reserve(static_cast<qsizetype>(source.Length()));
    for (QStringView piece = source.Next(); !piece.isEmpty(); piece = source.Next()) {
        text += piece;
    }
    if (source.Failed()) {
        return std::nullopt;
    }
    return text;
}
