#pragma once

#include "platform/model/ITextBox.h"
#include "platform/ui/CSoftBreakIndex.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QThread>
#include <QTimer>
#include <vector>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <type_traits>

struct TextBoxOptions {
    bool singleLine = false;   // no wrap, Enter is not inserted, Tab moves the focus
    bool rightAligned = false; // single-line boxes only
    bool readOnly = false;
    bool verticalScrollBar = true; // shown when needed
    bool detectLinks = false;      // web addresses in inserted text become links
    bool acceptFileDrops = false;
    bool wrap = true; // multi-line boxes: false cuts long lines at the edge
};

// The rich text box over QPlainTextEdit. Implements ITextBox by UTF-16 index with paragraph
// breaks handed out as one CR. Long paragraphs are cut into blocks of a few thousand
// characters at display-line starts; those separators are invisible: no index, text, copy
// or key operation sees them.
//
// Every ITextBox operation and every setter below may be called from any thread. From
// another thread, an ITextBox operation that returns nothing goes into a queue and returns at
// once; consecutive appends coalesce. While the UI thread keeps taking writes, a writer
// more than kQueueLimit characters ahead waits (a flood runs at the pace the box shows text);
// while it takes none (a stall), writers go on up to kStallLimit, seconds of the fastest real
// line, and do not wait while the box catches up afterwards. The UI thread carries the queue out in
// slices of a few milliseconds per event-loop turn. Every other call waits on the UI thread, which
// first carries out what is queued, so the order of all writes is the order of the calls. The box
// must outlive every thread that calls it.
//
// Appends follow the stream only while the view is at the bottom and no selection is held:
// scrolled up or holding a selection, arriving text leaves view, caret and selection alone.
class CTextBox : public QPlainTextEdit, public ITextBox {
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

    int GetLineCount() override;
    int LineIndex(int line) override;
    int LineLength(int charIndex) override;
    QString GetLine(int line) override;
    int LineFromChar(int charIndex) override;

    void SetCharFormat(const CharFormat& format, FormatScope scope) override;
    void SetBackground(std::optional<COLORREF> colour) override;
    void Scroll(ScrollAction action) override;
    void Paste() override;
    void Clear() override;

    // 0 turns undo off; any other depth keeps every step (the document has no finer limit).
    void SetUndoLimit(int steps);
    void Undo();
    bool CanUndo();
    void SetAcceptFileDrops(bool accept);
    bool AcceptsFileDrops();
    void SetLinkDetection(bool on);
    void SetBoxReadOnly(bool readOnly);
    // Carries out the queued appends now (UI thread or any thread).
    void Flush();
    // Re-aligns every invisible break to the current width at once instead of in idle
    // slices; for tests and benchmarks.
    void FinishReflow();
    // Invisible breaks wait to be re-aligned after a width, font or edit change (UI thread).
    bool IsReflowPending() const { return m_reflowPending; }

    // Limits of the invisible breaks: a block longer than kMaxBlock is cut at the last
    // display-line start not after kSplitAt. A short tail keeps a long run cheap: the block
    // the next piece grows is laid out with little of its old text.
    static constexpr int kMaxBlock = 4096;
    static constexpr int kSplitAt = kMaxBlock - 128;
    // Characters of queued appends inserted at a time while the queue is carried out in
    // slices, and the time a slice may take.
    static constexpr int kDrainPiece = 32 * 1024;
    static constexpr int kDrainSliceMs = 15;
    // Queued characters beyond which a worker's write waits while the UI thread takes writes;
    // the UI thread taking none for kStallMs lets the backlog grow to kStallLimit.
    static constexpr qsizetype kQueueLimit = 64 * 1024;
    static constexpr qsizetype kStallLimit = 2 * 1024 * 1024;
    static constexpr int kStallMs = 100;

    // Text the user pastes or drops passes this filter first (the dialog's typing rules for
    // its number boxes); returns what is inserted. Empty: no filter.
    using InputFilter = std::function<QString(const QString&)>;
    void SetInputFilter(InputFilter filter);

Q_SIGNALS:
    // Signals are emitted on the UI thread.
    // The text changed (user typing included); emitted once per operation.
    void TextUpdated();
    // Files dropped while drops are accepted; local paths in drop order.
    void FilesDropped(const QStringList& paths);
    // A left press on a link: its text and logical range [start, end).
    void LinkClicked(const QString& url, int start, int end);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool event(QEvent* e) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    friend class CTextBoxOpScope;
    enum class UndoMode { Record, Join, Off };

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
    struct QueuedWrite {
        QString text; // an append, when op is empty
        bool scroll = false;
        std::function<void()> op;
        std::vector<TextRun> runs; // positions within text
    };
    void Enqueue(const QString& text, bool scroll, std::function<void()> op,
                 const std::vector<TextRun>& runs = {});
    void RunBlocking(const std::function<void()>& f);
    void DrainQueue();
    // Carries out queued writes until the queue is empty or the deadline passed; true when
    // the queue is empty.
    bool DrainUntil(qint64 deadlineMs);
    void AppendNow(const QString& text, bool scrollToBottom, const std::vector<TextRun>& runs = {});
    void InsertAppended(QTextCursor& c, const QString& text, const std::vector<TextRun>& runs,
                        bool& first);
    static void SplitRuns(std::vector<TextRun>& runs, qsizetype n, std::vector<TextRun>& head);

