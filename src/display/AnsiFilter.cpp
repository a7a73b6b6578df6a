/*
 * Turns received text with escape sequences into text with style runs. Filter walks the text as a
 * state machine: plain stretches go out through Emit, while a sequence collects in m_held until it
 * is finished, dropped or given back as text. Finish hands colour sequences to ApplySgr, which
 * changes m_style, and Emit marks later text with that style. State, held characters and style
 * outlive the call, so a sequence may be split over reads and a colour lasts until it is changed;
 * the reads must therefore come in order.
 */
#include "display/AnsiFilter.h"

#include <array>

namespace {

constexpr char16_t kEsc = 0x1B;
constexpr char16_t kBel = 0x07;

bool InRange(char16_t c, char16_t low, char16_t high) {
    return c >= low && c <= high;
}

// Parses a decimal parameter; empty counts as 0, anything else invalid as -1.
int ParamValue(QStringView text) {
    if (text.isEmpty()) {
        return 0;
    }
    int value = 0;
    for (QChar c : text) {
        // isDigit also accepts the digits of other scripts; these lie above '9', so the second
        // test leaves 0 to 9.
        if (!c.isDigit() || c.unicode() > u'9') {
            return -1;
        }
        value = value * 10 + (c.unicode() - u'0');
        // Capped at every digit, so a long number cannot overflow; 65535 is still above every code
        // and colour value tested for.
        if (value > 0xFFFF) {
            value = 0xFFFF;
        }
    }
    return value;
}

// Splits at sep into at most N parts (later ones are dropped: no sequence needs them).
template <std::size_t N>
std::size_t SplitInto(QStringView text, char16_t sep, std::array<QStringView, N>& parts) {
    std::size_t count = 0;
    qsizetype from = 0;
    while (count < N) {
        const qsizetype at = text.indexOf(QChar(sep), from);
        if (at < 0) {
            // An empty text still yields one empty part, which ApplySgr reads as code 0, so ESC [
            // m resets the style.
            parts[count++] = text.sliced(from);
            break;
        }
        parts[count++] = text.sliced(from, at - from);
        from = at + 1;
    }
    return count;
}

} // namespace

COLORREF AnsiPaletteColour(int n) {
    static constexpr COLORREF kBase[16] = {
        Rgb(0, 0, 0),       Rgb(205, 0, 0),   Rgb(0, 205, 0),   Rgb(205, 205, 0),
        Rgb(0, 0, 238),     Rgb(205, 0, 205), Rgb(0, 205, 205), Rgb(229, 229, 229),
        Rgb(127, 127, 127), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
        Rgb(92, 92, 255),   Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255),
    };
    if (n < 16) {
        return kBase[n < 0 ? 0 : n];
    }
    if (n < 232) {
        // Entries 16 to 231 are a cube of 6 by 6 by 6 with levels 0, 95, 135, 175, 215 and 255.
        // Entry 208 gives i = 192, so red is 192 / 36 = 5, green 32 % 6 = 2 and blue 0: Rgb(255,
        // 135, 0).
        const int i = n - 16;
        auto level = [](int v) { return v == 0 ? 0 : 55 + v * 40; };
        return Rgb(level(i / 36), level((i / 6) % 6), level(i % 6));
    }
    // Greys run from 8 at entry 232 to 238 at entry 255, in steps of 10; a larger n gets the last
    // one.
    const int grey = 8 + (n > 255 ? 23 : n - 232) * 10;
    return Rgb(grey, grey, grey);
}

void AddRun(std::vector<StyleRun>& runs, qsizetype start, qsizetype length,
            const TextStyle& style) {
    if (length <= 0 || style.IsDefault()) {
        return;
    }
    // A sequence that leaves the style unchanged splits the text but not the run: a run from 0 to
    // 5 followed by 5 to 8 becomes one of length 8.
    if (!runs.empty() && runs.back().style == style &&
        runs.back().start + runs.back().length == start) {
        runs.back().length += length;
        return;
    }
    runs.push_back({start, length, style});
}

void CAnsiFilter::Emit(StyledText& out, QStringView text, AnsiMode mode) {
    if (text.isEmpty()) {
        return;
    }
    // Runs count from the start of the output, not of the read, since removed sequences shift the
    // two apart.
    const qsizetype start = out.text.size();
    out.text.append(text);
    if (mode == AnsiMode::Apply) {
        AddRun(out.runs, start, text.size(), m_style);
    }
}

// The current character is not part of what is given back. Callers set plainStart to it and do not
// advance, so Ground reads it again, as plain text or as a new escape.
void CAnsiFilter::Abandon(StyledText& out, AnsiMode mode) {
    Emit(out, m_held, mode);
    m_held.resize(0); // keeps the capacity for the next sequence
    m_state = State::Ground;
}

void CAnsiFilter::Restart() {
    m_held.resize(0); // keeps the capacity for the next sequence
    // In every state but Ground m_held begins with the escape; Finish relies on this when it skips
    // the first two characters.
    m_held.append(QChar(kEsc));
    m_state = State::Escape;
}

