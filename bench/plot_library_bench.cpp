// The two plotting libraries side by side on the same frame: the min/max envelope of 8 series
// with 10 M points held, an hour on screen at 1920 columns, handed to QCustomPlot (the one the
// plot uses) and to Qt Charts, and drawn into an image of 1920x600. One line each:
//   library <name>: frame N ms (data N ms, draw N ms)
// CPU time of the UI thread, medians of 20 frames after 3 to warm up.
#include "BenchProbe.h"
#include "plot/CPlotPaneQcp.h"
#include "plot/CPlotStore.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kSeries = 8;
constexpr int kWidth = 1920;
constexpr int kHeight = 600;
constexpr int kFrames = 20;

// Every series' envelope over [t0, t1) as x, y pairs: min then max per column, the
// direction turning each column as the plot does.
void EnvelopePoints(const CPlotStore& store, double t0, double t1,
                    std::vector<std::vector<QPointF>>& out) {
    std::vector<PlotRange> envelope;
    out.assign(kSeries, {});
    const double width = (t1 - t0) / kWidth;
    for (int s = 0; s < kSeries; ++s) {
        store.Envelope(s, t0, t1, kWidth, envelope);
        bool up = true;
        for (int p = 0; p < kWidth; ++p) {
            const PlotRange& e = envelope[std::size_t(p)];
            if (e.IsEmpty())
                continue;
            const double x = t0 + width * (p + 0.5);
            out[std::size_t(s)].emplace_back(x, up ? e.min : e.max);
            out[std::size_t(s)].emplace_back(x, up ? e.max : e.min);
            up = !up;
        }
    }
}

struct Figures {
    double data = 0;
    double draw = 0;
};

template <typename SetData, typename Draw>
Figures Measure(const CPlotStore& store, double end, SetData setData, Draw draw) {
    std::vector<double> data;
    std::vector<double> drawn;
    std::vector<std::vector<QPointF>> points;
    for (int f = 0; f < kFrames + 3; ++f) {
        const double t1 = end + f * 0.001; // the view moves a little, as when following
        const double c0 = bench::ThreadCpuS();
        EnvelopePoints(store, t1 - 3600, t1, points);
        setData(points, t1 - 3600, t1);
        const double c1 = bench::ThreadCpuS();
        draw();
        const double c2 = bench::ThreadCpuS();
        if (f >= 3) {
            data.push_back((c1 - c0) * 1000);
            drawn.push_back((c2 - c1) * 1000);
        }
    }
    return {bench::Median(data), bench::Median(drawn)};
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    CPlotStore store;
    std::vector<PlotValue> row(kSeries);
    std::mt19937 random(5);
    const std::int64_t rows = 10'000'000 / kSeries;
    for (std::int64_t r = 0; r < rows; ++r) {
        for (int s = 0; s < kSeries; ++s)
            row[std::size_t(s)] = {{}, s, float(random() % 1000)};
        store.AddLine(double(r) / 2000, row);
    }
    const double end = store.Time(rows - 1);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);

    QCustomPlot qcp;
    qcp.resize(kWidth, kHeight);
    qcp.setNotAntialiasedElements(QCP::aePlottables);
    qcp.setPlottingHint(QCP::phFastPolylines, true);
    for (int s = 0; s < kSeries; ++s) {
        qcp.addGraph()->setAdaptiveSampling(false);
        qcp.graph(s)->setPen(QPen(QColor::fromHsv(s * 45, 200, 200)));
    }
    qcp.yAxis->setRange(-50, 1050);
    const Figures a = Measure(
        store, end,
        [&](const std::vector<std::vector<QPointF>>& points, double t0, double t1) {
            for (int s = 0; s < kSeries; ++s) {
                QVector<QCPGraphData> data;
                data.reserve(qsizetype(points[std::size_t(s)].size()));
                for (const QPointF& p : points[std::size_t(s)])
                    data.push_back({p.x(), p.y()});
                qcp.graph(s)->data()->set(data, true);
            }
            qcp.xAxis->setRange(t0, t1);
        },
        [&] {
            qcp.replot(QCustomPlot::rpImmediateRefresh);
            QPainter painter(&image);
            qcp.render(&painter);
        });
    std::printf("library QCustomPlot: frame %.2f ms (data %.2f ms, draw %.2f ms)\n",
                a.data + a.draw, a.data, a.draw);

    QChart* chart = new QChart;
    std::vector<QLineSeries*> series;
    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    y->setRange(-50, 1050);
    for (int s = 0; s < kSeries; ++s) {
        auto* line = new QLineSeries;
        line->setPen(QPen(QColor::fromHsv(s * 45, 200, 200), 0));
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
        series.push_back(line);
    }
    QChartView view(chart);
    view.setRenderHint(QPainter::Antialiasing, false);
    view.resize(kWidth, kHeight);
    view.show();
    const Figures b = Measure(
        store, end,
        [&](const std::vector<std::vector<QPointF>>& points, double t0, double t1) {
            for (int s = 0; s < kSeries; ++s)
                series[std::size_t(s)]->replace(
                    QList<QPointF>(points[std::size_t(s)].begin(), points[std::size_t(s)].end()));
            x->setRange(t0, t1);
        },
        [&] {
            QPainter painter(&image);
            view.render(&painter);
        });
    std::printf("library Qt Charts: frame %.2f ms (data %.2f ms, draw %.2f ms)\n", b.data + b.draw,
                b.data, b.draw);
    return 0;
}
