#include "platform/ui/CSoftBreakIndex.h"

#include <algorithm>

void CSoftBreakIndex::Update(int pos, int removed, int added, const ScanFn& scan) {
    const int delta = added - removed;
    auto first = std::lower_bound(m_positions.begin(), m_positions.end(), pos - 1);
    auto last = std::lower_bound(first, m_positions.end(), pos + removed);
    for (auto it = last; it != m_positions.end(); ++it) {
        *it += delta;
    }
    const auto at = m_positions.erase(first, last) - m_positions.begin();
    std::vector<int> found;
    scan(pos - 1, pos + added - 1, found);
    // Entries past the changed range were shifted; drop any the scan reported again.
    auto insertAt = m_positions.begin() + at;
    auto endOfRange = std::upper_bound(insertAt, m_positions.end(), pos + added - 1);
    insertAt = m_positions.erase(insertAt, endOfRange);
    m_positions.insert(insertAt, found.begin(), found.end());
}

bool CSoftBreakIndex::Contains(int docPos) const {
    return std::binary_search(m_positions.begin(), m_positions.end(), docPos);
}

int CSoftBreakIndex::CountBefore(int docPos) const {
    return static_cast<int>(std::lower_bound(m_positions.begin(), m_positions.end(), docPos) -
                            m_positions.begin());
}

namespace {

// Number of separators i with position[i] - i (the logical index where separator i sits)
// passing the test; that key never decreases with i.
template <class Pred> int CountKeys(const std::vector<int>& positions, Pred pass) {
    int lo = 0;
    int hi = static_cast<int>(positions.size());
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (pass(positions[mid] - mid)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

} // namespace

int CSoftBreakIndex::ToDocAfter(int logical) const {
    return logical + CountKeys(m_positions, [logical](int key) { return key <= logical; });
}

int CSoftBreakIndex::ToDocBefore(int logical) const {
    return logical + CountKeys(m_positions, [logical](int key) { return key < logical; });
}
