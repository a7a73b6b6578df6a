#pragma once

#include "platform/model/ITextBox.h"
#include "platform/ui/CFindBar.h"
#include "platform/ui/CGlyphCache.h"
#include "platform/ui/CTextDoc.h"
#include "platform/ui/CWriteQueue.h"
#include "platform/ui/Highlights.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QFont>
#include <QPainter>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

struct TextBoxOptions {
    bool singleLine = false;   // no wrap, Enter is not inserted, Tab moves the focus
    bool rightAligned = false; // single-line boxes only
    bool readOnly = false;
    bool verticalScrollBar = true; // shown when needed
    bool detectLinks = false;      // web addresses in the text are links
    bool acceptFileDrops = false;
    bool wrap = true; // multi-line boxes: false cuts long lines at the edge
    bool find = true; // multi-line boxes: Ctrl+F opens a find bar
};

// The rich text box: a scroll area painting a CTextDoc. Implements ITextBox by UTF-16 index
// with paragraph breaks handed out as one CR; lines are the display lines at the viewport's
// width.
//
// Every ITextBox operation and every setter below may be called from any thread. From
// another thread, an ITextBox operation that returns nothing goes into a queue (CWriteQueue)
// and returns at once; consecutive appends coalesce. While the UI thread keeps taking writes, a
// writer more than kQueueLimit characters ahead waits (a flood runs at the pace the box shows
// text); while it takes none (a stall), writers go on up to kStallLimit, seconds of the fastest
// real line, and do not wait while the box catches up afterwards. The UI thread carries the queue
// out in slices of a few milliseconds per event-loop turn. Every other call waits on the UI thread,
// which first carries out what is queued, so the order of all writes is the order of the calls. The
// box must outlive every thread that calls it.
//
// Appends follow the stream only while the view is at the bottom, no selection is held and
// the left button is not pressed in the box: otherwise arriving text leaves view, caret and
// selection alone.
// A word or pattern the receive box marks in a colour of its own wherever it appears.
struct WatchWord {
    FindQuery query;
    COLORREF colour = 0;
};

class CFindMarks;
class CFindSession;
class CLiteralSet;
class QMimeData;

class CTextBox : public QAbstractScrollArea, public ITextBox {
    Q_OBJECT
public:
    explicit CTextBox(const TextBoxOptions& options = {}, QWidget* parent = nullptr);
    ~CTextBox() override;

    // Indexes past the end are clamped. SetSel: a negative start puts the caret at the end, a
    // negative end means the end. Inserted text takes the default format; CR LF, CR and LF each
    // make one paragraph break (a single-line box keeps the first line only). SetText leaves
    // the caret at the start. LineLength(-1) is the caret line's length; LineFromChar(-1) is
    // the line of the selection start.

    void SetSel(int start, int end) override;
    TextRange GetSel() override;
    void ReplaceSel(const QString& text, bool undoable) override;
    int GetTextLength() override;
    QString GetText() override;
    QString GetTextRange(int start, int end) override;
    void SetText(const QString& text) override;
    void AppendText(const QString& text, bool scrollToBottom) override;
    void AppendStyledText(const QString& text, const std::vector<TextRun>& runs,
                          bool scrollToBottom) override;
    FormattedText GetStyledRange(int start, int end) override;
    void ReplaceRangeStyled(int start, int end, const FormattedText& text) override;

    int GetLineCount() override;
    int LineIndex(int line) override;
    int LineLength(int charIndex) override;
    QString GetLine(int line) override;
    int LineFromChar(int charIndex) override;

    // The box has one font: faces and height, in either scope, set it for all the text.
    void SetCharFormat(const CharFormat& format, FormatScope scope) override;
    void SetBackground(std::optional<COLORREF> colour) override;
    void Scroll(ScrollAction action) override;
    void Paste() override;
    void Clear() override;
    std::int64_t GetTextLength64() override;
    TextRange64 GetSel64() override;
    // A reader over the store (CTextReader): spilled text is read from disk, not made resident.
    std::unique_ptr<ITextSource> ReadText(std::int64_t from, std::int64_t to) override;
    TextRange64 SelParagraph64() override;
    void Empty(bool undoable) override;
    void SetTextAside(const QString& shown) override;
    bool BringBackAside() override;

