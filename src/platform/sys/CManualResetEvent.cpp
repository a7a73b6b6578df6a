/*
 * Keeps a flag under a mutex; Wait tests it under the same lock before sleeping, so a Set made
 * earlier is not missed.
 */
#include "platform/sys/CManualResetEvent.h"

void CManualResetEvent::Set() {
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    m_cv.notify_all();
}

void CManualResetEvent::Reset() {
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool CManualResetEvent::IsSet() {
    std::lock_guard lock(m_mutex);
    return m_set;
}

bool CManualResetEvent::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, timeout, [this] { return m_set; });
}
