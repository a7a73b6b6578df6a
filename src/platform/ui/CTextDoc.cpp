/*
 * Keeps text, styles, display lines and undo history in step: m_store holds characters and format
 * runs, m_lines the display-line starts, m_styles the looks that runs name by index. Edits go
 * through RawReplace, which wraps again only until old and new line starts agree; appended text
 * wraps from the last line start. A new font, width or tab stop leaves the old lines standing and
 * sets m_reflowFront to 0, from where Reflow works in slices. Long restyles also wait in slices,
 * and an edit finishes them before positions shift.
 */
#include "platform/ui/CTextDoc.h"

#include <algorithm>

namespace {

// Text wrapped per call: enough for many lines, small enough that a paragraph of hundreds
// of megabytes is never one string.
constexpr qsizetype kWrapWindow = 64 * 1024;
// An undoable edit removing more than this clears the history instead of copying the text.
constexpr qsizetype kMaxUndoChars = 8 * 1024 * 1024;
// How far before an edit a line start that the edit cannot move is looked for.
constexpr qsizetype kStableWindow = 4096;

// Packs a style into one number: text colour in bits 0 to 23, background in 24 to 47, then a bit
// for having a background and one for bold. The first of these bits keeps black apart from no
// background.
std::uint64_t StyleKey(const RunStyle& s) {
    return static_cast<std::uint64_t>(s.text & 0xFFFFFF) |
           (static_cast<std::uint64_t>(s.back.value_or(0) & 0xFFFFFF) << 24) |
           (static_cast<std::uint64_t>(s.back.has_value()) << 48) |
           (static_cast<std::uint64_t>(s.bold) << 49);
}

} // namespace

CTextDoc::CTextDoc() : m_advances(std::make_unique<CCharAdvances>(QFont())) {
    // Style 0 exists from the start, as Style and StyleIndex fall back on it.
    m_styles.push_back(RunStyle{});
    m_styleKeys.emplace(StyleKey(RunStyle{}), 0);
}

CTextDoc::~CTextDoc() = default;

// ---- layout parameters ----

void CTextDoc::SetFont(const QFont& font) {
    m_advances = std::make_unique<CCharAdvances>(font);
    StartReflow();
}

const QFont& CTextDoc::Font() const {
    return m_advances->Font();
}

CCharAdvances& CTextDoc::Advances() {
    return *m_advances;
}

void CTextDoc::SetWrapWidth(std::int64_t width) {
    // 0 turns wrapping off, and negative widths count as 0.
    width = std::max<std::int64_t>(width, 0);
    if (width == m_width) {
        return;
    }
    m_width = width;
    StartReflow();
}

void CTextDoc::SetTabStop(std::int32_t tabStop) {
    if (tabStop != m_tabStop) {
        // At least one pixel, as widths are in 1/64 px.
        m_tabStop = std::max(tabStop, 64);
        StartReflow();
    }
}

// m_reflowFront is the line start from which lines are out of date, -1 when none are. m_doneFrom
// and m_doneTo mark a stretch ahead of it that is wrapped already; new settings make that stale as
// well.
void CTextDoc::StartReflow() {
    m_reflowFront = Length() > 0 ? 0 : -1;
    m_doneFrom = m_doneTo = -1;
    if (Length() == 0) {
        m_lines.Clear();
    }
}

// ---- styles ----

std::uint16_t CTextDoc::StyleIndex(const RunStyle& style) {
    const auto it = m_styleKeys.find(StyleKey(style));
    if (it != m_styleKeys.end()) {
        return it->second;
    }
    // Runs keep the index in 16 bits, so a further style would wrap round to index 0.
    if (m_styles.size() >= 65536) {
        // Full table: the same colours without the background, else the first style.
        RunStyle plain = style;
        plain.back.reset();
        const auto near = m_styleKeys.find(StyleKey(plain));
        return near != m_styleKeys.end() ? near->second : 0;
    }
    const auto index = static_cast<std::uint16_t>(m_styles.size());
    m_styles.push_back(style);
    m_styleKeys.emplace(StyleKey(style), index);
    return index;
}

