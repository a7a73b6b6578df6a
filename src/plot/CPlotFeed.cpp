/*
 * Parses received text into timed rows and hands them to the store in batches. The values of a
 * batch lie end to end, and widths says how many belong to each row. Two buffers take turns, so
 * their capacity is reused.
 */
#include "plot/CPlotFeed.h"

#include <limits>
#include <utility>

bool CPlotFeed::Feed(QStringView text, std::int64_t steadyMs) {
    std::lock_guard lock(m_mutex);
    if (m_originMs < 0)
        m_originMs = steadyMs;
    const double time = double(steadyMs - m_originMs) / 1000;
    const std::size_t rowsBefore = m_pending.times.size();
    m_splitter.Feed(text, [&](QStringView line) {
        if (!ParsePlotLine(line, m_parsed))
            return;
        // A series missing from this line must read NaN, not the previous line's value. width is
        // the highest index plus one: a line with only series 2 stores NaN, NaN and its value.
        m_row.assign(m_row.size(), std::numeric_limits<float>::quiet_NaN());
        int width = 0;
        for (const PlotValue& v : m_parsed) {
            const int s = m_keys.Resolve(v);
            if (s < 0)
                continue;
            if (s >= int(m_row.size()))
                m_row.resize(std::size_t(s) + 1, std::numeric_limits<float>::quiet_NaN());
            m_row[std::size_t(s)] = v.value;
            width = std::max(width, s + 1);
        }
        // A line whose keys all fail to resolve still adds a row, of width 0.
        m_pending.times.push_back(time);
        m_pending.widths.push_back(std::uint8_t(width));
        m_pending.values.insert(m_pending.values.end(), m_row.begin(), m_row.begin() + width);
    });
    for (; m_keysTaken < m_keys.Count(); ++m_keysTaken)
        m_pending.newSeries.push_back(m_keys.At(m_keysTaken));
    if (m_signalled || m_pending.times.size() == rowsBefore)
        return false;
    m_signalled = true;
    return true;
}

CPlotFeed::Taken CPlotFeed::TakeInto(CPlotStore& store) {
    Pending taken;
    {
        // The swap and the flag share one lock, so a row is either in this batch or raises a new
        // signal.
        std::lock_guard lock(m_mutex);
        taken = std::exchange(m_pending, std::move(m_spare));
        m_signalled = false;
    }
    for (const CPlotSeriesKeys::Key& k : taken.newSeries)
        store.AddSeries(k.name, k.position);
    Taken result;
    result.rows = std::int64_t(taken.times.size());
    if (result.rows > 0)
        result.firstTime = taken.times.front();
    std::size_t at = 0;
    for (std::size_t r = 0; r < taken.times.size(); ++r) {
        // The store is filled without the lock, so Feed need not wait for it.
        store.AddRow(taken.times[r], taken.values.data() + at, taken.widths[r]);
        at += taken.widths[r];
    }
    taken.newSeries.clear();
    taken.times.clear();
    taken.widths.clear();
    taken.values.clear();
    std::lock_guard lock(m_mutex);
    m_spare = std::move(taken);
    return result;
}

void CPlotFeed::Clear() {
    std::lock_guard lock(m_mutex);
    m_splitter.TakeHeld();
    m_keys.Clear();
    m_keysTaken = 0;
    m_row.clear();
    m_originMs = -1;
    m_pending = Pending();
    m_signalled = false;
}
