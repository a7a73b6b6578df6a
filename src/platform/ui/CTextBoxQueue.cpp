// The write queue: other threads' appends and operations, carried out on the UI thread in
// order, in slices per event-loop turn.
#include "platform/ui/CTextBox.h"

#include <QCoreApplication>
#include <QEvent>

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
    if (op) {
        m_queue.Operation(std::move(op));
    } else {
        m_queue.Append(text, scroll, runs);
    }
}

void CTextBox::PostDrain() {
    QCoreApplication::postEvent(this, new QEvent(kDrainEvent));
}

bool CTextBox::DrainUntil(qint64 deadlineMs) {
    QElapsedTimer clock;
    clock.start();
    // A full drain carries out what was queued when it began, no more.
    const std::int64_t target = deadlineMs < 0 ? m_queue.Mark() : -1;
    for (;;) {
        std::optional<CWriteQueue::Write> write;
        if (deadlineMs < 0 || clock.elapsed() < deadlineMs) {
            write = m_queue.Take(target);
        }
        if (!write) {
            // A call waiting on the box sees the view up to date; the event loop's slices
            // show a stream a frame at a time.
            if (deadlineMs < 0) {
                FlushAppendedView();
                return true;
            }
            ScheduleAppendedView();
            return m_queue.Empty();
        }
        if (write->op) {
            write->op();
        } else {
            m_drainedChars += write->text.size();
            AppendNow(write->text, write->scroll, write->runs);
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
    // A slow stream's pieces wait for the frame that shows them and are taken together: one
    // turn of the UI thread per frame, not one per piece. The first piece after a quiet frame
    // and a turn after one that took much (a flood) come at once, and so does one that a
    // writer out of room asks for, so a flood never waits for a frame.
    const int frame = m_fastStream ? kFastStreamFrameMs : kStreamFrameMs;
    const qint64 since = m_frameClock.elapsed();
    const bool quiet = !m_turnClock.isValid() || m_turnClock.elapsed() >= frame;
    if (!quiet && m_drainedChars < kFrameDrainBelow && since < frame && m_queue.Defer()) {
        if (!m_drainTimer.isActive()) {
            m_drainTimer.start(static_cast<int>(frame - since));
        }
        return true;
    }
    DrainTurn();
    return true;
}

void CTextBox::DrainTurn() {
    m_drainTimer.stop();
    m_queue.Woken();
    m_turnClock.start();
    m_drainedChars = 0;
    // A slice per turn, so input and painting get their turns while a backlog is shown.
    if (!DrainUntil(kDrainSliceMs)) {
        m_queue.WakeAgain();
    }
}

void CTextBox::Flush() {
    OnUi([] {});
}
