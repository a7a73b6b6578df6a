#include "platform/ui/CTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <climits>

namespace {

constexpr int kSoftProperty = QTextFormat::UserProperty + 1;
constexpr int kDirtyState = 0x51F7; // block user state: the break after it needs a check
constexpr int kMinPiece = 512;
constexpr qint64 kSliceMs = 8;

bool IsBreakChar(QChar ch) {
    return ch == u'\r' || ch == u'\n' || ch == QChar::ParagraphSeparator;
}

// The last display-line start not after kSplitAt, else the second line's start; 0 when the
// block is one display line.
int BestSplit(const QTextLayout* layout, int limit) {
    const int lines = layout->lineCount();
    for (int k = lines - 1; k >= 1; --k) {
        const int start = layout->lineAt(k).textStart();
        if (start <= limit) {
            return start;
        }
    }
    return lines >= 2 ? layout->lineAt(1).textStart() : 0;
}

} // namespace

// Record: the first edit opens an undo step, later ones join it. Join: every edit joins the
// previous step. Off: the document records nothing. Inside an edit block, placing a cursor
// does not lay its block out.
template <class F> void CTextBox::Edit(UndoMode mode, bool& first, F&& f) {
    QTextCursor c(document());
    if (mode == UndoMode::Off || !document()->isUndoRedoEnabled()) {
        c.beginEditBlock();
        f();
        c.endEditBlock();
        return;
    }
    if (mode == UndoMode::Record && first) {
        c.beginEditBlock();
    } else {
        c.joinPreviousEditBlock();
    }
    first = false;
    f();
    c.endEditBlock();
}

bool CTextBox::IsSoft(const QTextBlock& block) const {
    return block.isValid() && block.position() > 0 &&
           block.blockFormat().boolProperty(kSoftProperty);
}

bool CTextBox::CanSplit() const {
    return !m_options.singleLine && lineWrapMode() != QPlainTextEdit::NoWrap;
}

bool CTextBox::CanAlign() const {
    return LayoutWidth() > 0;
}

void CTextBox::InsertText(QTextCursor& c, QStringView text, const QTextCharFormat& format,
                          UndoMode mode, bool& first) {
    ++m_inserting;
    QStringView rest = text;
    if (m_options.singleLine) {
        for (qsizetype i = 0; i < rest.size(); ++i) {
            if (IsBreakChar(rest[i])) {
                rest = rest.first(i);
                break;
            }
        }
    }
    for (;;) {
        qsizetype i = 0;
        while (i < rest.size() && !IsBreakChar(rest[i])) {
            ++i;
        }
        InsertSegment(c, rest.first(i), format, mode, first);
        if (i == rest.size()) {
            break;
        }
        const qsizetype skip =
            rest[i] == u'\r' && i + 1 < rest.size() && rest[i + 1] == u'\n' ? 2 : 1;
        InsertBreak(c, format, mode, first);
        rest = rest.sliced(i + skip);
    }
    --m_inserting;
    // Text put in the middle of a split paragraph moves the display lines after it.
    const QTextBlock block = c.block();
    if (IsSoft(block.next())) {
        MarkDirty(block);
    }
}

void CTextBox::InsertBreak(QTextCursor& c, const QTextCharFormat& format, UndoMode mode,
                           bool& first) {
    QTextBlock block = c.block();
    const int end = block.position() + block.length() - 1;
    if (c.position() == end && IsSoft(block.next())) {
        c.setPosition(end + 1); // the end of a block in front of an invisible break
        block = c.block();
    }
    if (c.position() == block.position() && IsSoft(block)) {
        // At an invisible break the paragraph break replaces it: no empty line appears.
        SetSoft(block, false, mode, first);
        return;
    }
    Edit(mode, first, [&] { c.insertBlock(QTextBlockFormat(), format); });
}

void CTextBox::InsertSegment(QTextCursor& c, QStringView text, const QTextCharFormat& format,
                             UndoMode mode, bool& first) {
    const bool split = CanSplit();
    int noSplitAt = -1;
    while (!text.isEmpty()) {
        qsizetype take = text.size();
        if (split) {
            const QTextBlock block = c.block();
            const int length = block.length() - 1;
            if (length >= kMaxBlock && block.position() != noSplitAt) {
                if (SplitBlock(block, mode, first)) {
                    continue;
                }
                noSplitAt = block.position();
            }
            if (block.position() != noSplitAt) {
                take = std::min<qsizetype>(text.size(), std::max(kMaxBlock - length, kMinPiece));
                if (take < text.size() && text[take - 1].isHighSurrogate()) {
                    ++take;
                }
            }
        }
        const QString piece = text.first(take).toString();
        Edit(mode, first, [&] { c.insertText(piece, format); });
        text = text.sliced(take);
    }
    if (split && c.block().length() - 1 > kMaxBlock) {
        SplitBlock(c.block(), mode, first);
    }
}

