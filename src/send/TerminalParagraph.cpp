/*
 * Finds the terminal line around the caret by walking outward from the caret's display line, up
 * and down, until a paragraph break is met.
 */
#include "send/TerminalParagraph.h"

#include "platform/model/ITextBox.h"

namespace {

// A display line starts a paragraph when it is the first or follows a paragraph break.
bool StartsParagraph(ITextBox& box, int line) {
    const int start = box.LineIndex(line);
    return start <= 0 || box.GetTextRange(start - 1, start) == QStringLiteral("\r");
}

} // namespace

TerminalParagraph CaretParagraph(ITextBox& box) {
    const int lineCount = box.GetLineCount();
    TerminalParagraph paragraph;
    // -1 asks for the line of the caret rather than of a given character.
    paragraph.firstLine = box.LineFromChar(-1);
    paragraph.lastLine = paragraph.firstLine;
    while (paragraph.firstLine > 0 && !StartsParagraph(box, paragraph.firstLine)) {
        --paragraph.firstLine;
    }
    while (paragraph.lastLine + 1 < lineCount && !StartsParagraph(box, paragraph.lastLine + 1)) {
        ++paragraph.lastLine;
    }
    const int start = box.LineIndex(paragraph.firstLine);
    const int lastStart = box.LineIndex(paragraph.lastLine);
    // LineLength takes a character index, hence lastStart and not the line number.
    paragraph.text = box.GetTextRange(start, lastStart + box.LineLength(lastStart));
    return paragraph;
}
