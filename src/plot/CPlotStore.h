#pragma once

#include "plot/PlotLineParser.h"
#include "plot/PlotSeriesKeys.h"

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

// Every plotted line of a capture: one row per line, a time and one float per series (NaN where
// the line gave that series nothing), kept in fixed-size chunks so growing never copies what is
// held. Each series also keeps a pyramid of min/max summaries (64 rows, 64 of those, ...), so the
// envelope of any time range costs O(pixels × levels), not O(rows). Series are in first-seen
// order and at most kMaxSeries; values for more are dropped. Times must not decrease.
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

    std::int64_t RowCount() const { return m_rows; }
    int SeriesCount() const { return int(m_series.size()); }
    const QString& SeriesName(int series) const { return m_keys.At(series).name; }
    double Time(std::int64_t row) const { return m_times[row >> kChunkShift][row & kChunkMask]; }
    float Value(int series, std::int64_t row) const {
        return m_series[series].chunks[row >> kChunkShift][row & kChunkMask];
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
    // Bytes held for the rows and their summaries.
    std::int64_t BytesHeld() const;

private:
    static constexpr std::int64_t kChunkRows = std::int64_t(1) << kChunkShift;
    static constexpr std::int64_t kChunkMask = kChunkRows - 1;

    struct Series {
        std::vector<std::unique_ptr<float[]>> chunks;
        std::vector<PlotRange> levels[kLevels];
    };

    void AddColumns();
    void RangeAt(const Series& s, int level, std::int64_t begin, std::int64_t end,
                 PlotRange& r) const;

    CPlotSeriesKeys m_keys{kMaxSeries};
    std::vector<Series> m_series;
    std::vector<std::unique_ptr<double[]>> m_times;
    std::vector<float> m_row;
    std::int64_t m_rows = 0;
};