    // 0 turns undo off, a negative depth keeps every step.
    void SetUndoLimit(int steps);
    void Undo();
    bool CanUndo();
    void SetAcceptFileDrops(bool accept);
    bool AcceptsFileDrops();
    void SetLinkDetection(bool on);
    void SetBoxReadOnly(bool readOnly);
    // Room between the border and the text, in pixels (4 unless set).
    void SetMargin(int px);
    // Carries out the queued appends now (UI thread or any thread).
    void Flush();
    // Re-wraps every display line to the current width at once instead of in idle slices;
    // for tests and benchmarks.
    void FinishReflow();
    // Display lines wait to be re-wrapped after a width or font change (UI thread).
    bool IsReflowPending() const { return m_doc.ReflowPending(); }
    // A colour change of many runs goes on in slices (the box shows it done meanwhile).
    bool IsRestylePending() const { return m_doc.RestylePending(); }
    // The format of the character at position (the default one past the end): its colours
    // and weight, and the box's faces and height.
    CharFormat CharFormatAt(int position);

    // UI thread only, without carrying out the queue: the caret's rectangle in viewport
    // coordinates, that of any position, the text as shown, and the clipboard copy of the
    // selection (paragraph breaks as LF).
    QRect cursorRect() const;
    QRect PositionRect(qsizetype position) const;
    QString toPlainText() const { return m_doc.Text(); }
    // False when the selection is longer than the clipboard takes (kClipboardCopyLimit):
    // nothing is copied and CopyRefused tells.
    bool copy();
    bool isReadOnly() const { return m_options.readOnly; }
    // UI thread: bytes the text holds in memory (undo copies included) and on scratch disk.
    std::int64_t ResidentBytes() const { return m_doc.ResidentBytes(); }
    std::int64_t SpilledBytes() const { return m_doc.SpilledBytes(); }
    // Resident text beyond which far chunks go to the scratch file (kResidentBudget unless
    // set; tests and benches set less).
    void SetResidentBudget(std::int64_t bytes) { m_residentBudget = bytes; }

    // Characters of queued appends inserted at a time while the queue is carried out in
    // slices, and the time a slice may take.
    static constexpr qsizetype kDrainPiece = CWriteQueue::kDrainPiece;
    static constexpr int kDrainSliceMs = 5;
    // A mouse selection longer than this is not offered as the window system's selection.
    static constexpr qsizetype kLargestPrimarySelection = qsizetype{8} << 20;
    // The queue's bounds (CWriteQueue).
    static constexpr qsizetype kQueueLimit = CWriteQueue::kQueueLimit;
    static constexpr qsizetype kStallLimit = CWriteQueue::kStallLimit;
    // Emptying a box holding more characters than this (Empty, or select all and replace
    // with nothing or with a new text) cannot be undone: the text's memory goes back at once
    // instead of into the history.
    static constexpr qsizetype kLargestUndoableClear = qsizetype{4} << 20;
    // Resident text beyond which far chunks go to the scratch file.
    static constexpr std::int64_t kResidentBudget = 64 * 1024 * 1024;
    // Chunks of text in memory (UI thread, queue not carried out).
    std::size_t ResidentChunks() const { return m_doc.ResidentChunks(); }
    // A stream is shown a frame at a time, at most this often; one that moves more than a
    // screen a frame is past reading and is shown half as often.
    static constexpr int kStreamFrameMs = 50;
    // A turn that took fewer characters than this was a slow stream's: the next one waits
    // for its frame, unless a writer runs out of room first.
    static constexpr qsizetype kFrameDrainBelow = 32 * 1024;
    static constexpr int kFastStreamFrameMs = 100;

    // Text the user pastes, drops or commits through an input method passes this filter
    // first (the dialog's typing rules for its number boxes); returns what is inserted.
    // Empty: no filter.
    using InputFilter = std::function<QString(const QString&)>;
    void SetInputFilter(InputFilter filter);
    // While the view holds (scrolled up, a selection, a pressed button) and text arrives,
    // this mark shows at the bottom of the box; a click on it returns to the end of the text
    // and the box follows again. Empty (the default): no mark. UI thread.
    void SetHeldMark(const QString& text);
    bool HeldMarkShown() const;
    // The mark's rectangle in viewport coordinates (empty while it is not shown).
    QRect HeldMarkRect() const;
    // The box shows received text: read-only to a screen reader (its edits refused) and its
    // selection never dragged away, even where the user may type into it. UI thread.
    void SetShowsReceived(bool received) { m_showsReceived = received; }
    // UI thread: the text of [from, to) with LF line ends as a copy puts it, if no edit or
    // clear came since the model's edit count was `edits` (else nothing); nothing past
    // kClipboardCopyLimit characters or when it cannot be read back.
    std::optional<QString> CopyText(qsizetype from, qsizetype to, std::uint64_t edits) const;
    // [from, to) as the window system's selection or a drag's data, made when asked (CopyText).
    QMimeData* LazySelection(qsizetype from, qsizetype to);
    // An input method's pre-edit string is composed but not drawn (where typed text is not
    // shown either). UI thread.
    void SetPreeditHidden(bool hidden);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // UI thread: what is marked over the text of [from, to) when it is painted (links, find
    // matches, watch words), in order of start.
    Highlights HighlightsIn(qsizetype from, qsizetype to) const;

