#pragma once

#include <QString>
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