const RunStyle& CTextDoc::Style(std::uint16_t index) const {
    return index < m_styles.size() ? m_styles[index] : m_styles[0];
}

// ---- text ----

QString CTextDoc::Text(qsizetype from, qsizetype to) const {
    return m_store.Text(from, to);
}

// Joins the pieces the reader hands out. If reading fails on the way the answer is nullopt, not
// the part read so far.
std::optional<QString> CTextDoc::ReadString(qsizetype from, qsizetype to) const {
    CTextReader reader = m_store.Read(from, to);
    QString text;
    text.reserve(reader.Length());
    while (const std::optional<TextPiece> piece = reader.Next()) {
        if (piece->IsNarrow()) {
            text += piece->narrow;
        } else {
            text += piece->wide;
        }
    }
    if (reader.Failed()) {
        return std::nullopt;
    }
    return text;
}

QChar CTextDoc::At(qsizetype pos) const {
    if (pos < 0 || pos >= Length()) {
        return QChar();
    }
    // Asked of any position (a line's end, a screen reader's offset): a spilled chunk is read
    // through the reader's window, not made resident for one character.
    CTextReader reader = m_store.Read(pos, pos + 1);
    const std::optional<TextPiece> piece = reader.Next();
    if (!piece || piece->Size() == 0) {
        return QChar();
    }
    return piece->IsNarrow() ? QChar(piece->narrow.front()) : piece->wide.front();
}

// Returns the length stored, which can differ from that of the text passed in because line breaks
// are normalised first. The range is clamped, and a change of nothing into nothing leaves the
// history alone.
qsizetype CTextDoc::Replace(qsizetype from, qsizetype to, QStringView text, std::uint16_t style,
                            Edit edit) {
    from = std::clamp<qsizetype>(from, 0, Length());
    to = std::clamp<qsizetype>(to, from, Length());
    const QString inserted = CTextStore::Normalise(text);
    if (from == to && inserted.isEmpty()) {
        return 0;
    }
    if (edit != Edit::Silent && m_undoLimit != 0 && to - from <= kMaxUndoChars) {
        Step step;
        step.pos = from;
        step.removed = m_store.Text(from, to);
        // Kept relative to the edit, so that Restore can lay them at the step's position.
        for (StyledSpan s : Spans(from, to)) {
            s.start -= from;
            s.end -= from;
            step.removedSpans.push_back(s);
        }
        step.inserted = inserted;
        step.insertedStyle = style;
        step.typing = edit == Edit::Typing;
        // Comes after the copies above, which must show the text and styles from before the
        // change.
        RawReplace(from, to, inserted, style);
        Record(std::move(step));
    } else {
        RawReplace(from, to, inserted, style);
        // Older steps hold positions from before this edit and would land in the wrong place, so
        // they go with it.
        ClearUndo();
    }
    return inserted.size();
}

