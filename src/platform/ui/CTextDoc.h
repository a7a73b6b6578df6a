#pragma once

#include "platform/model/Colour.h"
#include "platform/ui/CLineIndex.h"
#include "platform/ui/CTextLayout.h"
#include "platform/ui/CTextStore.h"

#include <QDeadlineTimer>
#include <QFont>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// How a stretch of text looks. A box has one font; colours and weight go by runs.
struct RunStyle {
    COLORREF text = 0;
    std::optional<COLORREF> back; // none: the box's background shows
    bool bold = false;
    bool operator==(const RunStyle&) const = default;
};

// A stretch of text in one style, [start, end).
struct StyledSpan {
    qsizetype start = 0;
    qsizetype end = 0;
    std::uint16_t style = 0;
};

// A position range, 64-bit.
struct DocRange {
    qsizetype start = 0;
    qsizetype end = 0;
};

// The model of a text box: the text (CTextStore), its styles, its display lines at the
// current width and font, and the undo history of the user's edits. Positions are UTF-16
// indexes with a paragraph break as one CR. Display lines are found by arithmetic over
// cached advances, kept as the text changes; after a width or font change they are
// recomputed in slices (Reflow) and meanwhile answer for a mix of old and new widths.
// Used on one thread (the box's UI thread).
class CTextDoc {
public:
    enum class Edit {
        Silent,   // not undoable: clears the undo history
        Undoable, // one undo step
        Typing,   // joins the previous Typing step when it continues it
    };

    CTextDoc();
    ~CTextDoc();
    CTextDoc(const CTextDoc&) = delete;
    CTextDoc& operator=(const CTextDoc&) = delete;

    // ---- layout parameters ----
    void SetFont(const QFont& font);
    const QFont& Font() const;
    CCharAdvances& Advances();
    // Width in 1/64 px; 0 or less: no wrapping (one display line per paragraph).
    void SetWrapWidth(std::int64_t width);
    std::int64_t WrapWidth() const { return m_width; }
    void SetTabStop(std::int32_t tabStop); // 1/64 px, default 80 px
    std::int32_t TabStop() const { return m_tabStop; }

    // ---- styles ----
    // Interns a style; the table holds at most 65536 (then the nearest existing one is used).
    std::uint16_t StyleIndex(const RunStyle& style);
    const RunStyle& Style(std::uint16_t index) const;

    // ---- text ----
    qsizetype Length() const { return m_store.Length(); }
    QString Text(qsizetype from, qsizetype to) const;
    QString Text() const { return Text(0, Length()); }
    QChar At(qsizetype pos) const;
    // A reader of [from, to) to walk piece by piece on any thread (CTextReader): spilled text
    // stays on disk.
    CTextReader Read(qsizetype from, qsizetype to) const { return m_store.Read(from, to); }
    // [from, to) in one string read through a reader, for reads away from the view: spilled
    // text stays on disk. Nothing when a spilled piece could not be read back.
    std::optional<QString> ReadString(qsizetype from, qsizetype to) const;
    // Replaces [from, to) with text (breaks normalised: CR LF, CR and LF each one CR) in one
    // style. Returns the length inserted after normalisation.
    qsizetype Replace(qsizetype from, qsizetype to, QStringView text, std::uint16_t style,
                      Edit edit);
    // Appends text with runs (starts within text, in order; before the first run the style
    // is fallback); not undoable, so it clears the undo history. Returns the length appended.
    qsizetype Append(QStringView text, const std::vector<StyledSpan>& runs, std::uint16_t fallback);
    // Edits and clears so far (appends do not count): a position range taken before keeps
    // its text while this stays the same.
    std::uint64_t EditCount() const { return m_edits; }
    // Everything gone (a text set aside too), memory and scratch disk given back, undo
    // history cleared.
    void Clear();
    // Everything gone, memory and scratch disk given back as Clear does; undoable keeps one
    // undo step restoring the text (within the undo bounds), else the history is cleared.
    void Empty(bool undoable);

