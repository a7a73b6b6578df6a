/*
 * Takes plotted lines in as rows and answers min/max questions about them. AddLine maps a line's
 * values to series and passes one row to AddRow, which stores it in the newest chunk, folds it
 * into each series' summaries and, on opening a chunk, lets older ones go to the spill. Envelope
 * and EnvelopeOfRows turn column edges into row numbers and ask Range, which reads single rows
 * only at the ragged ends. The row, chunk and summary indices all derive from m_rows, so AddRow
 * raises it last.
 */
#include "plot/CPlotStore.h"
#include "plot/IPlotSpill.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

} // namespace

bool CPlotStore::AddSeries(const QString& name, int position) {
    if (m_keys.Count() >= kMaxSeries)
        return false;
    // The key and its columns are added as a pair, so a series has the same index in m_keys and
    // m_series.
    m_keys.Add(name, position);
    AddColumns();
    return true;
}

void CPlotStore::AddColumns() {
    Series s;
    // The rows before it hold nothing for it.
    for (std::int64_t c = 0; c < std::int64_t(m_times.size()); ++c) {
        if (m_chunks[std::size_t(c)].spilled) {
            s.chunks.emplace_back(); // read back as nothing: it was not written
            continue;
        }
        s.chunks.emplace_back(new float[kChunkRows]);
        std::fill_n(s.chunks.back().get(), kChunkRows, kNaN);
    }
    for (int l = 0; l < kLevels; ++l) {
        const int shift = kFanShift * (l + 1);
        // Rounded up so a part-filled block has its entry, as AddRow appends only when the index
        // equals the size: at 100 rows level 0 gets 2 entries, and row 100 goes to entry 1.
        s.levels[l].resize(std::size_t((m_rows + (std::int64_t(1) << shift) - 1) >> shift));
    }
    m_series.push_back(std::move(s));
    m_row.push_back(kNaN);
}

void CPlotStore::AddLine(double time, const std::vector<PlotValue>& values) {
    if (values.empty())
        return;
    std::fill(m_row.begin(), m_row.end(), kNaN);
    for (const PlotValue& v : values) {
        const int known = m_keys.Count();
        const int s = m_keys.Resolve(v);
        // Resolve may have registered a new series; its columns and its slot in m_row must exist
        // before the value is stored.
        if (m_keys.Count() > known)
            AddColumns();
        if (s >= 0)
            m_row[std::size_t(s)] = v.value;
    }
    AddRow(time, m_row.data(), int(m_row.size()));
}

void CPlotStore::AddRow(double time, const float* values, int count) {
    const std::int64_t offset = m_rows & kChunkMask;
    if (offset == 0) {
        m_times.emplace_back(new double[kChunkRows]);
        m_chunks.emplace_back();
        for (Series& s : m_series)
            s.chunks.emplace_back(new float[kChunkRows]);
        // Runs once the new chunk is in place, since SpillSome leaves the last chunk alone.
        if (m_spill != nullptr)
            SpillSome();
    }
    if ((m_rows & (kBlockRows - 1)) == 0)
        m_blockTimes.push_back(time);
    m_times.back()[offset] = time;
    for (std::size_t i = 0; i < m_series.size(); ++i) {
        Series& s = m_series[i];
        const float v = int(i) < count ? values[i] : kNaN;
        s.chunks.back()[offset] = v;
        for (int l = 0; l < kLevels; ++l) {
            // Row 4096 goes to entry 64 of level 0 and entry 1 of level 1; an index equal to the
            // size means the row opens a new block.
            const std::size_t index = std::size_t(m_rows >> (kFanShift * (l + 1)));
            if (index == s.levels[l].size())
                s.levels[l].emplace_back();
            s.levels[l][index].Add(v);
        }
    }
    ++m_rows;
}

void CPlotStore::Clear() {
    m_keys.Clear();
    m_series.clear();
    m_times.clear();
    m_blockTimes.clear();
    m_chunks.clear();
    m_row.clear();
    m_rows = 0;
    m_nextToSpill = 0;
    m_writing = 0;
    m_spilledChunks = 0;
    // Chunk numbers start again at 0, so a cached chunk left here would be taken for a new one
    // with the same number.
    for (Cached& c : m_cache)
        c = Cached();
    if (m_spill != nullptr)
        m_spill->Reset();
}