// The one path by which edits, undo and redo change text. It finds a line start the edit cannot
// move, changes the store, and wraps from there until the lines match the old ones again.
void CTextDoc::RawReplace(qsizetype from, qsizetype to, const QString& text, std::uint16_t style) {
    FinishRestyle(); // the pending ranges are in the positions before the edit
    ++m_edits;
    if (m_aside && from < m_aside->shownEnd) {
        // An edit of what stands for the text set aside stays part of it.
        const qsizetype end = m_aside->shownEnd;
        // With shownEnd at 10, replacing 4 to 6 by five characters gives 13. Replacing 8 to 12 by
        // three reaches past the end, so it becomes 8 + 3 = 11.
        m_aside->shownEnd = to <= end ? end + text.size() - (to - from) : from + text.size();
    }
    // Looked up before the store changes, while text and line starts still belong together. It is
    // not after the edit, so the position holds afterwards too.
    const qsizetype wrapFrom = m_lines.Start(StableLineBefore(from));
    const qsizetype delta = text.size() - (to - from);
    const qsizetype oldLength = Length();
    if (to > from) {
        m_store.Remove(from, to);
    }
    if (!text.isEmpty()) {
        m_store.Insert(from, text, style);
    }
    if (Length() == 0) {
        m_lines.Clear();
        return;
    }
    const qsizetype editEnd = from + text.size(); // new coordinates
    std::vector<qsizetype> starts;
    qsizetype stopOld = oldLength + 1; // every old start after wrapFrom goes
    WrapForward(wrapFrom, [&](qsizetype s) {
        if (s >= editEnd) {
            // Past the edit, an old start in the same place means the rest is unchanged.
            const qsizetype old = s - delta;
            // After inserting 3 characters at 10, a new start at 40 is compared with the old 37.
            // If a line began there, it and all later ones are kept and only shifted by 3.
            if (old >= to && m_lines.Start(m_lines.LineOf(old)) == old) {
                stopOld = old;
                return false;
            }
        }
        starts.push_back(s);
        return true;
    });
    // WrapForward reports only the starts after the one it is given, so that one is put back in
    // front.
    starts.insert(starts.begin(), wrapFrom);
    m_lines.Replace(wrapFrom, stopOld, starts, delta);
    if (m_reflowFront > from) {
        m_reflowFront = std::max(from, m_reflowFront + delta);
        // The re-flow must go on from a line start, and the shifted front may have come to lie
        // inside a line.
        m_reflowFront = m_lines.Start(m_lines.LineOf(m_reflowFront));
    }
    m_doneFrom = m_doneTo = -1;
}

qsizetype CTextDoc::StableLineBefore(qsizetype from) const {
    // A break in front of a word depends on the whole word up to the next break opportunity
    // (a line-start rule glues 。 to the ideograph before it, so a change after the 。 can move
    // a break before the ideograph, or pull a word back onto the line before). A line start
    // at an opportunity with another opportunity after it, before the edit, stays; so does
    // everything before it.
    const qsizetype paraStart = ParagraphStart(ParagraphOf(from));
    const qsizetype last = m_lines.LineOf(from);
    const qsizetype windowFrom = std::max(paraStart, from - kStableWindow);
    // One character more than the window, since mayStart looks at the character before p.
    const qsizetype base = std::max<qsizetype>(0, windowFrom - 1);
    const QString text = m_store.Text(base, from);
    const auto mayStart = [&](qsizetype p) {
        return CLineWrapper::MayStartLine(text[p - 1 - base], text[p - base]);
    };
    qsizetype lastOpportunity = -1;
    for (qsizetype p = from - 1; p > windowFrom; --p) {
        if (mayStart(p)) {
            lastOpportunity = p;
            break;
        }
    }
    for (qsizetype line = last; line >= 0; --line) {
        const qsizetype s = m_lines.Start(line);
        if (s <= paraStart) {
            return line;
        }
        if (s <= windowFrom) {
            break;
        }
        // Strictly before the last opportunity: the word that begins there reaches the edit and
        // may still change.
        if (s < lastOpportunity && mayStart(s)) {
            return line;
        }
    }
    // One word longer than the window: its part before the edit is wider than any line
    // already, so no break before the line in front of the edit moves.
    return last > 0 && m_lines.Start(last) > paraStart ? last - 1 : last;
}

