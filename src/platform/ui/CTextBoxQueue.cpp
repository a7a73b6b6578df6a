// The write queue: other threads' appends and operations, carried out on the UI thread in
// order, in slices per event-loop turn.
#include "platform/ui/CTextBox.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace {

const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

void CTextBox::RunBlocking(const std::function<void()>& f) {
    QMetaObject::invokeMethod(this, f, Qt::BlockingQueuedConnection);
}

void CTextBox::AppendText(const QString& text, bool scrollToBottom) {
    if (QThread::currentThread() == thread()) {
        DrainQueue();
        AppendNow(text, scrollToBottom);
        FlushAppendedView();
        return;
    }
    Enqueue(text, scrollToBottom, {});
}

void CTextBox::AppendStyledText(const QString& text, const std::vector<TextRun>& runs,
                                bool scrollToBottom) {
    if (runs.empty()) {
        AppendText(text, scrollToBottom);
        return;
    }
    if (QThread::currentThread() == thread()) {
        DrainQueue();
        AppendNow(text, scrollToBottom, runs);
        FlushAppendedView();
        return;
    }
    Enqueue(text, scrollToBottom, {}, runs);
}

void CTextBox::Enqueue(const QString& text, bool scroll, std::function<void()> op,
                       const std::vector<TextRun>& runs) {
    std::unique_lock lock(m_queueMutex);
    // While the UI thread keeps taking writes, a backlog beyond the limit waits for it (a
    // flood runs at the pace the box shows text). When it takes nothing for a while (a stall),
    // the writer goes on up to the stall limit.
    while (!m_closing && m_queuedChars >= m_queueAllowance) {
        if (m_queueSpace.wait_for(lock, std::chrono::milliseconds(kStallMs / 2)) ==
                std::cv_status::timeout &&
            m_drainClock.elapsed() > kStallMs) {
            m_queueAllowance = std::max(m_queueAllowance, kStallLimit);
        }
    }
    if (m_closing) {
        return;
    }
    m_queuedChars += text.size();
    m_queuedUnits += op ? 1 : text.size();
    // Consecutive appends coalesce, but not into an item the UI thread is taking apart
    // (its taken part would stay in memory and move with every growth) nor past a bound.
    if (!op && !m_queue.empty() && !m_queue.back().op && m_queue.back().taken == 0 &&
        m_queue.back().text.size() < kCoalesceLimit) {
        QueuedWrite& back = m_queue.back();
        // Runs join the queue at the place their text takes in it.
        for (TextRun run : runs) {
            run.start += back.text.size();
            back.runs.push_back(run);
        }
        back.text += text;
        back.scroll = back.scroll || scroll;
    } else {
        m_queue.push_back(QueuedWrite{op ? QString() : text, 0, scroll, std::move(op), runs, 0});
    }
    if (!m_drainPosted) {
        m_drainPosted = true;
        QCoreApplication::postEvent(this, new QEvent(kDrainEvent));
    }
}

std::vector<TextRun> CTextBox::TakeRuns(QueuedWrite& front, qsizetype from, qsizetype to) {
    std::vector<TextRun> head;
    std::size_t i = front.runsTaken;
    for (; i < front.runs.size() && front.runs[i].start < to; ++i) {
        const TextRun& run = front.runs[i];
        const qsizetype a = std::max(run.start, from);
        const qsizetype b = std::min(run.start + run.length, to);
        if (b > a) {
            head.push_back(TextRun{a - from, b - a, run.format});
        }
        if (run.start + run.length > to) {
            break; // goes on in the next piece
        }
    }
    front.runsTaken = i;
    return head;
}

bool CTextBox::DrainUntil(qint64 deadlineMs) {
    QElapsedTimer clock;
    clock.start();
    qint64 target = 0; // a full drain carries out what was queued when it began, no more
    {
        std::lock_guard lock(m_queueMutex);
        target = m_queuedUnits;
    }
    for (;;) {
        QueuedWrite write;
        {
            std::lock_guard lock(m_queueMutex);
            m_drainClock.start();
            // After a stall the allowance comes down step by step, a little slower than the
            // box takes text: a real line's writer never waits while the box catches up, a
            // flood's soon runs at the box's pace again.
            m_queueAllowance =
                std::max(kQueueLimit, std::min(m_queueAllowance, m_queuedChars + kQueueLimit / 4));
            if (m_queue.empty() ||
                (deadlineMs >= 0 ? clock.elapsed() >= deadlineMs : m_takenUnits >= target)) {
                // A call waiting on the box sees the view up to date; the event loop's
                // slices show a stream a frame at a time.
                if (deadlineMs < 0) {
                    FlushAppendedView();
                } else {
                    ScheduleAppendedView();
                }
                return m_queue.empty() || deadlineMs < 0;
            }
            QueuedWrite& front = m_queue.front();
            const qsizetype rest = front.text.size() - front.taken;
            qsizetype n = rest;
            if (!front.op && n > kDrainPiece) {
                // A piece of a long append; a CR LF or a surrogate pair stays in one piece.
                n = kDrainPiece;
                const QChar* at = front.text.constData() + front.taken;
                while (n < rest && (at[n - 1] == u'\r' || at[n - 1].isHighSurrogate())) {
                    ++n;
                }
            }
            m_queuedChars -= n;
            m_takenUnits += front.op ? 1 : n;
            m_queueSpace.notify_all();
            if (front.op || (front.taken == 0 && n == rest)) {
                write = std::move(front);
                m_queue.pop_front();
            } else {
                // Taken by an offset into the front item: a long backlog is cut in pieces
                // without moving what is left of it.
                write.text = front.text.mid(front.taken, n);
                write.scroll = front.scroll;
                write.runs = TakeRuns(front, front.taken, front.taken + n);
                front.taken += n;
                if (front.taken == front.text.size()) {
                    m_queue.pop_front();
                }
            }
        }
        if (write.op) {
            write.op();
        } else {
            AppendNow(write.text, write.scroll, write.runs);
        }
    }
}

void CTextBox::DrainQueue() {
    DrainUntil(-1);
}

bool CTextBox::OnDrainEvent(QEvent* e) {
    if (e->type() != kDrainEvent) {
        return false;
    }
    {
        std::lock_guard lock(m_queueMutex);
        m_drainPosted = false;
    }
    // A slice per turn, so input and painting get their turns while a backlog is shown.
    if (!DrainUntil(kDrainSliceMs)) {
        std::lock_guard lock(m_queueMutex);
        if (!m_drainPosted) {
            m_drainPosted = true;
            QCoreApplication::postEvent(this, new QEvent(kDrainEvent));
        }
    }
    return true;
}

void CTextBox::Flush() {
    OnUi([] {});
}
