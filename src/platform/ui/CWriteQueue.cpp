#include "platform/ui/CWriteQueue.h"

#include <algorithm>
#include <chrono>

CWriteQueue::CWriteQueue(std::function<void()> wake) : m_wake(std::move(wake)) {
    m_takeClock.start();
}

void CWriteQueue::Append(const QString& text, bool scroll, const std::vector<TextRun>& runs) {
    Push(Item{Write{text, scroll, {}, runs}}, text.size(), text.size(), true);
}

void CWriteQueue::Operation(std::function<void()> op) {
    Push(Item{Write{QString(), false, std::move(op), {}}}, 0, 1, false);
}

void CWriteQueue::Push(Item item, qsizetype chars, std::int64_t units, bool coalesce) {
    bool wake = false;
    {
        std::unique_lock lock(m_mutex);
        while (!m_closed && m_queuedChars >= m_allowance) {
            if (m_deferred) {
                // The taker waits for a time of its own; out of room, this writer wakes it.
                m_deferred = false;
                lock.unlock();
                if (m_wake) {
                    m_wake();
                }
                lock.lock();
                continue;
            }
            if (m_space.wait_for(lock, std::chrono::milliseconds(kStallMs / 2)) ==
                    std::cv_status::timeout &&
                m_takeClock.elapsed() > kStallMs) {
                m_allowance = std::max(m_allowance, kStallLimit);
            }
        }
        if (m_closed) {
            return;
        }
        m_queuedChars += chars;
        m_queuedUnits += units;
        Item* back = m_items.empty() ? nullptr : &m_items.back();
        if (coalesce && back != nullptr && !back->write.op && back->taken == 0 &&
            back->write.text.size() < kCoalesceLimit) {
            // Runs join the queue at the place their text takes in it.
            for (TextRun run : item.write.runs) {
                run.start += back->write.text.size();
                back->write.runs.push_back(run);
            }
            back->write.text += item.write.text;
            back->write.scroll = back->write.scroll || item.write.scroll;
        } else {
            m_items.push_back(std::move(item));
        }
        if (!m_wakePending) {
            m_wakePending = true;
            wake = true;
        }
    }
    if (wake && m_wake) {
        m_wake();
    }
}

void CWriteQueue::Close() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_space.notify_all();
}

void CWriteQueue::Woken() {
    std::lock_guard lock(m_mutex);
    m_wakePending = false;
    m_deferred = false;
}

bool CWriteQueue::Defer() {
    std::lock_guard lock(m_mutex);
    if (m_queuedChars >= m_allowance) {
        return false;
    }
    m_wakePending = true;
    m_deferred = true;
    return true;
}

void CWriteQueue::WakeAgain() {
    {
        std::lock_guard lock(m_mutex);
        if (m_wakePending || m_items.empty()) {
            return;
        }
        m_wakePending = true;
    }
    if (m_wake) {
        m_wake();
    }
}

std::int64_t CWriteQueue::Mark() const {
    std::lock_guard lock(m_mutex);
    return m_queuedUnits;
}

bool CWriteQueue::Empty() const {
    std::lock_guard lock(m_mutex);
    return m_items.empty();
}

qsizetype CWriteQueue::QueuedChars() const {
    std::lock_guard lock(m_mutex);
    return m_queuedChars;
}

std::vector<TextRun> CWriteQueue::TakeRuns(Item& front, qsizetype from, qsizetype to) {
    std::vector<TextRun> head;
    const std::vector<TextRun>& runs = front.write.runs;
    std::size_t i = front.runsTaken;
    for (; i < runs.size() && runs[i].start < to; ++i) {
        const TextRun& run = runs[i];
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

std::optional<CWriteQueue::Write> CWriteQueue::Take(std::int64_t upTo) {
    std::lock_guard lock(m_mutex);
    m_takeClock.start();
    // After a stall the allowance comes down step by step, a little slower than the box
    // takes text: a real line's writer never waits while the box catches up, a flood's soon
    // runs at the box's pace again.
    m_allowance = std::max(kQueueLimit, std::min(m_allowance, m_queuedChars + kQueueLimit / 4));
    if (m_items.empty() || (upTo >= 0 && m_takenUnits >= upTo)) {
        return std::nullopt;
    }
    Item& front = m_items.front();
    const qsizetype rest = front.write.text.size() - front.taken;
    qsizetype n = rest;
    if (!front.write.op && n > kDrainPiece) {
        // A piece of a long append; a CR LF or a surrogate pair stays in one piece.
        n = kDrainPiece;
        const QChar* at = front.write.text.constData() + front.taken;
        while (n < rest && (at[n - 1] == u'\r' || at[n - 1].isHighSurrogate())) {
            ++n;
        }
    }
    m_queuedChars -= n;
    m_takenUnits += front.write.op ? 1 : n;
    m_space.notify_all();
    Write write;
    if (front.write.op || (front.taken == 0 && n == rest)) {
        write = std::move(front.write);
        m_items.pop_front();
    } else {
        // Taken by an offset into the front item: a long backlog is cut in pieces without
        // moving what is left of it.
        write.text = front.write.text.mid(front.taken, n);
        write.scroll = front.write.scroll;
        write.runs = TakeRuns(front, front.taken, front.taken + n);
        front.taken += n;
        if (front.taken == front.write.text.size()) {
            m_items.pop_front();
        }
    }
    return write;
}