// Adds text at the end with the styles of runs, and with fallback where no run covers it. Queued
// restyles can stay queued, as no earlier position moves.
qsizetype CTextDoc::Append(QStringView text, const std::vector<StyledSpan>& runs,
                           std::uint16_t fallback) {
    const qsizetype oldLength = Length();
    QString appended;
    qsizetype at = 0;
    bool afterCr = false;
    const auto put = [&](qsizetype end, std::uint16_t style) {
        // Never goes back behind what has been stored, so overlapping runs do not add text twice;
        // the earlier run wins.
        end = std::clamp<qsizetype>(end, at, text.size());
        QStringView piece = text.sliced(at, end - at);
        if (afterCr && !piece.isEmpty() && piece.front() == u'\n') {
            // "a\r" in one run and "\nb" in the next become "a\rb". Normalise sees one piece at a
            // time and would take the LF for a second break.
            piece = piece.sliced(1); // the LF of a CR LF split between two runs
        }
        if (!piece.isEmpty()) {
            afterCr = text[end - 1] == u'\r';
            // Text without LF goes to the store directly and is spared the normalising copy.
            if (piece.contains(u'\n')) {
                const QString norm = CTextStore::Normalise(piece);
                m_store.Append(norm, style);
                appended += norm;
            } else {
                m_store.Append(piece, style);
                appended += piece;
            }
        }
        at = end;
    };
    for (const StyledSpan& run : runs) {
        if (run.start > at) {
            put(run.start, fallback);
        }
        if (run.end > at) {
            put(run.end, run.style);
        }
    }
    put(text.size(), fallback);
    ClearUndo();
    if (Length() > oldLength) {
        RewrapTail(oldLength, appended);
    }
    // The length stored, which is less than text.size() when CR LF pairs were joined.
    return Length() - oldLength;
}

void CTextDoc::RewrapTail(qsizetype oldLength, const QString& appended) {
    // Greedy wrapping from a line start depends only on the text after it, so the last line
    // start stays and only what follows it is wrapped.
    const qsizetype last = m_lines.Start(m_lines.Count() - 1);
    std::vector<qsizetype> starts;
    // The last line so far and the new text are already at hand, so the wrapper need not read them
    // back from the store.
    const QString tail = m_store.Text(last, oldLength) + appended;
    WrapForward(
        last,
        [&](qsizetype s) {
            starts.push_back(s);
            return true;
        },
        &tail);
    m_lines.Append(starts);
}

// Drops everything at once, including the text set aside and restyles not carried out; their
// ranges would point at nothing.
void CTextDoc::Clear() {
    ++m_edits;
    m_store.Clear();
    m_restyles.clear();
    m_lines.Clear();
    m_reflowFront = -1;
    m_doneFrom = m_doneTo = -1;
    ClearUndo();
    m_aside.reset();
}

// Like Clear, but with undoable set the removed text becomes a step. Text too long to copy, or a
// history switched off, makes it a plain Clear.
void CTextDoc::Empty(bool undoable) {
    const qsizetype length = Length();
    if (!undoable || m_undoLimit == 0 || length > kMaxUndoChars || length == 0) {
        Clear();
        return;
    }
    Step step;
    step.removed = m_store.Text(0, length);
    step.removedSpans = Spans(0, length);
    step.insertedStyle = StyleAt(0);
    // Clear wipes the history, so it is moved out of the way and put back before the new step
    // joins it.
    std::deque<Step> undo = std::move(m_undo);
    Clear();
    m_undo = std::move(undo);
    Record(std::move(step));
}

std::vector<StyledSpan> CTextDoc::Spans(qsizetype from, qsizetype to) const {
    std::vector<StyledSpan> spans;
    from = std::clamp<qsizetype>(from, 0, Length());
    to = std::clamp<qsizetype>(to, from, Length());
    if (from == to) {
        return spans;
    }
    const std::vector<CTextStore::Run> runs = m_store.RunsIn(from, to);
    // Without any runs the whole range has style 0.
    if (runs.empty()) {
        spans.push_back(StyledSpan{from, to, 0});
        return spans;
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // A run has no end of its own: it lasts until the next one starts, the last until the end
        // of the range.
        const qsizetype end = i + 1 < runs.size() ? runs[i + 1].start : to;
        if (end > runs[i].start) {
            spans.push_back(StyledSpan{runs[i].start, end, runs[i].format});
        }
    }
    // Restyles not carried out yet, as if they were.
    for (const PendingRestyle& r : m_restyles) {
        std::vector<StyledSpan> out;
        out.reserve(spans.size() + 2);
        for (const StyledSpan& s : spans) {
            // Cuts each span into the parts before, inside and after the restyle. A span of 0 to
            // 10 and a restyle of 4 to 6 give 0 to 4, 4 to 6 in the mapped style, and 6 to 10;
            // empty parts are left out.
            const qsizetype a = std::clamp(r.from, s.start, s.end);
            const qsizetype b = std::clamp(r.to, a, s.end);
            for (const StyledSpan part :
                 {StyledSpan{s.start, a, s.style}, StyledSpan{a, b, r.Map(s.style)},
                  StyledSpan{b, s.end, s.style}}) {
                if (part.end > part.start) {
                    out.push_back(part);
                }
            }
        }
        spans = std::move(out);
    }
    return spans;
}

