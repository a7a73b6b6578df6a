#pragma once

#include "platform/model/ITextBox.h"

#include <QElapsedTimer>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

// The writes other threads hand to a box, in the order of the calls: appends (text with
// runs) and operations. The box's thread takes them piece by piece; writers never wait on
// that thread except for room in the queue.
//
// While the taker keeps taking, a writer more than kQueueLimit characters ahead waits (a
// flood runs at the pace the box shows text); when it takes nothing for kStallMs (a stall),
// writers go on up to kStallLimit, seconds of the fastest real line, and the allowance then
// comes down a little slower than the taker catches up, so a real line's writer never waits
// meanwhile. Consecutive appends coalesce up to kCoalesceLimit characters, never into an
// item that is being taken apart.
//
// Thread-safe. The wake callback is called by a writer, outside the lock, when the queue
// gains an item and no wake is outstanding; the taker answers it with Woken() before it takes.
// A taker may Defer a wake instead (it takes later, at a time of its own): writers then call
// no wake until Woken, except once, at once, when a writer finds no room.
class CWriteQueue {
public:
    static constexpr qsizetype kDrainPiece = 32 * 1024;
    static constexpr qsizetype kCoalesceLimit = 8 * kDrainPiece;
    static constexpr qsizetype kQueueLimit = 64 * 1024;
    static constexpr qsizetype kStallLimit = 2 * 1024 * 1024;
    static constexpr int kStallMs = 100;

    struct Write {
        QString text; // an append, when op is empty
        bool scroll = false;
        std::function<void()> op;
        std::vector<TextRun> runs; // positions within text, in order
    };

    explicit CWriteQueue(std::function<void()> wake);
    CWriteQueue(const CWriteQueue&) = delete;
    CWriteQueue& operator=(const CWriteQueue&) = delete;

    // Writer side. Waits while the queue is over its allowance; after Close drops the write.
    void Append(const QString& text, bool scroll, const std::vector<TextRun>& runs = {});
    void Operation(std::function<void()> op);
    // Writers stop waiting and later writes are dropped (the box is going away).
    void Close();

    // Taker side. Clears the outstanding wake; call before taking on a wake.
    void Woken();
    // Asks for another wake unless one is outstanding (a slice ended with writes left).
    void WakeAgain();
    // Holds the wake outstanding until Woken; the first writer to find no room meanwhile wakes
    // the taker again. False, nothing held, when there is no room now (take at once).
    bool Defer();
    // Units (characters of appends, one per operation) queued so far: a full drain takes up
    // to this mark and no further, so writers that keep writing cannot hold it forever.
    std::int64_t Mark() const;
    // The next write, an append cut to kDrainPiece characters (never inside a CR LF or a
    // surrogate pair); nothing when the queue is empty or upTo (a Mark, -1: none) is reached.
    std::optional<Write> Take(std::int64_t upTo = -1);
    bool Empty() const;
    // Characters of appends waiting.
    qsizetype QueuedChars() const;

private:
    struct Item {
        Write write;
        qsizetype taken = 0;       // characters of the text already taken
        std::size_t runsTaken = 0; // runs wholly taken
    };

    void Push(Item item, qsizetype chars, std::int64_t units, bool coalesce);
    static std::vector<TextRun> TakeRuns(Item& front, qsizetype from, qsizetype to);

    std::function<void()> m_wake;
    mutable std::mutex m_mutex;
    std::condition_variable m_space;
    std::deque<Item> m_items;
    qsizetype m_queuedChars = 0;
    qsizetype m_allowance = kQueueLimit;
    std::int64_t m_queuedUnits = 0;
    std::int64_t m_takenUnits = 0;
    QElapsedTimer m_takeClock; // since the taker last took
    bool m_wakePending = false;
    bool m_deferred = false;
    bool m_closed = false;
};