    // UI thread: the model, for what only tests and benchmarks look at.
    const CTextDoc& Doc() const { return m_doc; }

    // ---- the find bar (UI thread) ----
    void SetFindTexts(const FindBarTexts& texts);
    // Ctrl+F: opens the bar below the text (a short selection becomes its pattern) and gives
    // it the focus.
    void OpenFind();
    // Esc: the bar goes, the match stepped to stays selected.
    void CloseFind();
    bool IsFindOpen() const;
    CFindBar* FindBar() const { return m_findBar; }
    // Steps to the next or previous match, wrapping around with a note; false when there is
    // none (yet). Only a step moves the view.
    bool FindStep(bool forward);
    qsizetype FindCount() const;
    bool FindCounting() const;
    std::optional<TextMatch> CurrentMatch() const { return m_currentMatch; }
    // The scroll bar's pixel rows (of height) that hold a match.
    std::vector<int> FindMarkRows(int height) const;

    // ---- watch words ----
    // Any thread. Every match of the words is marked in its word's colour as it arrives and
    // counted over the whole text (on a worker, then as text arrives); words that do not
    // compile are left out. No words (the default): nothing is marked or counted.
    void SetWatchWords(const std::vector<WatchWord>& words);
    // UI thread: the matches of each word kept, in order.
    std::vector<qsizetype> WatchCounts() const;
    // UI thread: the words are still being counted over the text that was there before.
    bool WatchCounting() const;

    // The user holds a selection, or the left button pressed in the box. UI thread.
    bool UserHolds() const { return HasSelection() || m_mouseSelecting; }

Q_SIGNALS:
    // Signals are emitted on the UI thread.
    // The text changed (user typing included); emitted once per operation.
    void TextUpdated();
    // Files dropped while drops are accepted; local paths in drop order.
    void FilesDropped(const QStringList& paths);
    // The watch words' counts changed (at most a few times a second).
    void WatchCountsChanged();
    // A left press on a link: its text and range [start, end).
    void LinkClicked(const QString& url, int start, int end);
    // A copy of this many characters was refused as too large for the clipboard.
    void CopyRefused(qint64 characters);

protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class CTextBoxOpScope;
    friend class CTextBoxAccessible;

    // The interface counts in int; a capture past its range answers with the largest value
    // instead of a wrapped, negative one.
    static int Saturated(qsizetype value) {
        return static_cast<int>(std::clamp<qsizetype>(value, 0, INT_MAX));
    }

    // Runs f on the UI thread after the queued appends, waiting for it from other threads.
    template <class F> auto OnUi(F&& f) -> std::invoke_result_t<F&> {
        using R = std::invoke_result_t<F&>;
        if (QThread::currentThread() == thread()) {
            DrainQueue();
            return f();
        }
        if constexpr (std::is_void_v<R>) {
            RunBlocking([&] {
                DrainQueue();
                f();
            });
        } else {
            R result{};
            RunBlocking([&] {
                DrainQueue();
                result = f();
            });
            return result;
        }
    }
    // Runs f on the UI thread without carrying out the queue first: for options that no
    // queued write depends on (the dialog sets them on every refresh, even during a flood).
    template <class F> auto OnUiOptions(F&& f) -> std::invoke_result_t<F&> {
        if (QThread::currentThread() == thread()) {
            return f();
        }
        return OnUi(std::forward<F>(f));
    }
    // Runs f on the UI thread; from another thread it is queued and the caller goes on. f
    // must own what it uses (capture by value).
    template <class F> void OnUiLater(F&& f) {
        if (QThread::currentThread() == thread()) {
            DrainQueue();
            f();
            return;
        }
        Enqueue(QString(), false, std::function<void()>(std::forward<F>(f)));
    }
    void Enqueue(const QString& text, bool scroll, std::function<void()> op,
                 const std::vector<TextRun>& runs = {});
    void RunBlocking(const std::function<void()>& f);
    void PostDrain();
    bool OnDrainEvent(QEvent* e);
    void DrainTurn();
    void DrainQueue();
    // Carries out queued writes until the queue is empty or the deadline passed; true when
    // the queue is empty.
    bool DrainUntil(qint64 deadlineMs);
    void AppendNow(QStringView text, bool scrollToBottom, const std::vector<TextRun>& runs = {});