std::uint16_t CTextDoc::StyleAt(qsizetype pos) const {
    std::uint16_t style = m_store.FormatAt(pos);
    // Later restyles build on the result of earlier ones, so the order of the queue counts.
    for (const PendingRestyle& r : m_restyles) {
        if (pos >= r.from && pos < r.to) {
            style = r.Map(style);
        }
    }
    return style;
}

// Does a first share at once and queues the rest. Spans and StyleAt apply the queue when asked, so
// callers see the full change straight away.
void CTextDoc::Restyle(qsizetype from, qsizetype to,
                       const std::function<RunStyle(RunStyle)>& change) {
    from = std::clamp<qsizetype>(from, 0, Length());
    to = std::clamp<qsizetype>(to, from, Length());
    if (from == to) {
        return;
    }
    const auto fn = [&](std::uint16_t style) { return StyleIndex(change(Style(style))); };
    qsizetype done = from;
    // With others still waiting, the store has not got their styles yet. The new change must then
    // queue behind them or it would be applied in the wrong order.
    if (m_restyles.empty()) {
        done = m_store.MapFormats(from, to, fn, kRestyleSliceRuns);
        if (done >= to) {
            return;
        }
    }
    // A long coloured log: the rest goes in slices, so the window stays live.
    PendingRestyle pending{done, to, {}};
    // The number is fixed first because fn may add styles to the table while the loop runs. The
    // finished table also means the caller's function is not needed later.
    const std::size_t styles = m_styles.size();
    pending.table.reserve(styles);
    for (std::size_t s = 0; s < styles; ++s) {
        pending.table.push_back(fn(static_cast<std::uint16_t>(s)));
    }
    m_restyles.push_back(std::move(pending));
}

// Does at least one share even if the deadline has passed, so repeated calls come to an end. True
// means nothing is left to do.
bool CTextDoc::RestyleSlice(const QDeadlineTimer& deadline) {
    while (!m_restyles.empty()) {
        PendingRestyle& r = m_restyles.front();
        r.from = m_store.MapFormats(
            r.from, r.to, [&r](std::uint16_t style) { return r.Map(style); },
            kRestyleSliceRuns / 4);
        if (r.from >= r.to) {
            m_restyles.pop_front();
        }
        if (deadline.hasExpired()) {
            break;
        }
    }
    return m_restyles.empty();
}

void CTextDoc::FinishRestyle() {
    RestyleSlice(QDeadlineTimer(QDeadlineTimer::Forever));
}

// ---- lines ----

qsizetype CTextDoc::ParagraphEnd(qsizetype pos) const {
    const qsizetype p = ParagraphOf(pos);
    return p + 1 < ParagraphCount() ? ParagraphStart(p + 1) - 1 : Length();
}

qsizetype CTextDoc::LineEnd(qsizetype line) const {
    if (line + 1 >= m_lines.Count()) {
        return Length();
    }
    const qsizetype next = m_lines.Start(line + 1);
    return At(next - 1) == u'\r' ? next - 1 : next;
}

bool CTextDoc::IsParagraphStart(qsizetype line) const {
    const qsizetype s = m_lines.Start(line);
    return s == 0 || At(s - 1) == u'\r';
}

std::int64_t CTextDoc::FitWidth(QStringView text) const {
    // The width of text on one line, or more than the wrap width as soon as it is reached.
    std::int64_t x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        int units = 1;
        x += AdvanceAtPen(*m_advances, m_tabStop, text, i, x, units);
        // The loop adds one itself, so only the second unit of a surrogate pair is added here.
        i += units - 1;
        if (x > m_width) {
            return x;
        }
    }
    return x;
}

