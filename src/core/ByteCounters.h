#pragma once

#include <atomic>
#include <cstdint>

// The bytes the port received and sent since the last reset. The port adds as bytes pass
// (the receive thread's reads, every sender's writes); the UI thread reads and resets.
struct ByteCounters {
    std::atomic<std::uint64_t> Received{0};
    std::atomic<std::uint64_t> Sent{0};

    void Reset() {
        Received = 0;
        Sent = 0;
    }
};
