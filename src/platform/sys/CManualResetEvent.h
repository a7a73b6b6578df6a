#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// A manual-reset event: once set it stays set, waking every waiter, until reset.
class CManualResetEvent {
public:
    explicit CManualResetEvent(bool initiallySet = false) : m_set(initiallySet) {}

    void Set();
    void Reset();
    bool IsSet();
    // Waits until set or the time-out passes; true when set. Any thread.
    bool Wait(std::chrono::milliseconds timeout);

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_set;
};