// Calls emit with each display-line start after lineStart, until emit returns false or the text
// ends. known, if given, must be the text from lineStart to the end. Nothing in m_lines is
// touched, so callers decide which starts to replace.
template <class F>
void CTextDoc::WrapForward(qsizetype lineStart, F&& emit, const QString* known) const {
    const CLineWrapper wrapper(
        *m_advances, static_cast<std::int32_t>(std::min<std::int64_t>(m_width, INT32_MAX)),
        m_tabStop);
    const qsizetype length = Length();
    const auto breaksOf = [&](QStringView para) {
        // Most cheaply settled first: without a wrap width, or for a paragraph that fits on one
        // line, the wrapper is not run.
        if (m_width <= 0 || FitWidth(para) <= m_width) {
            return std::vector<qsizetype>();
        }
        return wrapper.Breaks(para);
    };
    qsizetype pos = lineStart; // always a display-line start
    qsizetype window = kWrapWindow;
    while (pos < length) {
        const qsizetype end = known ? length : std::min(length, pos + window);
        const QString text = known ? *known : m_store.Peek(pos, end);
        known = nullptr;
        qsizetype i = 0;
        bool refetch = false;
        while (i < text.size() && !refetch) {
            const qsizetype cr = text.indexOf(u'\r', i);
            if (cr < 0 && end < length) {
                // The window cut the paragraph: every break found is final (more text only
                // makes a line fuller), the last line is not; go on from its start.
                const std::vector<qsizetype> breaks = breaksOf(QStringView(text).sliced(i));
                if (breaks.empty()) {
                    if (i == 0) {
                        // Not even one full line in the window, so it is read again at twice the
                        // size, 64K then 128K characters, until a break or the paragraph's end
                        // turns up.
                        window *= 2;
                    } else {
                        // The unfinished paragraph began inside the window; reading again from its
                        // start gives it a whole window.
                        pos += i;
                    }
                } else {
                    for (const qsizetype b : breaks) {
                        if (!emit(pos + i + b)) {
                            return;
                        }
                    }
                    pos += i + breaks.back();
                    window = kWrapWindow;
                }
                refetch = true;
                break;
            }
            const qsizetype paraEnd = cr < 0 ? text.size() : cr;
            for (const qsizetype b : breaksOf(QStringView(text).sliced(i, paraEnd - i))) {
                if (!emit(pos + i + b)) {
                    return;
                }
            }
            if (cr < 0) {
                return; // the end of the text
            }
            // Emitted even when the CR is the last character: "ab\r" gives a start at 3, the empty
            // line after the break.
            if (!emit(pos + cr + 1)) {
                return;
            }
            i = cr + 1;
        }
        // The window ended just behind a CR, so the next one begins with a new paragraph.
        if (!refetch) {
            pos += text.size();
            window = kWrapWindow;
        }
    }
}

// ---- geometry ----

std::int64_t CTextDoc::AdvanceAt(qsizetype pos, std::int64_t x) const {
    // Two units, so that a surrogate pair is measured as one character.
    const QString s = m_store.Text(pos, pos + 2);
    if (s.isEmpty()) {
        return 0;
    }
    int units = 1;
    return AdvanceAtPen(*m_advances, m_tabStop, s, 0, x, units);
}

// Adds up the advances from the line's start, since a tab's width depends on all that stands
// before it. Positions outside the line are clamped to its ends.
std::int64_t CTextDoc::XOf(qsizetype line, qsizetype pos) const {
    const qsizetype start = m_lines.Start(line);
    pos = std::clamp(pos, start, LineEnd(line));
    const QString text = m_store.Text(start, pos);
    std::int64_t x = 0;
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        x += AdvanceAtPen(*m_advances, m_tabStop, text, i, x, units);
        i += units;
    }
    return x;
}