    // Editing (CTextBoxEdit.cpp).
    enum class Move {
        Left,
        Right,
        WordLeft,
        WordRight,
        Up,
        Down,
        PageUp,
        PageDown,
        LineStart,
        LineEnd,
        DocStart,
        DocEnd
    };
    QString SingleLineCut(QStringView text) const;
    // Replaces the selection with text in the default format; the caret after it.
    void ReplaceSelection(QStringView text, CTextDoc::Edit edit);
    // The model emptied and reset, caret and view at the start.
    void EmptyNow(bool undoable);
    void RemoveRange(qsizetype from, qsizetype to, CTextDoc::Edit edit);
    void TextChanged(bool repaint = true);
    // Tells a listening screen reader (CTextBoxAccessible.cpp): text at pos replaced (the
    // texts bounded, a flood is not read out whole), the caret and selection moved.
    void AccessibleEdit(qsizetype pos, const QString& removed, const QString& inserted);
    void AccessibleCaret();
    // The removed text as an event carries it: nothing while no screen reader listens.
    QString AccessibleText(qsizetype from, qsizetype to) const;
    // At most count characters from `from` for a screen reader, however far from the view.
    QString TextFrom(qsizetype from, qsizetype count) const;
    qsizetype Target(Move move, qsizetype from);
    qsizetype WordStart(qsizetype pos) const;
    qsizetype WordEnd(qsizetype pos) const;
    void MoveCaret(qsizetype pos, bool extend, bool keepGoal = false);
    void SetSelection(qsizetype anchor, qsizetype caret);
    bool HasSelection() const { return m_anchor != m_caret; }
    qsizetype SelStart() const { return std::min(m_anchor, m_caret); }
    qsizetype SelEnd() const { return std::max(m_anchor, m_caret); }
    // Appends leave view, caret and selection alone: scrolled up, a selection held, or the
    // left button pressed in the box (a drag starting now selects what it passes over).
    bool ViewHeld() const { return !m_atBottom || HasSelection() || m_mouseSelecting; }
    bool EditKey(QKeyEvent* e);
    bool MoveKey(QKeyEvent* e);
    void InsertFromUser(const QString& text);
    void DoUndo(bool redo);
    std::uint16_t StyleFor(const CharFormat& format, RunStyle base);

    // View (CTextBoxView.cpp).
    void ApplyFont();
    void UpdateWrapWidth();
    void ScheduleReflow();
    void ReflowSlice();
    int FullLines() const;
    qsizetype TopLine() const;
    // Scroll range from the line count; the view keeps its first character, or the bottom.
    void SyncScrollBar(bool keepBottom = false);
    void ScrollToLine(qsizetype line, bool repaint = true);
    void EnsureCaretVisible();
    void UpdateHorizontal();
    QPointF LineOrigin(qsizetype line) const; // viewport position of a line's left edge
    qsizetype PosAtPoint(const QPointF& p) const;
    void CaretMoved(bool repaint = true);
    // Appends repaint what they changed once per batch: the view's pixels move up by the lines
    // it scrolled, and the lines from the first changed one down are painted afresh.
    void NoteAppended(qsizetype oldTop, qsizetype firstChanged);
    void FlushAppendedView();
    void ScheduleAppendedView();
    void RestartBlink();
    void Paint(QPainter& p, const QRect& area);
    void PaintHeldMark(QPainter& p);
    // Text arrived while the view held: the mark shows (or goes) where it changed.
    void NoteHeldArrival(bool arrived);
    void FollowAgain();
    void PaintLine(QPainter& p, qsizetype line, QPointF origin, const Highlights& marks);
    const QFont& FaceFont(int face, bool bold);
    void AfterAppend(qsizetype appended);

    // Triple-click and moving a selection by dragging it (CTextBoxDrag.cpp).
    // A press soon after a double-click at its place selects the paragraph.
    bool TripleClick(QMouseEvent* e);
    // A press on the selection of an editable box may start dragging it.
    bool PressOnSelection(QMouseEvent* e);
    // Starts the drag once the pointer moved far enough; true while the press is the drag's.
    bool DragMoved(QMouseEvent* e);
    void DragSelection();
    // The box's own text dropped on it: moved (copied with Ctrl) in one go.
    bool DropOwnText(QDropEvent* e);
    // The paragraph holding pos with its break.
    DocRange ParagraphWithBreak(qsizetype pos) const;
    // The character under a point (not the boundary nearest it).
    qsizetype CharAtPoint(const QPointF& p) const;