    // Spans covering [from, to), clipped to it, in order.
    std::vector<StyledSpan> Spans(qsizetype from, qsizetype to) const;
    std::uint16_t StyleAt(qsizetype pos) const;
    // Restyles [from, to): each existing style goes through change. Not undoable, does not
    // touch the undo history. Past kRestyleSliceRuns runs the rest waits for RestyleSlice,
    // while StyleAt and Spans answer as if it were done; an edit finishes it first.
    void Restyle(qsizetype from, qsizetype to, const std::function<RunStyle(RunStyle)>& change);
    static constexpr std::size_t kRestyleSliceRuns = 64 * 1024;
    bool RestylePending() const { return !m_restyles.empty(); }
    // Restyles until done or the deadline passes; true when done.
    bool RestyleSlice(const QDeadlineTimer& deadline);
    void FinishRestyle();

    // ---- paragraphs and display lines ----
    qsizetype ParagraphCount() const { return m_store.ParagraphCount(); }
    qsizetype ParagraphStart(qsizetype paragraph) const {
        return m_store.ParagraphStart(paragraph);
    }
    qsizetype ParagraphOf(qsizetype pos) const { return m_store.ParagraphOf(pos); }
    // End of the paragraph holding pos (its CR, or Length()).
    qsizetype ParagraphEnd(qsizetype pos) const;

    qsizetype LineCount() const { return m_lines.Count(); }
    // First character of a display line (line in [0, LineCount())).
    qsizetype LineStart(qsizetype line) const { return m_lines.Start(line); }
    // End of a display line without its paragraph break.
    qsizetype LineEnd(qsizetype line) const;
    // Display line holding pos (0..Length()); a position where a wrapped line starts
    // belongs to that line.
    qsizetype LineOf(qsizetype pos) const { return m_lines.LineOf(pos); }
    bool IsParagraphStart(qsizetype line) const;

    // ---- geometry within a display line (1/64 px from the line's start) ----
    std::int64_t XOf(qsizetype line, qsizetype pos) const;
    // The character boundary nearest x on the line (never inside a surrogate pair, never
    // past LineEnd).
    qsizetype PosAt(qsizetype line, std::int64_t x) const;
    // Advance of the character at pos, given the pen x on its line (tabs depend on it).
    std::int64_t AdvanceAt(qsizetype pos, std::int64_t x) const;

    // ---- re-flow after a width or font change ----
    bool ReflowPending() const { return m_reflowFront >= 0; }
    // Re-wraps until done or the deadline passes, the paragraphs of [hintFrom, hintTo)
    // first; true when done.
    bool Reflow(const QDeadlineTimer& deadline, qsizetype hintFrom = -1, qsizetype hintTo = -1);
    void FinishReflow();

    // ---- undo ----
    // 0 turns undo off (and clears it), a negative limit keeps every step.
    void SetUndoLimit(int steps);
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // Reverts the last step; returns the range to select afterwards (the restored text, or
    // an empty range at the caret), nullopt when there is nothing to undo.
    std::optional<DocRange> Undo();
    std::optional<DocRange> Redo();
    // The range the next Undo (redo: Redo) takes away, nullopt when there is no such step.
    std::optional<DocRange> UndoneRange(bool redo) const;
    void ClearUndo();

    // ---- a text set aside (CTextDocAside.cpp) ----
    // Sets the whole text aside as it is, with its styles and display lines, its spilled
    // chunks staying in their scratch file (nothing is copied or read back), and shows
    // `shown` in one style in its place; not undoable. A text already aside is given up.
    void SetAside(QStringView shown, std::uint16_t style);
    bool HasAside() const { return m_aside != nullptr; }
    // Brings the text set aside back in place of what is shown for it (as edits since left
    // it); what follows, such as text appended meanwhile, follows it in its styles. Its
    // display lines re-flow if the font, width or tab stop changed meanwhile. What follows is
    // copied through a reader, keeping the resident text within budget bytes as it goes (far
    // chunks to the scratch file, as SpillFar). False when nothing is aside (never set,
    // brought back, or cleared away).
    bool BringBack(std::int64_t budget = INT64_MAX);

