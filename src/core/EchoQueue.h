#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <atomic>
#include <mutex>
#include <utility>

// The bytes sent while local echo is on, in the order they went out, for the receive thread
// to show among what arrives. Senders add (any thread); the receive thread takes.
class CEchoQueue {
public:
    explicit CEchoQueue(const std::atomic<bool>& on) : m_on(on) {}

    bool On() const { return m_on.load(std::memory_order_relaxed); }
    void Add(QByteArrayView bytes) {
        std::lock_guard lock(m_mutex);
        m_bytes.append(bytes);
    }
    QByteArray Take() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_bytes, QByteArray());
    }

private:
    const std::atomic<bool>& m_on;
    std::mutex m_mutex;
    QByteArray m_bytes;
};