std::int64_t CPlotStore::LowerBound(double time) const {
    // The blocks' first times find the block; its rows, the row.
    const auto block = std::lower_bound(m_blockTimes.begin(), m_blockTimes.end(), time);
    if (block == m_blockTimes.begin())
        return 0;
    // The block found is the first to start at or after time, so the answer lies in the block
    // before it or is its own first row: for block 3 the search covers rows 128 to 191 and may end
    // at 192.
    std::int64_t lo = (block - m_blockTimes.begin() - 1) * kBlockRows;
    std::int64_t hi = std::min((block - m_blockTimes.begin()) * kBlockRows, m_rows);
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (Time(mid) < time)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Rows [begin, end) at one level (-1: the rows themselves; both ends multiples of its size).
void CPlotStore::RangeAt(int series, int level, std::int64_t begin, std::int64_t end,
                         PlotRange& r) const {
    const Series& s = m_series[std::size_t(series)];
    if (level < 0) {
        for (std::int64_t row = begin; row < end; ++row)
            r.Add(Value(series, row));
        return;
    }
    const int shift = kFanShift * (level + 1);
    for (std::int64_t i = begin >> shift; i < end >> shift; ++i)
        r.Add(s.levels[level][std::size_t(i)]);
}

PlotRange CPlotStore::Range(int series, std::int64_t begin, std::int64_t end) const {
    PlotRange r;
    begin = std::max<std::int64_t>(begin, 0);
    end = std::min(end, m_rows);
    const int s = series;
    // Climb while the range still holds a whole block of the next level: take the rows that
    // stick out on either side at this level, then go on with the aligned middle one level up.
    int level = -1;
    while (begin < end) {
        if (level + 1 >= kLevels) {
            RangeAt(s, level, begin, end, r);
            break;
        }
        // For rows 10 to 199, rows 10 to 63 and 192 to 199 are read singly, then 64 to 191 come
        // from entries 1 and 2 of level 0, as no whole block of 4096 fits.
        const std::int64_t size = std::int64_t(1) << (kFanShift * (level + 2));
        const std::int64_t alignedBegin = (begin + size - 1) / size * size;
        const std::int64_t alignedEnd = end / size * size;
        if (alignedBegin >= alignedEnd) {
            RangeAt(s, level, begin, end, r);
            break;
        }
        RangeAt(s, level, begin, alignedBegin, r);
        RangeAt(s, level, alignedEnd, end, r);
        begin = alignedBegin;
        end = alignedEnd;
        ++level;
    }
    return r;
}

void CPlotStore::Envelope(int series, double t0, double t1, int pixels,
                          std::vector<PlotRange>& out) const {
    out.assign(std::size_t(std::max(pixels, 0)), PlotRange());
    if (pixels <= 0 || !(t1 > t0))
        return;
    const double width = (t1 - t0) / pixels;
    std::int64_t begin = EdgeRow(t0);
    for (int p = 0; p < pixels; ++p) {
        // The last edge is t1 itself, not a sum that rounding could shift.
        const std::int64_t end = p + 1 == pixels ? EdgeRow(t1) : EdgeRow(t0 + width * (p + 1));
        out[std::size_t(p)] = Range(series, begin, end);
        begin = end;
    }
}

void CPlotStore::EnvelopeOfRows(int series, double r0, double r1, int pixels,
                                std::vector<PlotRange>& out) const {
    out.assign(std::size_t(std::max(pixels, 0)), PlotRange());
    if (pixels <= 0 || !(r1 > r0))
        return;
    const double width = (r1 - r0) / pixels;
    const auto row = [&](double x) {
        // Rounding up gives the first whole row at or past the edge: 0 to 10 in 4 columns has
        // edges 0, 3, 5, 8 and 10 before any snapping.
        return SnappedRow(std::clamp<std::int64_t>(std::int64_t(std::ceil(x)), 0, m_rows));
    };
    std::int64_t begin = row(r0);
    for (int p = 0; p < pixels; ++p) {
        const std::int64_t end = p + 1 == pixels ? row(r1) : row(r0 + width * (p + 1));
        if (end > begin)
            out[std::size_t(p)] = Range(series, begin, end);
        begin = std::max(begin, end);
    }
}

std::int64_t CPlotStore::BytesHeld() const {
    // Chunks still being written count too, as their arrays are freed only when the finished write
    // is collected.
    std::int64_t bytes = std::int64_t(m_times.size() - std::size_t(m_spilledChunks)) * ChunkBytes();
    bytes += std::int64_t(m_blockTimes.capacity() * sizeof(double));
    for (const Series& s : m_series) {
        for (const auto& level : s.levels)
            bytes += std::int64_t(level.capacity() * sizeof(PlotRange));
    }
    for (const Cached& c : m_cache)
        bytes += c.bytes.capacity();
    return bytes;
}