// The final character must already be in m_held, because it tells which sequence this is. A
// sequence other than SGR is dropped without effect.
void CAnsiFilter::Finish(AnsiMode mode) {
    // A complete CSI ... m without private markers or intermediates is SGR.
    if (mode == AnsiMode::Apply && m_state == State::Control && m_held.size() >= 3 &&
        m_held.back() == u'm') {
        // Leaves out ESC [ in front and the m behind: ESC [ 1;31 m gives 1;31. The size test above
        // keeps the length from going negative.
        const QStringView params = QStringView(m_held).mid(2, m_held.size() - 3);
        bool plain = true;
        for (QChar c : params) {
            if (!(c.isDigit() || c == u';' || c == u':')) {
                plain = false;
                break;
            }
        }
        if (plain) {
            ApplySgr(params);
        }
    }
    m_held.resize(0); // keeps the capacity for the next sequence
    m_state = State::Ground;
}

// Codes take effect from left to right, so 1;31;22 ends as red without bold. Invalid and unknown
// codes are passed over, and parts after the 32nd are not read.
void CAnsiFilter::ApplySgr(QStringView params) {
    std::array<QStringView, 32> parts;
    const std::size_t partCount = SplitInto(params, u';', parts);
    for (std::size_t i = 0; i < partCount; ++i) {
        const QStringView part = parts[i];
        if (part.contains(u':')) {
            // 38:5:n, 38:2:r:g:b or 38:2:space:r:g:b in one parameter.
            std::array<QStringView, 6> sub;
            const std::size_t subCount = SplitInto(part, u':', sub);
            const int code = ParamValue(sub[0]);
            if ((code == 38 || code == 48) && subCount >= 3) {
                std::optional<COLORREF> colour;
                const int kind = ParamValue(sub[1]);
                if (kind == 5) {
                    const int n = ParamValue(sub[2]);
                    if (n >= 0 && n <= 255) {
                        colour = AnsiPaletteColour(n);
                    }
                } else if (kind == 2 && subCount >= 5) {
                    // With six parts a colour space stands before the colours: 38:2::10:20:30
                    // reads them from index 3, 38:2:10:20:30 from index 2.
                    const std::size_t first = subCount >= 6 ? 3 : 2;
                    const int r = ParamValue(sub[first]);
                    const int g = ParamValue(sub[first + 1]);
                    const int b = ParamValue(sub[first + 2]);
                    if (r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255) {
                        colour = Rgb(r, g, b);
                    }
                }
                if (colour) {
                    (code == 38 ? m_style.foreground : m_style.background) = colour;
                }
            }
            continue;
        }
        const int code = ParamValue(part);
        if (code == 0) {
            m_style = {};
        } else if (code == 1) {
            m_style.bold = true;
        } else if (code == 22) {
            m_style.bold = false;
        } else if (code >= 30 && code <= 37) {
            m_style.foreground = AnsiPaletteColour(code - 30);
        } else if (code >= 90 && code <= 97) {
            // The bright colours are the upper half of the base table: 91 gives entry 9, Rgb(255,
            // 0, 0).
            m_style.foreground = AnsiPaletteColour(code - 90 + 8);
        } else if (code == 39) {
            m_style.foreground.reset();
        } else if (code >= 40 && code <= 47) {
            m_style.background = AnsiPaletteColour(code - 40);
        } else if (code >= 100 && code <= 107) {
            m_style.background = AnsiPaletteColour(code - 100 + 8);
        } else if (code == 49) {
            m_style.background.reset();
        } else if ((code == 38 || code == 48) && i + 1 < partCount) {
            std::optional<COLORREF> colour;
            const int kind = ParamValue(parts[i + 1]);
            if (kind == 5 && i + 2 < partCount) {
                const int n = ParamValue(parts[i + 2]);
                if (n >= 0 && n <= 255) {
                    colour = AnsiPaletteColour(n);
                }
                // The arguments are skipped even when the colour is out of range, or they would be
                // read as codes of their own: the 1 in 38;5;1 must not switch bold on.
                i += 2;
            } else if (kind == 2 && i + 4 < partCount) {
                const int r = ParamValue(parts[i + 2]);
                const int g = ParamValue(parts[i + 3]);
                const int b = ParamValue(parts[i + 4]);
                if (r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255) {
                    colour = Rgb(r, g, b);
                }
                i += 4;
            } else {
                // An extended colour without its arguments ends the list.
                break;
            }
            if (colour) {
                (code == 38 ? m_style.foreground : m_style.background) = colour;
            }
        }
        // Other attributes (italic, underline, blink, ...) have no form in the box.
    }
}

