#include "send/TerminalParagraph.h"

#include "platform/model/ITextBox.h"

TerminalParagraph CaretParagraph(ITextBox& box, std::int64_t limit) {
    const TextRange64 range = box.SelParagraph64();
    // Held whole as one string, so bounded as a copy is, and refused whole, never cut.
    const std::unique_ptr<ITextSource> source = box.ReadText(range.start, range.end);
    return {range.start, range.end, ReadTextForCopy(*source, limit)};
}
