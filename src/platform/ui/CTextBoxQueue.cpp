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
    m_queue.Woken();
    // A slice per turn, so input and painting get their turns while a backlog is shown.
    if (!DrainUntil(kDrainSliceMs)) {
        m_queue.WakeAgain();
    }
    return true;
}

void CTextBox::Flush() {
    OnUi([] {});
}