StyledText CAnsiFilter::Filter(QStringView text, AnsiMode mode) {
    StyledText out;
    if (mode == AnsiMode::Show) {
        // The mode may differ from that of the last read, so what was held back then goes out
        // first. m_style is left alone, and later filtering goes on in it.
        if (!m_held.isEmpty()) {
            out.text = m_held;
            m_held.resize(0); // keeps the capacity for the next sequence
            m_state = State::Ground;
        }
        out.text.append(text);
        return out;
    }
    out.text.reserve(text.size() + m_held.size());

    qsizetype plainStart = 0; // start of the plain text not yet emitted (Ground only)
    qsizetype i = 0;
    auto flushPlain = [&](qsizetype end) {
        Emit(out, text.mid(plainStart, end - plainStart), mode);
    };
    // A pass that does not advance i changes the state to Ground or Escape. Escape either advances
    // or falls back to Ground, and Ground always advances, so the loop cannot stall.
    while (i < text.size()) {
        const char16_t c = text[i].unicode();
        switch (m_state) {
        case State::Ground: {
            // Plain text goes out in one piece up to the next escape.
            const qsizetype esc = text.indexOf(QChar(kEsc), i);
            // With no escape left, plainStart stays where it is and the flush after the loop sends
            // the rest.
            if (esc < 0) {
                i = text.size();
                continue;
            }
            flushPlain(esc);
            m_held.append(QChar(kEsc));
            m_state = State::Escape;
            i = esc + 1;
            plainStart = i;
            continue;
        }
        case State::Escape:
            if (c == u'[') {
                m_state = State::Control;
            } else if (c == u']') {
                m_state = State::String;
                m_stringIsCommand = true;
            } else if (c == u'P' || c == u'X' || c == u'^' || c == u'_') {
                m_state = State::String;
                m_stringIsCommand = false;
            } else if (InRange(c, 0x20, 0x2F)) {
                m_state = State::Intermediate;
            } else if (InRange(c, 0x30, 0x7E)) {
                // The characters that open longer sequences lie in this same range and so had to
                // be tested first; what remains, such as ESC 7, is complete with this character.
                m_held.append(QChar(c));
                Finish(mode);
                ++i;
                plainStart = i;
                continue;
            } else if (c == kEsc) {
                Restart();
                ++i;
                plainStart = i;
                continue;
            } else {
                // Not a sequence: show what was held, then look at c afresh.
                Abandon(out, mode);
                plainStart = i;
                continue;
            }
            // The branches that only changed the state meet here, so the opening character is held
            // too and can be given back if the sequence turns out ill-formed.
            m_held.append(QChar(c));
            ++i;
            continue;
        case State::Intermediate:
        case State::Control: {
            const bool isControl = m_state == State::Control;
            // After an intermediate 0x30 already ends the sequence, as in ESC ( 0. In a control
            // sequence the digits are parameters and the final characters start at 0x40.
            if (InRange(c, 0x40, 0x7E) || (!isControl && InRange(c, 0x30, 0x7E))) {
                m_held.append(QChar(c));
                Finish(mode);
                ++i;
                plainStart = i;
                continue;
            }
            if (c == kEsc) {
                Restart();
                ++i;
                plainStart = i;
                continue;
            }
            const bool allowed = isControl ? InRange(c, 0x20, 0x3F) : InRange(c, 0x20, 0x2F);
            // With 256 characters held a final character still completes the sequence, having been
            // tested above; any other turns the whole of it back into text.
            if (!allowed || m_held.size() >= kMaxControlSequence) {
                Abandon(out, mode);
                plainStart = i;
                continue;
            }
            m_held.append(QChar(c));
            ++i;
            continue;
        }
        case State::String:
            // BEL ends a command string only; in the other strings it is held like any character.
            if (c == kBel && m_stringIsCommand) {
                m_held.resize(0); // keeps the capacity for the next sequence
                m_state = State::Ground;
                ++i;
                plainStart = i;
                continue;
            }
            if (c == u'\r' || c == u'\n') {
                // A line break ends the string too (a board reset inside a title sequence
                // must not hide its boot log); the break itself is text.
                m_held.resize(0);
                m_state = State::Ground;
                plainStart = i;
                continue;
            }
            // A string that does not end comes back as text once 4096 characters are held. c is
            // then read afresh, so an escape here starts a new sequence.
            if (m_held.size() >= kMaxStringSequence) {
                Abandon(out, mode);
                plainStart = i;
                continue;
            }
            m_held.append(QChar(c));
            if (c == kEsc) {
                m_state = State::StringEscape;
            }
            ++i;
            continue;
        case State::StringEscape:
            if (c == u'\\') {
                m_held.resize(0); // keeps the capacity for the next sequence
                m_state = State::Ground;
                ++i;
                plainStart = i;
                continue;
            }
            // The string goes, with the escape after it, but plainStart at i keeps the line break
            // as text.
            if (c == u'\r' || c == u'\n') {
                m_held.resize(0);
                m_state = State::Ground;
                plainStart = i;
                continue;
            }
            // An escape that does not end the string cuts it short: the string is dropped
            // and the escape starts a new sequence, whose next character is c.
            Restart();
            plainStart = i;
            continue;
        }
    }
    // In the other states the tail is already in m_held and waits for the next read; flushing it
    // here would show it twice.
    if (m_state == State::Ground) {
        flushPlain(text.size());
    }
    return out;
}
