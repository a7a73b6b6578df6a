// The store's chunks on disk: which move there, how they are read back, and how a frame's
// column edges avoid reading them.
#include "plot/CPlotStore.h"
#include "plot/IPlotSpill.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

} // namespace

void CPlotStore::SetSpill(IPlotSpill* spill, std::int64_t budgetBytes) {
    m_spill = spill;
    m_budget = budgetBytes;
}

std::int64_t CPlotStore::ChunkBytes() const {
    return kChunkRows * std::int64_t(sizeof(double) + sizeof(float) * m_series.size());
}

// Queues the oldest full chunks while those in memory and not on their way out pass the
// budget; the chunk being filled always stays.
void CPlotStore::SpillSome() {
    const std::int64_t full = std::int64_t(m_chunks.size()) - 1;
    while (m_nextToSpill < full &&
           (std::int64_t(m_chunks.size()) - m_spilledChunks - m_writing) * ChunkBytes() >
               m_budget) {
        Chunk& chunk = m_chunks[std::size_t(m_nextToSpill)];
        const std::size_t c = std::size_t(m_nextToSpill);
        QByteArray bytes;
        bytes.resize(
            qsizetype(kChunkRows * qsizetype(sizeof(double) + sizeof(float) * m_series.size())));
        char* out = bytes.data();
        std::memcpy(out, m_times[c].get(), kChunkRows * sizeof(double));
        out += kChunkRows * sizeof(double);
        for (const Series& s : m_series) {
            std::memcpy(out, s.chunks[c].get(), kChunkRows * sizeof(float));
            out += kChunkRows * sizeof(float);
        }
        const std::int64_t offset = m_spill->WriteLater(std::move(bytes));
        if (offset < 0)
            return; // the writer is busy or spilling is off: the chunk waits in memory
        chunk.offset = offset;
        chunk.series = int(m_series.size());
        chunk.writing = true;
        ++m_writing;
        ++m_nextToSpill;
    }
}

void CPlotStore::CollectSpilled() {
    if (m_spill == nullptr)
        return;
    for (const auto& [offset, stored] : m_spill->TakeFinished()) {
        // Writes end in the order they were queued: the first chunk still writing.
        auto it = std::find_if(m_chunks.begin(), m_chunks.end(),
                               [&](const Chunk& c) { return c.writing && c.offset == offset; });
        if (it == m_chunks.end())
            continue;
        it->writing = false;
        --m_writing;
        const std::size_t c = std::size_t(it - m_chunks.begin());
        if (!stored) {
            // Spilling is off now: it stays in memory, and so do the later ones.
            it->offset = -1;
            m_nextToSpill = std::min(m_nextToSpill, std::int64_t(c));
            continue;
        }
        it->spilled = true;
        ++m_spilledChunks;
        m_times[c].reset();
        for (Series& s : m_series)
            s.chunks[c].reset();
    }
    SpillSome();
}

const char* CPlotStore::Loaded(std::int64_t chunk) const {
    ++m_useClock;
    for (Cached& c : m_cache) {
        if (c.chunk == chunk) {
            c.used = m_useClock;
            return c.bytes.constData();
        }
    }
    Cached& slot = m_cache[0].used <= m_cache[1].used ? m_cache[0] : m_cache[1];
    const Chunk& info = m_chunks[std::size_t(chunk)];
    const std::int64_t length =
        kChunkRows * std::int64_t(sizeof(double) + sizeof(float) * std::size_t(info.series));
    slot.chunk = -1;
    if (m_spill == nullptr || !m_spill->ReadInto(info.offset, length, slot.bytes))
        return nullptr;
    slot.chunk = chunk;
    slot.used = m_useClock;
    return slot.bytes.constData();
}

double CPlotStore::SpilledTime(std::int64_t row) const {
    const std::int64_t chunk = row >> kChunkShift;
    const char* bytes = Loaded(chunk);
    if (bytes == nullptr) {
        // Unreadable: the block's first time keeps the times in order.
        return m_blockTimes[std::size_t(row >> kFanShift)];
    }
    double t = 0;
    std::memcpy(&t, bytes + (row & kChunkMask) * std::int64_t(sizeof(double)), sizeof t);
    return t;
}

float CPlotStore::SpilledValue(int series, std::int64_t row) const {
    const std::int64_t chunk = row >> kChunkShift;
    if (!m_chunks[std::size_t(chunk)].spilled || series >= m_chunks[std::size_t(chunk)].series)
        return kNaN; // a series that began after the chunk was written
    const char* bytes = Loaded(chunk);
    if (bytes == nullptr)
        return kNaN;
    float v = 0;
    std::memcpy(&v,
                bytes + kChunkRows * std::int64_t(sizeof(double)) +
                    (std::int64_t(series) * kChunkRows + (row & kChunkMask)) *
                        std::int64_t(sizeof(float)),
                sizeof v);
    return v;
}

std::int64_t CPlotStore::SnappedRow(std::int64_t row) const {
    if (row >= m_rows || !m_chunks[std::size_t(row >> kChunkShift)].spilled)
        return row;
    return std::min((row + kBlockRows / 2) / kBlockRows * kBlockRows, m_rows);
}

std::int64_t CPlotStore::EdgeRow(double time) const {
    const auto block = std::lower_bound(m_blockTimes.begin(), m_blockTimes.end(), time);
    const std::int64_t b = block - m_blockTimes.begin();
    if (b > 0 && m_chunks[std::size_t(((b - 1) * kBlockRows) >> kChunkShift)].spilled)
        return std::min(b * kBlockRows, m_rows);
    return LowerBound(time);
}