    // Find (CTextBoxFind.cpp).
    void PlaceFindBar();
    void RestartFind();
    void PollFind();
    void FindAppended();
    void FindTextEdited();
    void UpdateFindStatus(const QString& note = QString());
    void AddFindMarks(Highlights& marks, qsizetype from, qsizetype to) const;

    // Watch words (CTextBoxWatch.cpp).
    void RestartWatchWords();
    void PollWatchWords();
    void WatchAppended();
    void WatchTextEdited();
    void AddWatchMarks(Highlights& marks, qsizetype from, qsizetype to) const;

    // Lines (CTextBoxText.cpp).
    void FinishLines();

    TextBoxOptions m_options;
    CTextDoc m_doc;
    QStringList m_faces;
    int m_heightTwips = 190;
    RunStyle m_defaultStyle;
    std::uint16_t m_defaultIndex = 0;
    std::optional<COLORREF> m_background;
    bool m_undoEnabled = true;

    qsizetype m_anchor = 0;
    qsizetype m_caret = 0;
    std::int64_t m_goalX = -1; // x the caret keeps on vertical moves
    qsizetype m_topPos = 0;    // first character of the top display line
    int m_hOffset = 0;         // pixels scrolled right in a box that does not wrap
    int m_margin = 4;
    int m_lineHeight = 16;
    int m_ascent = 12;
    bool m_atBottom = true; // the view follows appended text
    bool m_syncingBar = false;
    std::vector<QFont> m_faceFonts; // per face, normal then bold; the last two: the box font
    CGlyphCache m_glyphs;           // the same order
    int m_opDepth = 0;
    bool m_textChangedPending = false;

    bool m_caretShown = true;
    QTimer m_blink;
    QString m_preedit;
    bool m_preeditHidden = false;
    QString m_heldMark;
    bool m_showsReceived = false;
    DocRange m_toldSelection{-1, -1}; // the selection a screen reader was last told of
    bool m_heldArrived = false;       // text arrived since the view began to hold
    bool m_mouseSelecting = false;
    bool m_wordSelecting = false;
    bool m_paragraphSelecting = false;
    QElapsedTimer m_doubleClickClock; // since the last double-click
    QPoint m_doubleClickAt;
    bool m_dragPending = false; // pressed on the selection, not moved yet
    QPoint m_dragFrom;
    bool m_dragging = false;    // the box's own drag runs
    bool m_droppedHere = false; // and was dropped on the box itself
    DocRange m_wordAnchor;
    QPoint m_lastMouse;
    QTimer m_autoScroll;
    QTimer m_reflowTimer;
    QTimer m_restyleTimer; // a restyle of many runs, a slice per event-loop turn
    qsizetype m_sinceSpillCheck = 0;
    std::int64_t m_residentBudget = kResidentBudget;
    qsizetype m_pendingRows = 0;   // lines the view scrolled since the last repaint request
    qsizetype m_pendingDirty = -1; // first line to repaint, -1: none
    QTimer m_frameTimer;
    QElapsedTimer m_frameClock;   // since the view last showed appended text
    bool m_fastStream = false;    // the last frame moved by more than a screen
    QTimer m_drainTimer;          // a slow stream's next turn, at its frame
    qsizetype m_drainedChars = 0; // appended by the last turn
    QElapsedTimer m_turnClock;    // since the last turn

    InputFilter m_inputFilter;

    FindBarTexts m_findTexts;
    CFindBar* m_findBar = nullptr;     // made on the first Ctrl+F
    CFindMarks* m_findMarks = nullptr; // over the vertical scroll bar
    std::unique_ptr<CFindSession> m_find;
    std::optional<TextMatch> m_currentMatch;
    QTimer m_findQueryTimer;
    QTimer m_findPoll;
    int m_pendingFindStep = 0; // a step waiting for the count: +1 next, -1 previous
    bool m_appendChange = false;

    struct WatchEntry {
        std::shared_ptr<const CTextPattern> pattern;
        COLORREF colour = 0;
        std::shared_ptr<CFindSession> session;
    };
    std::vector<WatchEntry> m_watchWords;
    std::shared_ptr<CLiteralSet> m_watchSet; // the plain words in one scan
    QString m_watchTail;                     // the text just before m_watchTailEnd
    qsizetype m_watchTailEnd = -1;
    std::vector<qsizetype> m_watchCountsSent;
    QTimer m_watchPoll;

    CWriteQueue m_queue{[this] { PostDrain(); }};
};
