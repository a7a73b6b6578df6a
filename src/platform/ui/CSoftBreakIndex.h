#pragma once

#include <functional>
#include <vector>

// Sorted document positions of the invisible paragraph separators a text box inserts to
// keep paragraphs short. A logical index counts every character except these separators.
// Not thread-safe; owned by the box on the UI thread.
class CSoftBreakIndex {
public:
    // Lists the soft separators whose position lies in [from, to] after a change.
    using ScanFn = std::function<void(int from, int to, std::vector<int>& out)>;

    void Clear() { m_positions.clear(); }
    // A document change at pos removed `removed` and added `added` characters. Entries from
    // pos - 1 on that the change may have touched are dropped and re-read with scan.
    void Update(int pos, int removed, int added, const ScanFn& scan);

    int Count() const { return static_cast<int>(m_positions.size()); }
    const std::vector<int>& Positions() const { return m_positions; }
    bool Contains(int docPos) const;
    // Soft separators strictly before docPos.
    int CountBefore(int docPos) const;
    int ToLogical(int docPos) const { return docPos - CountBefore(docPos); }
    // Document position of a logical index. At a soft separator, "after" names the start of
    // the following block (where a caret or a character sits), "before" the end of the
    // block in front (where a range ends).
    int ToDocAfter(int logical) const;
    int ToDocBefore(int logical) const;

private:
    std::vector<int> m_positions;
};
