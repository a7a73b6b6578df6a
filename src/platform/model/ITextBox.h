#pragma once

#include "platform/model/Colour.h"
#include "platform/model/ITextSource.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// Character format applied to the selection or as the default for later text.
// Unset members are left as they are.
struct CharFormat {
    std::optional<QStringList> faces; // first installed family wins
    std::optional<int> heightTwips;   // 190 = 9.5 pt
    std::optional<bool> bold;
    std::optional<COLORREF> textColour;
    std::optional<COLORREF> backColour; // character background
};

// Part of a text in a format of its own.
struct TextRun {
    qsizetype start = 0;
    qsizetype length = 0;
    CharFormat format;
};

// A text with the formats of its parts (runs in order, positions within text).
struct FormattedText {
    QString text;
    std::vector<TextRun> runs;
};

struct TextRange {
    int start = 0;
    int end = 0;
};

// A range in 64-bit positions, for boxes that may hold more than the int range.
struct TextRange64 {
    std::int64_t start = 0;
    std::int64_t end = 0;
};

enum class FormatScope { Default, Selection };
enum class ScrollAction { Top, Bottom, PageUp, PageDown };

// The rich text box as the system's code uses it. Positions are UTF-16 indexes; a
// paragraph break counts as one character and is handed out as a single CR. Lines are
// display lines: a wrapped paragraph counts as several.
//
// Every operation may be called from any thread and is carried out on the UI thread, in the
// order of the calls. From another thread, an operation that returns nothing (a write:
// SetSel, ReplaceSel, SetText, AppendText, formats, Scroll, ...) is queued and the caller
// goes on at once; one that answers (a read: GetText, GetSel, a line or count) waits until
// everything queued before it is carried out and then answers. On the UI thread every call
// runs at once, after what is queued.
class ITextBox {
public:
    virtual ~ITextBox() = default;

    // Selects [start, end); (0, -1) selects all, (-1, -1) puts the caret at the end.
    virtual void SetSel(int start, int end) = 0;
    virtual TextRange GetSel() = 0;
    // Replaces the selection; an empty text deletes it. A non-undoable replace clears the
    // box's undo history (there is no partial undo of received text).
    virtual void ReplaceSel(const QString& text, bool undoable) = 0;
    virtual int GetTextLength() = 0;
    virtual QString GetText() = 0;
    virtual QString GetTextRange(int start, int end) = 0;
    virtual void SetText(const QString& text) = 0;
    // Caret to the end, insert (not undoable), optionally scroll to the bottom. May be queued
    // and coalesced with the following appends; every other operation on the box first
    // carries out what is queued, so the order of all writes is the order of the calls.
    virtual void AppendText(const QString& text, bool scrollToBottom) = 0;
    // AppendText with parts of the text in their own format (runs in order, positions within
    // text; what no run covers takes the box's default). A box without formats appends the
    // plain text.
    virtual void AppendStyledText(const QString& text, const std::vector<TextRun>& runs,
                                  bool scrollToBottom) {
        (void)runs;
        AppendText(text, scrollToBottom);
    }

    // [start, end) (end -1: to the end) with the format of each part, as AppendStyledText
    // takes it; a box without formats gives the plain text.
    virtual FormattedText GetStyledRange(int start, int end) {
        return {GetTextRange(start, end), {}};
    }
    // Replaces [start, end) (clamped; end -1: to the end) with a styled text as the box hands
    // it out (breaks as single CRs), not undoable; the caret goes after it.
    virtual void ReplaceRangeStyled(int start, int end, const FormattedText& text) {
        SetSel(start, end);
        ReplaceSel(text.text, false);
    }

    virtual int GetLineCount() = 0;
    // Index of the first character of a line; -1 names the caret's line; -1 when out of range.
    virtual int LineIndex(int line) = 0;
    // Length of the line holding the character, without its break.
    virtual int LineLength(int charIndex) = 0;
    virtual QString GetLine(int line) = 0;
    // Line holding the character; -1 names the caret.
    virtual int LineFromChar(int charIndex) = 0;

    virtual void SetCharFormat(const CharFormat& format, FormatScope scope) = 0;
    // std::nullopt: the system colour.
    virtual void SetBackground(std::optional<COLORREF> colour) = 0;
    virtual void Scroll(ScrollAction action) = 0;
    virtual void Paste() = 0;
    virtual void Clear() = 0; // deletes the selection

    // The int positions above answer INT_MAX past their range; these do not.
    virtual std::int64_t GetTextLength64() { return GetTextLength(); }
    virtual TextRange64 GetSel64() {
        const TextRange sel = GetSel();
        return {sel.start, sel.end};
    }
    // The paragraph holding the selection's start, its break left out. This default reads the
    // whole text; a box with a paragraph index answers without reading any.
    virtual TextRange64 SelParagraph64() {
        const QString text = GetText();
        const int at = std::clamp(GetSel().start, 0, static_cast<int>(text.size()));
        const int start = at == 0 ? 0 : static_cast<int>(text.lastIndexOf(u'\r', at - 1)) + 1;
        const qsizetype end = text.indexOf(u'\r', at);
        return {start, end < 0 ? text.size() : end};
    }
    // [from, to) (clamped) as it is now, to be read piece by piece on any thread.
    virtual std::unique_ptr<ITextSource> ReadText(std::int64_t from, std::int64_t to) {
        const auto clamp = [](std::int64_t v) {
            return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT_MAX));
        };
        return std::make_unique<CStringTextSource>(GetTextRange(clamp(from), clamp(to)));
    }
    // Empties the box in one operation, whatever else arrives meanwhile: the text's memory
    // (and any scratch disk) goes back. undoable: one undo step, where the box keeps one.
    virtual void Empty(bool undoable) {
        SetSel(0, -1);
        ReplaceSel(QString(), undoable);
    }

    // Sets the whole text aside as it is, without a copy (a capture of any size, its spilled
    // text staying on disk), and shows `shown` in its place, caret at the start; not undoable.
    // Emptying the box (Empty, SetText, replacing all) gives up the text set aside too. A box
    // without a model of its own cannot keep it and only shows the text.
    virtual void SetTextAside(const QString& shown) { SetText(shown); }
    // Brings the text set aside back in place of what is shown for it; what the box took
    // after that meanwhile follows it. Caret at the end. False when nothing is aside (never
    // set, brought back already, or emptied meanwhile).
    virtual bool BringBackAside() { return false; }
};
