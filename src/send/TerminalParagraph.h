#pragma once

#include "platform/model/ITextSource.h"

#include <QString>

#include <cstdint>
#include <optional>

class ITextBox;

// The paragraph of a box that holds the caret: where it starts and ends (its break left out)
// and its text. A paragraph the box wraps over several display lines is one terminal line,
// whatever the window's width.
struct TerminalParagraph {
    std::int64_t start = 0;
    std::int64_t end = 0;
    // None when it is longer than the limit (a capture without line breaks) or could not be
    // read whole: nothing is to be sent.
    std::optional<QString> text;
};

// Any thread the box allows (each box call is carried out on its UI thread).
TerminalParagraph CaretParagraph(ITextBox& box, std::int64_t limit = kClipboardCopyLimit);
