#pragma once

#include <QString>

class ITextBox;

// The paragraph of a box that holds the caret: its first and last display lines and its text
// without the break. A paragraph the box wraps over several display lines is one terminal
// line, whatever the window's width.
struct TerminalParagraph {
    int firstLine = 0;
    int lastLine = 0;
    QString text;
};

// Any thread the box allows (each box call is carried out on its UI thread).
TerminalParagraph CaretParagraph(ITextBox& box);
