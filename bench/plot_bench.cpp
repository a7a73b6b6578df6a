// The plot's figures: parse and store of an 8-series line stream on one core, one frame's
// envelope with 10 M points held, the bytes held per value, and the share of a core the plot
// takes at 921600 baud (about 2,000 lines a second), measured live: a thread hands the text
// over in passes as the receive thread does, once to a pane that is off (nothing fed) and
// once to a shown pane, and the process CPU of the two runs is compared.
#include "BenchProbe.h"
#include "RecvRig.h"
#include "plot/CPlotFeed.h"
#include "plot/CPlotPane.h"
#include "plot/CPlotPaneQcp.h"
#include "plot/CPlotPaneSpill.h"
#include "plot/CPlotStore.h"
#include "plot/PlotLineParser.h"

#include <QApplication>
#include <QString>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <thread>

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

struct Live {
    double cpuShare = 0; // of one core, over the wall time
    std::int64_t frames = 0;
    double seconds = 0;
};

// `seconds` of 2,000 lines a second in passes of 20 lines every 10 ms from a thread of its own,
// into the pane through a feed as the dialog does (nullptr: the plot is off, the text is made
// and dropped). The UI thread runs its event loop meanwhile.
Live RunLive(const QString& stream, CPlotPane* pane, CPlotFeed* feed, double seconds) {
    Live live;
    const double cpu0 = bench::ProcessCpuS();
    const std::int64_t frames0 = pane ? pane->FramesDrawn() : 0;
    const auto start = std::chrono::steady_clock::now();
    std::atomic<bool> stop{false};
    std::thread receive([&] {
        qsizetype at = 0;
        for (int pass = 0; !stop.load(); ++pass) {
            // 20 lines of the stream, a copy as a receive pass makes one.
            qsizetype end = at;
            for (int n = 0; n < 20; ++n) {
                end = stream.indexOf(u'\n', end);
                end = end < 0 ? 0 : end + 1;
            }
            if (end <= at) {
                at = 0;
                continue;
            }
            const QString text = stream.mid(at, end - at);
            at = end;
            const auto now = std::chrono::steady_clock::now();
            const std::int64_t ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch())
                    .count();
            if (pane != nullptr && feed->Feed(text, ms))
                QMetaObject::invokeMethod(
                    pane, [pane] { pane->TakeFeed(); }, Qt::QueuedConnection);
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * (pass + 1)));
        }
    });
    recvbench::PumpFor(std::chrono::milliseconds(int(seconds * 1000)));
    stop = true;
    receive.join();
    live.seconds = bench::Seconds(std::chrono::steady_clock::now() - start);
    live.cpuShare = (bench::ProcessCpuS() - cpu0) / live.seconds;
    live.frames = pane ? pane->FramesDrawn() - frames0 : 0;
    return live;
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

    // An hour at 2,000 lines a second over 8 series, with the pane's spill and budget: what
    // stays in memory, beside the same rows kept whole (the figure above).
    {
        const double rss0 = bench::RssMb();
        CPlotPaneSpill spill;
        CPlotStore hour;
        hour.SetSpill(&spill, CPlotPane::kResidentBudget);
        for (int s = 0; s < 8; ++s)
            hour.AddSeries(QString::number(s + 1), s);
        float values[8];
        const std::int64_t hourRows = 2000 * 3600;
        for (std::int64_t r = 0; r < hourRows; ++r) {
            for (int s = 0; s < 8; ++s)
                values[s] = float(random() % 1000);
            hour.AddRow(double(r) / 2000, values, 8);
            if ((r & 0xFFFF) == 0xFFFF) {
                // At 2,000 lines a second a chunk fills in 33 s: the writer is long done.
                spill.File().WaitIdle();
                hour.CollectSpilled();
            }
        }
        spill.File().WaitIdle();
        hour.CollectSpilled();
        std::printf("an hour with spilling: %.1f MB held (%.1f MB kept whole), %lld chunks on "
                    "disk, RSS %+.1f MB\n",
                    double(hour.BytesHeld()) / bench::kMB,
                    double(hourRows) * 8 * double(big.BytesHeld()) / double(kRows * 8) / bench::kMB,
                    static_cast<long long>(hour.ChunksSpilled()), bench::RssMb() - rss0);
    }

    // At 921600 baud, live: the pane as it opens (its own size, a window of 10 s) beside the
    // plot off, in the same run; then the hour window at 1920 columns over the 10 M points
    // held above, drawn at the pane's pace while more arrive.
    const double liveSeconds = 5;
    const Live off = RunLive(stream, nullptr, nullptr, liveSeconds);
    CPlotFeed feed;
    CPlotPane live(nullptr, &feed);
    live.show();
    recvbench::PumpFor(std::chrono::milliseconds(200));
    const Live on = RunLive(stream, &live, &feed, liveSeconds);
    std::printf("cpu at 921600 baud: %.1f %%\n", 100 * (on.cpuShare - off.cpuShare));
    std::printf("  (%s pane %dx%d, 10 s window: %.1f %% with the plot on, %.1f %% off; "
                "%.0f frames/s)\n",
                qPrintable(QApplication::platformName()), live.width(), live.height(),
                100 * on.cpuShare, 100 * off.cpuShare, double(on.frames) / on.seconds);
    live.hide();
    CPlotFeed bigFeed;
    CPlotPane held(nullptr, &bigFeed);
    held.resize(1920, 600);
    held.show();
    held.SetWindowSeconds(3600);
    // The 10 M points go in as the earlier rows of this capture, at 2,000 lines a second.
    const std::int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count();
    for (std::int64_t r = 0; r < kRows; r += 4096) {
        QString lines;
        for (std::int64_t i = r; i < std::min(kRows, r + 4096); ++i) {
            lines += QString::number(i % 1000);
            for (int s = 1; s < 8; ++s)
                lines += u',' + QString::number((i * s) % 997);
            lines += u'\n';
        }
        held.Append(lines, nowMs - 625'000 + r / 2);
    }
    recvbench::PumpFor(std::chrono::milliseconds(200));
    const Live heldOn = RunLive(stream, &held, &bigFeed, liveSeconds);
    std::printf("  (1920x600 pane, hour window over 10 M points: %.1f %% of a core for the plot, "
                "%.0f frames/s)\n",
                100 * (heldOn.cpuShare - off.cpuShare), double(heldOn.frames) / heldOn.seconds);
    return 0;
}