    // ---- memory ----
    // Moves text outside [keepFrom, keepTo) to the scratch file while more than budget bytes
    // are resident. The figures below count a text set aside too.
    void SpillFar(qsizetype keepFrom, qsizetype keepTo, std::int64_t budget) {
        m_store.SpillFar(keepFrom, keepTo, budget);
    }
    void SpillFar(const std::vector<std::pair<qsizetype, qsizetype>>& keep, std::int64_t budget) {
        m_store.SpillFar(keep, budget);
    }
    void SpillFarAndWait(qsizetype keepFrom, qsizetype keepTo, std::int64_t budget) {
        m_store.SpillFarAndWait(keepFrom, keepTo, budget);
    }
    std::int64_t ResidentBytes() const;
    std::int64_t LineIndexBytes() const { return m_lines.Bytes(); }
    std::int64_t SpilledBytes() const;
    std::size_t ResidentChunks() const;
    bool SpillStopped() const { return m_store.SpillStopped(); }

private:
    struct Step {
        qsizetype pos = 0;
        QString removed;
        std::vector<StyledSpan> removedSpans; // positions relative to pos
        QString inserted;
        std::uint16_t insertedStyle = 0;
        bool typing = false;
    };

    // A restyle left for slices: the part not done yet, and what each style that existed when
    // it was asked for becomes (no other style can be in that part: text appended later lies
    // after it and an edit finishes it first).
    struct PendingRestyle {
        qsizetype from = 0;
        qsizetype to = 0;
        std::vector<std::uint16_t> table;
        std::uint16_t Map(std::uint16_t style) const {
            return style < table.size() ? table[style] : style;
        }
    };

    // A text set aside with the layout its display lines were made for; its styles are
    // indexes into this document's table, which only grows.
    struct Aside {
        CTextStore store;
        CLineIndex lines;
        std::deque<PendingRestyle> restyles;
        qsizetype reflowFront = -1;
        qsizetype doneFrom = -1;
        qsizetype doneTo = -1;
        QFont font;
        std::int64_t width = 0;
        std::int32_t tabStop = 0;
        qsizetype shownEnd = 0; // the end of what is shown in its place
    };

    void StartReflow();
    void RawReplace(qsizetype from, qsizetype to, const QString& text, std::uint16_t style);
    void RewrapTail(qsizetype oldLength, const QString& appended);
    // The last display line whose start and all before it no edit from `from` on can move.
    qsizetype StableLineBefore(qsizetype from) const;
    void ReflowStep();
    void RewrapRange(qsizetype from, qsizetype to);
    // Calls emit(start) for each display-line start after lineStart, in order, across
    // paragraphs, until emit returns false or the text ends. known: the text from lineStart
    // to the end, when the caller has it.
    template <class F>
    void WrapForward(qsizetype lineStart, F&& emit, const QString* known = nullptr) const;
    std::int64_t FitWidth(QStringView text) const;
    void Record(Step step);
    void TrimUndo();
    void Restore(const QString& text, const std::vector<StyledSpan>& spans, qsizetype pos,
                 qsizetype removeTo, std::uint16_t style);

    CTextStore m_store;
    CLineIndex m_lines;
    std::unique_ptr<CCharAdvances> m_advances;
    std::int64_t m_width = 0;
    std::int32_t m_tabStop = 80 * 64;
    std::vector<RunStyle> m_styles;
    std::unordered_map<std::uint64_t, std::uint16_t> m_styleKeys;
    qsizetype m_reflowFront = -1; // next line start to re-wrap, -1: none pending
    qsizetype m_doneFrom = -1;    // paragraphs re-wrapped ahead of the front (on screen)
    qsizetype m_doneTo = -1;
    int m_undoLimit = -1;
    std::uint64_t m_edits = 0;
    std::deque<Step> m_undo;
    std::deque<Step> m_redo;
    std::deque<PendingRestyle> m_restyles; // in the order asked
    std::unique_ptr<Aside> m_aside;
};