bool CTextBox::SplitBlock(const QTextBlock& block, UndoMode mode, bool& first) {
    int at = 0;
    int lines = 0;
    int headLines = 0;
    if (CanAlign()) {
        if (m_batching > 0) {
            QTextBlock stale = block; // edits inside the batch left its old lines in place
            stale.clearLayout();
        }
        ForceLayout(block);
        const QTextLayout* layout = block.layout();
        at = BestSplit(layout, kSplitAt);
        lines = layout->lineCount();
        headLines = at > 0 ? layout->lineForTextPosition(at).lineNumber() : 0;
    } else {
        // No width yet: cut anywhere and align once the box has a width.
        at = kSplitAt;
        const QString text = block.text();
        if (at < text.size() && text[at - 1].isHighSurrogate()) {
            ++at;
        }
        if (at >= text.size()) {
            return false;
        }
        MarkDirty(block);
    }
    if (at <= 0) {
        return false;
    }
    const int headPos = block.position();
    InsertSoftBreak(headPos + at, mode, first);
    // The split leaves both parts unlaid-out, the head with the line count of the whole and
    // the tail with one line; the scroll range and line numbers come from those counts. A cut
    // at a display-line start keeps every line, so the counts are known without laying the
    // parts out again (painting or a line query lays them out when needed).
    QTextBlock head = document()->findBlock(headPos);
    if (lines > 0) {
        head.setLineCount(headLines);
        head.next().setLineCount(lines - headLines);
        MarkCounted(head);
        MarkCounted(head.next());
        if (m_batching == 0) {
            // The next piece lands in the tail; laid out now, only the grown block is laid
            // out then rather than the tail's old text as well.
            ForceLayout(head.next());
            // The view took its scroll range from the interim counts; a batch reports its
            // whole change when it ends.
            QAbstractTextDocumentLayout* docLayout = document()->documentLayout();
            Q_EMIT docLayout->documentSizeChanged(docLayout->documentSize());
        }
    } else {
        ForceLayout(head);
    }
    return true;
}

void CTextBox::InsertSoftBreak(int docPos, UndoMode mode, bool& first) {
    ++m_internal;
    Edit(mode, first, [&] {
        QTextCursor c(document());
        c.setPosition(docPos);
        c.insertBlock(m_softFormat, c.charFormat());
    });
    --m_internal;
}

void CTextBox::SetSoft(const QTextBlock& block, bool soft, UndoMode mode, bool& first) {
    QTextBlockFormat format = block.blockFormat();
    if (soft) {
        format.setProperty(kSoftProperty, true);
    } else {
        format.clearProperty(kSoftProperty);
    }
    if (!soft && m_opDepth > 0) {
        m_textChangedPending = true; // the text gains a paragraph break
    }
    ++m_internal;
    Edit(mode, first, [&] {
        QTextCursor c(block);
        c.setBlockFormat(format);
    });
    --m_internal;
}

void CTextBox::RemoveSelection(QTextCursor& c, UndoMode mode, bool& first) {
    if (!c.hasSelection()) {
        return;
    }
    const int start = c.selectionStart();
    const QTextBlock startBlock = document()->findBlock(start);
    const bool atBlockStart = start > 0 && startBlock.position() == start;
    const bool wasSoft = atBlockStart && IsSoft(startBlock);
    Edit(mode, first, [&] { c.removeSelectedText(); });
    if (atBlockStart) {
        // Removing from a block start to past a separator keeps the later separator's kind;
        // the separator in front of the removed range is the one that stays.
        const QTextBlock block = document()->findBlock(start);
        if (block.position() == start && IsSoft(block) != wasSoft) {
            SetSoft(block, wasSoft, mode, first);
        }
    }
}

void CTextBox::OnContentsChange(int pos, int removed, int added) {
    m_index.Update(pos, removed, added, [this](int from, int to, std::vector<int>& out) {
        const int startPos = std::max(from + 1, 1);
        QTextBlock b = document()->findBlock(startPos);
        if (b.isValid() && b.position() < startPos) {
            b = b.next();
        }
        for (; b.isValid() && b.position() <= to + 1; b = b.next()) {
            if (IsSoft(b)) {
                out.push_back(b.position() - 1);
            }
        }
    });
    m_layoutDirtyFrom = std::min(m_layoutDirtyFrom, pos);
    if (!m_appendBatch) {
        ForgetCounts(pos, pos + added);
    }
    if (m_internal > 0) {
        return;
    }
    if (m_formatOnly == 0) {
        if (m_opDepth > 0) {
            m_textChangedPending = true;
        } else {
            Q_EMIT TextUpdated();
        }
    }
    if (m_appendBatch || !CanSplit() || (m_index.Count() == 0 && m_inserting > 0)) {
        // An append's own splits are aligned; an append changes nothing after it.
        return;
    }
    QTextBlock b = document()->findBlock(pos);
    const QTextBlock last = document()->findBlock(pos + added);
    while (b.isValid()) {
        if (IsSoft(b) && b.length() == 1) {
            MarkDirty(b.previous()); // an empty continuation shows as an empty line
        }
        if (IsSoft(b.next()) || (m_inserting == 0 && b.length() - 1 > kMaxBlock)) {
            MarkDirty(b);
        }
        if (b == last) {
            break;
        }
        b = b.next();
    }
    if (m_reflowPending) {
        ScheduleReflow();
    }
}

