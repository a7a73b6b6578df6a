#pragma once

#include "platform/model/ITextSource.h"

#include <QString>
#include <memory>
#include <optional>

// Unicode text to and from the system clipboard. UI thread only.
class CClipboard {
public:
    // False when no clipboard is available (no application object).
    bool PutTextOnClipboard(const QString& text);
    // The clipboard's text; nullopt when it holds no text.
    std::optional<QString> ReadClipboardText();
};

bool PutTextOnClipboard(const QString& text);
std::optional<QString> ReadClipboardText();
// The source's text, made when a program asks the clipboard for it (each time from a walk
// of a Copy of the source, paragraph breaks as LF): a copy of any size costs nothing until
// it is pasted. A source that cannot Copy itself is read at once. False when no clipboard
// is available. UI thread only.
bool PutTextSourceOnClipboard(std::unique_ptr<ITextSource> source);