qsizetype CTextDoc::PosAt(qsizetype line, std::int64_t x) const {
    const qsizetype start = m_lines.Start(line);
    const qsizetype end = LineEnd(line);
    const QString text = m_store.Text(start, end);
    std::int64_t pen = 0;
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        const std::int64_t a = AdvanceAtPen(*m_advances, m_tabStop, text, i, pen, units);
        // The nearer edge wins: for a first character 640 wide, x = 300 gives the place before it
        // and x = 330 the place after.
        if (x < pen + a / 2) {
            return start + i;
        }
        pen += a;
        i += units;
    }
    return end;
}

// ---- re-flow ----

bool CTextDoc::Reflow(const QDeadlineTimer& deadline, qsizetype hintFrom, qsizetype hintTo) {
    if (m_reflowFront < 0) {
        return true;
    }
    // What is on screen first, when it lies ahead of the front in paragraphs of sane size.
    if (hintFrom >= 0 && hintFrom > m_reflowFront &&
        !(m_doneFrom >= 0 && hintFrom >= m_doneFrom && hintTo <= m_doneTo)) {
        const qsizetype from = ParagraphStart(ParagraphOf(hintFrom));
        const qsizetype to = ParagraphEnd(std::max(hintFrom, hintTo));
        // Up to 256K characters. This pass does not watch the deadline, so larger paragraphs wait
        // for the front.
        if (to - from <= 4 * kWrapWindow) {
            RewrapRange(from, to);
            m_doneFrom = from;
            m_doneTo = to;
        }
    }
    while (m_reflowFront >= 0) {
        // A step can run over the whole stretch done early, which then has nothing more to save.
        if (m_doneFrom >= 0 && m_reflowFront > m_doneTo) {
            m_doneFrom = m_doneTo = -1;
        }
        if (m_doneFrom >= 0 && m_reflowFront >= m_doneFrom) {
            // Jumps over the stretch done early. m_doneTo is its CR, so the next paragraph starts
            // one further on.
            m_reflowFront = m_doneTo >= Length() ? -1 : m_doneTo + 1;
            m_doneFrom = m_doneTo = -1;
            continue;
        }
        ReflowStep();
        // Looked at after the step, so each call gets some way even with no time left.
        if (deadline.hasExpired()) {
            break;
        }
    }
    return m_reflowFront < 0;
}

// Does not jump over a stretch done early: wrapping it again gives the same lines.
void CTextDoc::FinishReflow() {
    while (m_reflowFront >= 0) {
        ReflowStep();
    }
    m_doneFrom = m_doneTo = -1;
}

void CTextDoc::ReflowStep() {
    // About one wrap window of text per step, ending at a new line start.
    const qsizetype front = m_reflowFront;
    if (front >= Length()) {
        m_reflowFront = -1;
        return;
    }
    std::vector<qsizetype> starts{front};
    qsizetype next = -1;
    WrapForward(front, [&](qsizetype s) {
        // The first start at least 64K characters on becomes the next front. Stopping at a line
        // start lets the next step wrap from there without looking back.
        if (s - front >= kWrapWindow) {
            next = s;
            return false;
        }
        starts.push_back(s);
        return true;
    });
    if (next < 0) {
        // One past the length, so that an old start at the very end of the text is replaced too.
        m_lines.Replace(front, Length() + 1, starts, 0);
        m_reflowFront = -1;
        return;
    }
    starts.push_back(next);
    // Old starts up to and including next give way to the new ones; those after it stay as they
    // were until the front gets there.
    m_lines.Replace(front, next + 1, starts, 0);
    m_reflowFront = next;
}

void CTextDoc::RewrapRange(qsizetype from, qsizetype to) {
    // [from, to] is whole paragraphs: from a paragraph start to a CR or the end.
    std::vector<qsizetype> starts{from};
    WrapForward(from, [&](qsizetype s) {
        // A start behind the CR belongs to the next paragraph, which is not part of this range.
        if (s > to) {
            return false;
        }
        starts.push_back(s);
        return true;
    });
    // Replacing stops before to + 1, so the next paragraph's own start is kept.
    m_lines.Replace(from, to + 1, starts, 0);
}

// ---- undo ----

void CTextDoc::SetUndoLimit(int steps) {
    m_undoLimit = steps;
    if (steps == 0) {
        ClearUndo();
    }
    TrimUndo();
}

