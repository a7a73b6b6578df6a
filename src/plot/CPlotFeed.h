#pragma once

#include "plot/CPlotStore.h"
#include "plot/PlotLineParser.h"
#include "plot/PlotSeriesKeys.h"

#include <QStringView>
#include <cstdint>
#include <mutex>
#include <vector>

// The hand-over from the receive thread to the plot: the receive thread cuts and parses its
// text here into compact rows; the UI thread moves them into its store. Feed tells the caller
// to signal the UI thread only when nothing parsed is waiting yet, so one signal at most is
// outstanding however fast lines arrive, and nothing is dropped while the UI thread is late.
// Neither side holds the lock longer than a parse of one pass or a swap.
class CPlotFeed {
public:
    struct Taken {
        std::int64_t rows = 0;
        double firstTime = 0; // of the first row taken
    };

    // Receive thread: the text of one pass at steady milliseconds. True when the UI thread
    // should be told (the first rows waiting since the last Take).
    bool Feed(QStringView text, std::int64_t steadyMs);
    // UI thread: moves the waiting rows (and any new series) into store.
    Taken TakeInto(CPlotStore& store);
    // UI thread: forgets the held part of a line, the rows waiting, the series and the origin
    // of time, so the next line starts a new capture at time 0.
    void Clear();

private:
    struct Pending {
        std::vector<CPlotSeriesKeys::Key> newSeries;
        std::vector<double> times;
        std::vector<std::uint8_t> widths; // values per row
        std::vector<float> values;
    };

    std::mutex m_mutex;
    CPlotLineSplitter m_splitter;
    std::vector<PlotValue> m_parsed;
    CPlotSeriesKeys m_keys{CPlotStore::kMaxSeries};
    int m_keysTaken = 0; // series the store already has
    std::vector<float> m_row;
    std::int64_t m_originMs = -1;
    Pending m_pending;
    Pending m_spare; // its capacity, used again
    bool m_signalled = false;
};
