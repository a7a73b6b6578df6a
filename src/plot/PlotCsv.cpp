/*
 * Turns a span of stored rows into CSV text. The overload taking a write function does the work,
 * gathering text and passing it on in pieces; the QIODevice overload wraps a device as such a
 * function, and PlotCsv runs that one on a memory buffer.
 */
#include "plot/PlotCsv.h"

#include <QBuffer>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

void AppendName(QByteArray& out, const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    if (!utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\n') &&
        !utf8.contains('\r')) {
        out += utf8;
        return;
    }
    out += '"';
    for (char c : utf8) {
        // A quote inside a quoted name is doubled, so a"b becomes "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

QByteArray PlotCsv(const CPlotStore& store, std::int64_t begin, std::int64_t end) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WritePlotCsv(store, begin, end, buffer);
    return buffer.data();
}

bool WritePlotCsv(const CPlotStore& store, std::int64_t begin, std::int64_t end,
                  QIODevice& device) {
    return WritePlotCsv(store, begin, end, [&device](const char* data, std::size_t size) {
        // A short write counts as a failure.
        return device.write(data, qint64(size)) == qint64(size);
    });
}

bool WritePlotCsv(const CPlotStore& store, std::int64_t begin, std::int64_t end,
                  const std::function<bool(const char* data, std::size_t size)>& write) {
    constexpr qsizetype kPiece = 1 << 20;
    begin = std::max<std::int64_t>(begin, 0);
    end = std::min(end, store.RowCount());
    QByteArray out("time");
    for (int s = 0; s < store.SeriesCount(); ++s) {
        out += ',';
        AppendName(out, store.SeriesName(s));
    }
    out += '\n';
    char buffer[64];
    for (std::int64_t row = begin; row < end; ++row) {
        // to_chars, not printf: the decimal point must not follow the locale.
        const auto [timeEnd, timeError] = std::to_chars(
            buffer, buffer + sizeof buffer, store.Time(row), std::chars_format::fixed, 3);
        out.append(buffer, timeEnd - buffer);
        for (int s = 0; s < store.SeriesCount(); ++s) {
            out += ',';
            const float v = store.Value(s, row);
            // The comma is already out, so skipping NaN leaves an empty field and later columns
            // stay in place.
            if (std::isnan(v))
                continue;
            const auto [stop, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
            out.append(buffer, stop - buffer);
        }
        out += '\n';
        // Checked after whole rows, so a piece ends at a line end and may run past 1048576 bytes.
        if (out.size() >= kPiece) {
            if (!write(out.constData(), std::size_t(out.size())))
                return false;
            out.resize(0);
        }
    }
    // Sends what is left; with no rows in range that is the header alone.
    return write(out.constData(), std::size_t(out.size()));
}
