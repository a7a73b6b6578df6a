#pragma once

#include "core/OptionValues.h"
#include "platform/model/Colour.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

// A character style set by SGR; unset colours are the box's own.
struct TextStyle {
    std::optional<COLORREF> foreground;
    std::optional<COLORREF> background;
    bool bold = false;

    bool IsDefault() const { return !foreground && !background && !bold; }
    bool operator==(const TextStyle&) const = default;
};

// [start, start + length) of a text drawn in a style other than the box's default.
struct StyleRun {
    qsizetype start = 0;
    qsizetype length = 0;
    TextStyle style;

    bool operator==(const StyleRun&) const = default;
};

// Text with the runs that are not in the default style, in order and not overlapping.
struct StyledText {
    QString text;
    std::vector<StyleRun> runs;
};

// Appends a run, merging it with the last one when they touch and share their style.
void AddRun(std::vector<StyleRun>& runs, qsizetype start, qsizetype length, const TextStyle& style);

// Filters the decoded text of one receive thread read by read. A sequence cut by a read is
// held until the next one. A sequence cut short by a new escape is dropped and the new one
// starts, as terminals do; a string sequence (OSC, DCS, ...) also ends at a line break, which
// stays in the text. A sequence that turns out ill-formed (a character no sequence allows, or
// longer than a sequence can sensibly be) is shown as received and filtering goes on after it,
// so no text is lost and the held part stays bounded.
class CAnsiFilter {
public:
    // Longest control sequence held; real ones are a few characters.
    static constexpr qsizetype kMaxControlSequence = 256;
    // Longest operating-system command or device string held (window titles and the like).
    static constexpr qsizetype kMaxStringSequence = 4096;

    // Show passes the text on (after anything still held, unchanged); the other modes filter.
    StyledText Filter(QStringView text, AnsiMode mode);
    // The style later text starts in.
    const TextStyle& Style() const { return m_style; }
    // Characters of an unfinished sequence waiting for the next read.
    qsizetype HeldSize() const { return m_held.size(); }

private:
    enum class State { Ground, Escape, Intermediate, Control, String, StringEscape };

    void Emit(StyledText& out, QStringView text, AnsiMode mode);
    void Abandon(StyledText& out, AnsiMode mode);
    void Restart();
    void Finish(AnsiMode mode);
    void ApplySgr(QStringView params);

    State m_state = State::Ground;
    QString m_held;
    bool m_stringIsCommand = false; // an OSC (ends at BEL too) rather than DCS/SOS/PM/APC
    TextStyle m_style;
};

// The colour of entry n (0..255) of the 256-colour palette.
COLORREF AnsiPaletteColour(int n);