void CTextBox::MarkDirty(QTextBlock block) {
    if (block.isValid()) {
        block.setUserState(kDirtyState);
        m_reflowPending = true;
        m_cleanRun = 0;
        ScheduleReflow();
    }
}

void CTextBox::MarkAllDirty() {
    for (const int sep : m_index.Positions()) {
        MarkDirty(document()->findBlock(sep));
    }
    m_reflowFrom = -1;
}

void CTextBox::CheckWidth() {
    const qreal width = LayoutWidth();
    if (width != m_layoutWidth) {
        m_layoutWidth = width;
        m_layoutDirtyFrom = 0;
        ++m_layoutEpoch;
        MarkAllDirty();
    }
}

void CTextBox::ScheduleReflow() {
    if (!m_reflowTimer.isActive()) {
        m_reflowTimer.start();
    }
}

void CTextBox::ReflowSlice() {
    CheckWidth();
    if (!m_reflowPending || !CanAlign() || !CanSplit()) {
        return;
    }
    if (document()->isRedoAvailable()) {
        return; // the next edit drops the redo steps and schedules this again
    }
    QElapsedTimer clock;
    clock.start();
    const bool recording = document()->isUndoRedoEnabled();
    const bool keepHistory = recording && document()->isUndoAvailable();
    const UndoMode mode = keepHistory ? UndoMode::Join : UndoMode::Off;
    if (recording && !keepHistory) {
        document()->setUndoRedoEnabled(false);
    }
    // Start near what the user sees, then go round the document until a whole round finds
    // nothing left to do.
    QTextBlock b = m_reflowFrom >= 0 ? document()->findBlock(m_reflowFrom) : firstVisibleBlock();
    while (clock.elapsed() < kSliceMs) {
        if (!b.isValid()) {
            b = document()->firstBlock();
        }
        if (b.userState() == kDirtyState) {
            const int at = b.position();
            m_cleanRun = 0;
            if (!ReflowChain(b, mode, kSliceMs - clock.elapsed())) {
                b = document()->findBlock(at);
                break;
            }
            b = document()->findBlock(at).next();
            continue;
        }
        if (++m_cleanRun > document()->blockCount()) {
            m_reflowPending = false;
            break;
        }
        b = b.next();
    }
    if (recording && !keepHistory) {
        document()->setUndoRedoEnabled(true);
    }
    m_reflowFrom = b.isValid() ? b.position() : -1;
    if (m_reflowPending) {
        m_reflowTimer.start();
    }
}

bool CTextBox::ReflowChain(QTextBlock head, UndoMode mode, qint64 deadlineMs) {
    QElapsedTimer clock;
    clock.start();
    bool first = false;
    ++m_internal;
    bool done = true;
    for (;;) {
        if (head.userState() == kDirtyState) {
            head.setUserState(-1);
        }
        if (clock.elapsed() > deadlineMs) {
            MarkDirty(head);
            done = false;
            break;
        }
        const QTextBlock next = head.next();
        const bool soft = IsSoft(next);
        const bool nextDirty = soft && next.userState() == kDirtyState; // lost by the merge
        const int oldLength = head.length() - 1;
        if (!soft && oldLength <= kMaxBlock) {
            break;
        }
        const int headPos = head.position();
        if (soft) {
            Edit(mode, first, [&] {
                QTextCursor c(document());
                c.setPosition(headPos + oldLength);
                c.deleteChar();
            });
        }
        head = document()->findBlock(headPos);
        head.setUserState(-1); // a merge may hand it the state of the block it swallowed
        ForceLayout(head);
        const QTextLayout* layout = head.layout();
        const int length = head.length() - 1;
        int at = 0;
        bool unchanged = false;
        if (soft && oldLength > 0 && oldLength < length && oldLength <= kMaxBlock &&
            layout->lineForTextPosition(oldLength).textStart() == oldLength) {
            at = oldLength;
            unchanged = true;
        } else if (length > kMaxBlock) {
            at = BestSplit(layout, kSplitAt);
        }
        if (at <= 0) {
            if (!soft) {
                break;
            }
            continue; // merged; the next break now follows this block
        }
        InsertSoftBreak(headPos + at, mode, first);
        document()->findBlock(headPos).setUserState(-1);
        ForceLayout(document()->findBlock(headPos));
        head = document()->findBlock(headPos).next();
        if (unchanged && !nextDirty) {
            if (head.userState() == kDirtyState) {
                continue;
            }
            break;
        }
    }
    --m_internal;
    return done;
}

void CTextBox::FinishReflow() {
    OnUi([&] {
        CheckWidth();
        while (m_reflowPending && CanAlign() && CanSplit() && !document()->isRedoAvailable()) {
            ReflowSlice();
        }
        m_reflowTimer.stop();
    });
}
