// The plot's figures: parse and store of an 8-series line stream on one core, one frame's
// envelope with 10 M points held, the bytes held per value, and the share of a core the plot
// takes at 921600 baud (about 2,000 lines a second, 60 frames a second).
#include "plot/CPlotPane.h"
#include "plot/CPlotPaneQcp.h"
#include "plot/CPlotStore.h"
#include "plot/PlotLineParser.h"

#include <QApplication>
#include <QString>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

double ThreadCpu() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Lines as a board prints them: "a:12.5 b:-3 ..." over 8 series, in reads of 1 KiB.
QString MakeStream(int lines) {
    std::mt19937 random(3);
    QString text;
    const char* names[] = {"ax", "ay", "az", "gx", "gy", "gz", "temp", "v"};
    for (int i = 0; i < lines; ++i) {
        for (int s = 0; s < 8; ++s) {
            text += QString::fromLatin1(names[s]) + u':' +
                    QString::number(double(int(random() % 200001) - 100000) / 100) + u' ';
        }
        text += u"\r\n";
    }
    return text;
}

void Feed(const QString& stream, CPlotLineSplitter& splitter, CPlotStore& store, double time) {
    std::vector<PlotValue> values;
    for (qsizetype i = 0; i < stream.size(); i += 1024) {
        splitter.Feed(QStringView(stream).mid(i, 1024), [&](QStringView line) {
            if (ParsePlotLine(line, values))
                store.AddLine(time, values);
        });
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int kLines = 200000;
    const QString stream = MakeStream(kLines);

    // Parse + store.
    CPlotStore store;
    CPlotLineSplitter splitter;
    const double cpu0 = ThreadCpu();
    Feed(stream, splitter, store, 0);
    const double parseCpu = ThreadCpu() - cpu0;
    const double valuesPerSecond = double(kLines) * 8 / parseCpu;
    std::printf("parse+store: %.0f values/s\n", valuesPerSecond);

    // 10 M points over 8 series, at 2,000 lines a second, the whole of it (625 s) on screen in
    // a window of an hour, 1920 columns: the envelope of every series.
    CPlotStore big;
    std::vector<PlotValue> row(8);
    std::mt19937 random(5);
    const std::int64_t kRows = 10'000'000 / 8;
    for (std::int64_t r = 0; r < kRows; ++r) {
        for (int s = 0; s < 8; ++s)
            row[std::size_t(s)] = {{}, s, float(random() % 1000)};
        big.AddLine(double(r) / 2000, row);
    }
    const int kFrames = 20;
    std::vector<PlotRange> envelope;
    const double frame0 = ThreadCpu();
    for (int f = 0; f < kFrames; ++f) {
        const double end = big.Time(kRows - 1) + f * 0.001;
        for (int s = 0; s < 8; ++s)
            big.Envelope(s, end - 3600, end, 1920, envelope);
    }
    const double frameMs = (ThreadCpu() - frame0) / kFrames * 1000;
    // The same held in the plot window, drawn whole: envelope, graph data and the picture.
    CPlotPane pane;
    pane.resize(1920, 600);
    pane.show();
    pane.SetWindowSeconds(3600);
    QString chunk;
    for (std::int64_t r = 0; r < kRows; ++r) {
        chunk += QString::number(r % 1000);
        for (int s = 1; s < 8; ++s)
            chunk += u',' + QString::number((r * s) % 997);
        chunk += u'\n';
        if (chunk.size() > 64 * 1024 || r + 1 == kRows) {
            pane.Append(chunk, r / 2);
            chunk.clear();
        }
    }
    const double draw0 = ThreadCpu();
    for (int f = 0; f < kFrames; ++f) {
        pane.Redraw();
        pane.Plot()->replot(QCustomPlot::rpImmediateRefresh);
    }
    const double drawnMs = (ThreadCpu() - draw0) / kFrames * 1000;
    std::printf("frame 10M points: %.2f ms (envelope alone: %.2f ms)\n", drawnMs, frameMs);
    std::printf("bytes per value: %.2f\n", double(big.BytesHeld()) / double(kRows * 8));

    // At 921600 baud: 2,000 lines of 8 values a second parsed and stored, 60 frames drawn.
    const double perLine = parseCpu / kLines;
    const double cpu = (2000 * perLine + 60 * drawnMs / 1000) * 100;
    std::printf("cpu at 921600 baud: %.1f %%\n", cpu);
    return 0;
}
