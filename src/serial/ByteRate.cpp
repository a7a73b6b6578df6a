/*
 * Averages a growing byte total over the last kKept samples, held in a ring where m_next is the
 * slot to write, and formats totals and rates for the status text.
 */
#include "serial/ByteRate.h"

#include "res/Texts.h"

#include <cmath>

double CByteRate::Sample(std::uint64_t total, Clock::time_point now) {
    const Point& newest = m_points[(m_next + kKept - 1) % kKept];
    // A lower total would make the unsigned difference below wrap to a huge rate, so the window
    // restarts from this sample.
    if (m_count > 0 && (total < newest.total || now < newest.at)) {
        m_count = 0;
    }
    m_points[m_next] = {total, now};
    m_next = (m_next + 1) % kKept;
    m_count = std::min(m_count + 1, kKept);
    const Point& oldest = m_points[(m_next + kKept - m_count) % kKept];
    const double seconds = std::chrono::duration<double>(now - oldest.at).count();
    if (m_count < 2 || seconds <= 0) {
        return 0;
    }
    return static_cast<double>(total - oldest.total) / seconds;
}

QString ByteCountersText(std::uint64_t received, std::uint64_t sent, double receiveRate,
                         double sendRate) {
    return QString::fromUtf16(texts::kCountersStatus)
        .arg(received)
        .arg(sent)
        .arg(std::llround(receiveRate))
        .arg(std::llround(sendRate));
}