    // Editing (CTextBoxEdit.cpp).
    void InsertText(QTextCursor& c, QStringView text, const QTextCharFormat& format, UndoMode mode,
                    bool& first);
    void InsertSegment(QTextCursor& c, QStringView text, const QTextCharFormat& format,
                       UndoMode mode, bool& first);
    void InsertBreak(QTextCursor& c, const QTextCharFormat& format, UndoMode mode, bool& first);
    void RemoveSelection(QTextCursor& c, UndoMode mode, bool& first);
    template <class F> void Edit(UndoMode mode, bool& first, F&& f);
    bool SplitBlock(const QTextBlock& block, UndoMode mode, bool& first);
    void InsertSoftBreak(int docPos, UndoMode mode, bool& first);
    void SetSoft(const QTextBlock& block, bool soft, UndoMode mode, bool& first);
    bool IsSoft(const QTextBlock& block) const;
    void OnContentsChange(int pos, int removed, int added);
    void MarkDirty(QTextBlock block);
    void MarkAllDirty();
    void CheckWidth();
    void ScheduleReflow();
    void ReflowSlice();
    // Re-aligns the breaks after head until one stays in place; false when the deadline
    // passed first (head is marked again).
    bool ReflowChain(QTextBlock head, UndoMode mode, qint64 deadlineMs);
    bool CanSplit() const;
    bool CanAlign() const;
    void BeginNonUndoable();
    void ReleaseFreedMemory(int removedChars);
    void EndNonUndoable();

    // Text and lines (CTextBoxText.cpp).
    QString DocText(int from, int to, QChar hardBreak) const;
    int DocLength() const;
    void EnsureLayout();
    qreal LayoutWidth() const;
    void ForceLayout(const QTextBlock& block) const;
    void LayOutAppended(int docFrom);
    // A block whose line count was set from the layout it was cut from needs no layout for
    // line queries until its text changes or every layout is thrown away.
    void MarkCounted(QTextBlock block);
    bool IsCounted(const QTextBlock& block) const;
    void ForgetCounts(int docFrom, int docTo);
    int LineOfDocPos(int docPos);
    bool LineBounds(int line, int& docStart, int& length);
    QTextCursor CursorForLogical(int start, int end) const;
    void Linkify(int logicalFrom, int logicalTo);
    TextRange LinkRange(int logicalPos, const QString& url);
    QString AnchorAtPoint(const QPoint& pos, int& logicalPos) const;

    TextBoxOptions m_options;
    QTextCharFormat m_defaultFormat;
    QTextBlockFormat m_softFormat;
    CSoftBreakIndex m_index;
    bool m_undoEnabled = true;
    int m_internal = 0;   // edits of our own that change no logical text
    int m_formatOnly = 0; // format changes that change no text
    int m_opDepth = 0;
    bool m_textChangedPending = false;
    int m_layoutDirtyFrom = 0;
    qreal m_layoutWidth = -1;
    bool m_reflowPending = false;
    int m_cleanRun = 0;
    int m_reflowFrom = -1;
    int m_inserting = 0;
    int m_batching = 0;         // inside the edit block of an append
    bool m_appendBatch = false; // the document reports that append as one change
    int m_layoutEpoch = 0;      // bumped when every block is laid out afresh (width, font)
    QTimer m_reflowTimer;

    InputFilter m_inputFilter;
    bool m_atBottom = true; // the view follows appended text

    std::mutex m_queueMutex;
    std::deque<QueuedWrite> m_queue;
    qsizetype m_queuedChars = 0;
    qsizetype m_queueAllowance = kQueueLimit;
    qint64 m_queuedUnits = 0;   // characters of appends and one per other write, ever queued
    qint64 m_takenUnits = 0;    // of those, taken by the UI thread
    QElapsedTimer m_drainClock; // since the UI thread last took writes
    std::condition_variable m_queueSpace;
    bool m_drainPosted = false;
    bool m_closing = false;
};
