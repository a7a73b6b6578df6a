/*
 * Keeps one process-wide generator behind the free functions and advances its state with a
 * lock-free compare-and-swap.
 */
#include "utils/CRuntimeRandom.h"

namespace {

constexpr std::uint32_t Step(std::uint32_t state) {
    return state * 214013u + 2531011u;
}

CRuntimeRandom& ProcessRandom() {
    static CRuntimeRandom random;
    return random;
}

} // namespace

int CRuntimeRandom::Next() {
    std::uint32_t current = m_state.load(std::memory_order_relaxed);
    // A failed exchange reloads current, so the step is recomputed from the newest state.
    while (!m_state.compare_exchange_weak(current, Step(current), std::memory_order_relaxed)) {
    }
    // From seed 1 the new state is 2745024, so the first draw is 41.
    return static_cast<int>((Step(current) >> 16) & kRandMax);
}

void SeedRandom(std::uint32_t seed) {
    ProcessRandom().Seed(seed);
}

int Rand() {
    return ProcessRandom().Next();
}
