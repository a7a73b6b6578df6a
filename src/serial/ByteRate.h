#pragma once

#include <QString>

#include <array>
#include <chrono>
#include <cstdint>

// The current rate of a growing byte count: the bytes of about the last second, from samples
// taken on the UI's timer. A count that went down (a reset) starts afresh.
class CByteRate {
public:
    using Clock = std::chrono::steady_clock;

    // Takes the count at `now` and returns bytes per second over the samples kept.
    double Sample(std::uint64_t total, Clock::time_point now);

private:
    struct Point {
        std::uint64_t total;
        Clock::time_point at;
    };
    static constexpr std::size_t kKept = 6; // five 200 ms steps
    std::array<Point, kKept> m_points{};
    std::size_t m_count = 0;
    std::size_t m_next = 0;
};

// The counters on the status line: totals and rates of both ways.
QString ByteCountersText(std::uint64_t received, std::uint64_t sent, double receiveRate,
                         double sendRate);
