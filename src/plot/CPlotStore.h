#pragma once

#include "plot/PlotLineParser.h"
#include "plot/PlotSeriesKeys.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <vector>

// The smallest and largest plotted value over some rows; empty (min > max) when none of them
// holds a value.
struct PlotRange {
    float min = std::numeric_limits<float>::infinity();
    float max = -std::numeric_limits<float>::infinity();
    bool IsEmpty() const { return min > max; }
    void Add(float v) {
        // NaN compares false both ways and so leaves the range alone.
        if (v < min)
            min = v;
        if (v > max)
            max = v;
    }
    void Add(const PlotRange& r) {
        if (r.min < min)
            min = r.min;
        if (r.max > max)
            max = r.max;
    }
    bool operator==(const PlotRange&) const = default;
};

class IPlotSpill;

// Every plotted line of a capture: one row per line, a time and one float per series (NaN where
// the line gave that series nothing), kept in fixed-size chunks so growing never copies what is
// held. Each series also keeps a pyramid of min/max summaries (64 rows, 64 of those, ...), so the
// envelope of any time range costs O(pixels × levels), not O(rows). Series are in first-seen
// order and at most kMaxSeries; values for more are dropped. Times must not decrease.
// With a spill, whole chunks of rows move to it, oldest first, once those in memory pass a
// budget; the summaries and each 64-row block's first time stay in memory, so a frame still
// reads no chunk back: where a column's edge falls in a chunk on disk, it moves to the nearest
// block edge. A row on disk that is asked for is read back with its chunk (two are cached).
class CPlotStore {
public:
    static constexpr int kMaxSeries = 32;
    static constexpr int kChunkShift = 16;
    static constexpr int kFanShift = 6;
    static constexpr int kLevels = 5;

    // Adds a line's values as one row at time; a line without values adds nothing.
    void AddLine(double time, const std::vector<PlotValue>& values);
    // Adds the next series (see CPlotSeriesKeys); false past kMaxSeries.
    bool AddSeries(const QString& name, int position);
    // Adds a row whose first `count` series hold values (NaN: nothing); the rest hold nothing.
    void AddRow(double time, const float* values, int count);
    void Clear();
    // Spills beyond budgetBytes of rows in memory; nullptr keeps everything. Not owned; set it
    // while the store is empty.
    void SetSpill(IPlotSpill* spill, std::int64_t budgetBytes);
    // Frees the chunks whose writes ended and queues more; the feed's taker calls it.
    void CollectSpilled();
    // Whether the row's chunk was moved to the spill.
    bool RowSpilled(std::int64_t row) const {
        return m_chunks[std::size_t(row >> kChunkShift)].spilled;
    }

    std::int64_t RowCount() const { return m_rows; }
    int SeriesCount() const { return int(m_series.size()); }
    const QString& SeriesName(int series) const { return m_keys.At(series).name; }
    double Time(std::int64_t row) const {
        const double* t = m_times[std::size_t(row >> kChunkShift)].get();
        return t ? t[row & kChunkMask] : SpilledTime(row);
    }
    float Value(int series, std::int64_t row) const {
        const float* v =
            m_series[std::size_t(series)].chunks[std::size_t(row >> kChunkShift)].get();
        return v ? v[row & kChunkMask] : SpilledValue(series, row);
    }
    // The first row whose time is at least time (RowCount() when none).
    std::int64_t LowerBound(double time) const;
    // Min and max of one series over rows [begin, end).
    PlotRange Range(int series, std::int64_t begin, std::int64_t end) const;
    // The envelope of one series over [t0, t1) cut into `pixels` equal columns: one range each.
    void Envelope(int series, double t0, double t1, int pixels, std::vector<PlotRange>& out) const;
    // The same over row indices: column p holds the rows whose index lies in its part of
    // [r0, r1).
    void EnvelopeOfRows(int series, double r0, double r1, int pixels,
                        std::vector<PlotRange>& out) const;
    // Bytes held in memory for the rows and their summaries.
    std::int64_t BytesHeld() const;
    // Chunks of rows moved to the spill.
    std::int64_t ChunksSpilled() const { return m_spilledChunks; }

private:
    static constexpr std::int64_t kChunkRows = std::int64_t(1) << kChunkShift;
    static constexpr std::int64_t kChunkMask = kChunkRows - 1;

    static constexpr std::int64_t kBlockRows = std::int64_t(1) << kFanShift;

    struct Series {
        std::vector<std::unique_ptr<float[]>> chunks; // null while on disk
        std::vector<PlotRange> levels[kLevels];
    };
    struct Chunk {
        std::int64_t offset = -1; // in the spill
        int series = 0;           // columns written
        bool writing = false;
        bool spilled = false;
    };
    struct Cached {
        std::int64_t chunk = -1;
        QByteArray bytes;
        std::uint64_t used = 0;
    };

    void AddColumns();
    void RangeAt(int series, int level, std::int64_t begin, std::int64_t end, PlotRange& r) const;
    double SpilledTime(std::int64_t row) const;
    float SpilledValue(int series, std::int64_t row) const;
    const char* Loaded(std::int64_t chunk) const;
    std::int64_t ChunkBytes() const;
    void SpillSome();
    // LowerBound for a column's edge: a row in a chunk on disk moves to its block's end.
    std::int64_t EdgeRow(double time) const;
    std::int64_t SnappedRow(std::int64_t row) const;

    CPlotSeriesKeys m_keys{kMaxSeries};
    std::vector<Series> m_series;
    std::vector<std::unique_ptr<double[]>> m_times; // null while on disk
    std::vector<double> m_blockTimes;               // each block's first time
    std::vector<Chunk> m_chunks;
    std::vector<float> m_row;
    std::int64_t m_rows = 0;
    IPlotSpill* m_spill = nullptr;
    std::int64_t m_budget = 0;
    std::int64_t m_nextToSpill = 0;
    std::int64_t m_writing = 0;
    std::int64_t m_spilledChunks = 0;
    mutable Cached m_cache[2];
    mutable std::uint64_t m_useClock = 0;
};
