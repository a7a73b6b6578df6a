#pragma once

#include "plot/CPlotStore.h"

#include <QByteArray>
#include <QIODevice>
#include <cstddef>
#include <cstdint>
#include <functional>

// Rows [begin, end) of the store as CSV in UTF-8: a header "time" and the series names, then
// one line per row, the time in seconds with three decimals and each value in its shortest
// exact form (an empty field where the row holds nothing for a series). Lines end with "\n";
// a name holding a comma, a quote or a line end is quoted.
QByteArray PlotCsv(const CPlotStore& store, std::int64_t begin, std::int64_t end);
// The same written to out as it is made, a piece at a time, so an export of rows on disk never
// holds them all in memory; false when a write failed.
bool WritePlotCsv(const CPlotStore& store, std::int64_t begin, std::int64_t end, QIODevice& out);
// The same handed to write piece by piece; false when write refused a piece.
bool WritePlotCsv(const CPlotStore& store, std::int64_t begin, std::int64_t end,
                  const std::function<bool(const char* data, std::size_t size)>& write);
