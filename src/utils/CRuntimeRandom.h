#pragma once

#include <atomic>
#include <cstdint>

// The C runtime's classic generator: state = state * 214013 + 2531011, each draw yields
// bits 16..30 of the new state (0 to 32767). The same seed gives the same sequence on every
// platform, which the status colours and the generated test texts rely on.
class CRuntimeRandom {
public:
    static constexpr int kRandMax = 0x7FFF;

    explicit CRuntimeRandom(std::uint32_t seed = 1) : m_state(seed) {}

    void Seed(std::uint32_t seed) { m_state.store(seed, std::memory_order_relaxed); }
    // 0 to kRandMax. Any thread; concurrent draws each get a distinct step of the sequence.
    int Next();

private:
    std::atomic<std::uint32_t> m_state;
};

// The process-wide generator (seed 1 until SeedRandom runs, as the runtime's is).
void SeedRandom(std::uint32_t seed);
int Rand();
