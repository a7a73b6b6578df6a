#pragma once

#include <QString>

struct ClipboardCleanup {
    QString text;
    bool changed = false; // write the text back only when true
};

// The clipboard clean-up. joinLines: every line break is removed, joining the lines.
// Otherwise every run of two or more consecutive line breaks becomes its first one, so
// empty lines disappear. A line break is CR LF or a lone LF (text copied on Linux uses
// LF); a lone CR is left as it is.
ClipboardCleanup CleanClipboardText(const QString& text, bool joinLines);