void CTextDoc::ClearUndo() {
    m_undo.clear();
    m_redo.clear();
}

// A new edit makes the undone steps useless, so redo is emptied first.
void CTextDoc::Record(Step step) {
    m_redo.clear();
    if (step.typing && !m_undo.empty()) {
        Step& last = m_undo.back();
        // Typing that goes on where the last step ended joins it: "a" at 5 and then "b" at 6 make
        // one step "ab" at 5. A CR begins a new step, so undo takes back typing by paragraphs.
        if (last.typing && step.removed.isEmpty() && step.pos == last.pos + last.inserted.size() &&
            !step.inserted.contains(u'\r')) {
            last.inserted += step.inserted;
            return;
        }
    }
    m_undo.push_back(std::move(step));
    TrimUndo();
}

void CTextDoc::TrimUndo() {
    while (m_undoLimit > 0 && m_undo.size() > static_cast<std::size_t>(m_undoLimit)) {
        m_undo.pop_front();
    }
}

// Puts the text back in one style, then lays the saved spans over it. RawReplace has emptied the
// restyle queue by then, so no waiting change can alter them.
void CTextDoc::Restore(const QString& text, const std::vector<StyledSpan>& spans, qsizetype pos,
                       qsizetype removeTo, std::uint16_t style) {
    RawReplace(pos, removeTo, text, style);
    for (const StyledSpan& s : spans) {
        m_store.SetFormat(pos + s.start, pos + s.end, s.style);
    }
}

std::optional<DocRange> CTextDoc::Undo() {
    if (m_undo.empty()) {
        return std::nullopt;
    }
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    // A step that removed nothing has no spans, and the style of its insertion stands in.
    const std::uint16_t style =
        step.removedSpans.empty() ? step.insertedStyle : step.removedSpans.front().style;
    // What the step inserted is taken out and what it removed comes back, at the same position.
    Restore(step.removed, step.removedSpans, step.pos, step.pos + step.inserted.size(), style);
    const DocRange range{step.pos, step.pos + step.removed.size()};
    // The step moves over unchanged, since Redo reads the same fields the other way round.
    m_redo.push_back(std::move(step));
    return range;
}

// Tells which text the next undo or redo would replace, without doing it. Undo replaces what the
// step inserted, redo what it had removed.
std::optional<DocRange> CTextDoc::UndoneRange(bool redo) const {
    const std::deque<Step>& steps = redo ? m_redo : m_undo;
    if (steps.empty()) {
        return std::nullopt;
    }
    const Step& step = steps.back();
    return DocRange{step.pos, step.pos + (redo ? step.removed.size() : step.inserted.size())};
}

std::optional<DocRange> CTextDoc::Redo() {
    if (m_redo.empty()) {
        return std::nullopt;
    }
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    RawReplace(step.pos, step.pos + step.removed.size(), step.inserted, step.insertedStyle);
    const qsizetype caret = step.pos + step.inserted.size();
    // Pushed directly, because Record would empty the redo list and could merge this step into the
    // one before.
    m_undo.push_back(std::move(step));
    return DocRange{caret, caret};
}

// ---- memory ----

std::int64_t CTextDoc::ResidentBytes() const {
    std::int64_t bytes = m_store.ResidentBytes() + m_lines.Bytes();
    if (m_aside) {
        bytes += m_aside->store.ResidentBytes() + m_aside->lines.Bytes();
    }
    for (const auto* list : {&m_undo, &m_redo}) {
        for (const Step& s : *list) {
            // Two bytes for each UTF-16 unit, by capacity rather than length, as that is what is
            // allocated.
            bytes += (s.removed.capacity() + s.inserted.capacity()) * 2;
        }
    }
    return bytes;
}

std::int64_t CTextDoc::SpilledBytes() const {
    return m_store.SpilledBytes() + (m_aside ? m_aside->store.SpilledBytes() : 0);
}

std::size_t CTextDoc::ResidentChunks() const {
    return m_store.ResidentChunks() + (m_aside ? m_aside->store.ResidentChunks() : 0);
}
