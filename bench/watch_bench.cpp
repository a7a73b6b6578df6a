// Watch words' cost in the receive box: the same log text arrives from another thread through
// the box's queue (as the receive thread writes it) into a box without watch words and into
// one with 8, in alternating rounds of one run.
//
//   watch_bench [MB per flood, default 100] [rounds, default 5] [paced seconds, default 10]
//
// Prints:
//   flood: N MB/s without, N MB/s with 8 words (N % less)   medians of the rounds
//   ui cpu per MB: N ms without, N ms with 8 words           the UI thread's, medians
//   cpu at 92 KB/s: N % without, N % with 8 words            the process (the writer's own
//                                                           CPU left out), 1024-byte appends
#include "BenchProbe.h"
#include "LogBlock.h"
#include "platform/ui/CTextBox.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <thread>

namespace {

using bench::Clock;
using bench::kMB;
using bench::Seconds;

std::vector<WatchWord> EightWords() {
    std::vector<WatchWord> words;
    for (const char* w :
         {"FATAL", "ERROR", "panic", "timeout", "reset", "0xDEAD", "fail", "oops"}) {
        words.push_back(WatchWord{FindQuery{QString::fromLatin1(w), true}, Rgb(255, 235, 59)});
    }
    return words;
}

void PumpUntil(const std::function<bool()>& done) {
    while (!done()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

struct Flood {
    double mbps = 0;
    double uiCpuMsPerMb = 0;
};

Flood RunFlood(bool watch, qsizetype mb) {
    CTextBox box;
    box.resize(800, 600);
    box.show();
    if (watch) {
        box.SetWatchWords(EightWords());
    }
    const QString block = bench::LogBlock(0, 1000);
    const qsizetype rounds = mb * 1000 * 1000 / block.size();
    const double cpu0 = bench::ThreadCpuS();
    const auto start = Clock::now();
    std::thread writer([&] {
        for (qsizetype r = 0; r < rounds; ++r) {
            box.AppendText(block, true);
        }
    });
    PumpUntil([&] { return box.Doc().Length() >= rounds * block.size(); });
    writer.join();
    box.Flush();
    const double seconds = Seconds(Clock::now() - start);
    const double got = static_cast<double>(box.Doc().Length()) / kMB;
    return {got / seconds, 1000.0 * (bench::ThreadCpuS() - cpu0) / got};
}

// 92 KB/s (921600 baud, 8N1) in 1024-character appends for `seconds`.
double PacedCpu(bool watch, int seconds) {
    CTextBox box;
    box.resize(800, 600);
    box.show();
    if (watch) {
        box.SetWatchWords(EightWords());
    }
    const QString text = bench::LogBlock(0, 20000);
    const auto period = std::chrono::nanoseconds(static_cast<long long>(1024 * 1e9 / (92 * 1024)));
    std::atomic<bool> done{false};
    std::atomic<double> writerCpu{0};
    const double cpu0 = bench::ProcessCpuS();
    const auto start = Clock::now();
    std::thread writer([&] {
        const double own0 = bench::ThreadCpuS();
        qsizetype at = 0;
        for (auto next = Clock::now(); next < start + std::chrono::seconds(seconds);
             next += period) {
            std::this_thread::sleep_until(next);
            box.AppendText(text.mid(at % (text.size() - 1024), 1024), true);
            at += 1024;
        }
        writerCpu = bench::ThreadCpuS() - own0;
        done = true;
    });
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done) {
            loop.quit();
        }
    });
    check.start(20);
    loop.exec();
    writer.join();
    const double wall = Seconds(Clock::now() - start);
    return 100.0 * (bench::ProcessCpuS() - cpu0 - writerCpu) / wall;
}

double Median(std::vector<double> v) {
    return bench::Median(std::move(v));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const qsizetype mb = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 100;
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
    const int pacedS = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 10;

    std::vector<double> rate[2];
    std::vector<double> cpu[2];
    for (int r = 0; r < rounds; ++r) {
        for (const bool watch : {false, true}) {
            const Flood f = RunFlood(watch, mb);
            rate[watch].push_back(f.mbps);
            cpu[watch].push_back(f.uiCpuMsPerMb);
            std::printf("round %d, %s: %.0f MB/s, %.2f ms UI CPU per MB\n", r + 1,
                        watch ? "8 words" : "no words", f.mbps, f.uiCpuMsPerMb);
        }
    }
    const double bare = Median(rate[0]);
    const double watched = Median(rate[1]);
    std::printf("flood: %.0f MB/s without, %.0f MB/s with 8 words (%.1f %% less)\n", bare, watched,
                (bare - watched) / bare * 100.0);
    std::printf("ui cpu per MB: %.2f ms without, %.2f ms with 8 words\n", Median(cpu[0]),
                Median(cpu[1]));
    const double pacedBare = PacedCpu(false, pacedS);
    const double pacedWatched = PacedCpu(true, pacedS);
    std::printf("cpu at 92 KB/s: %.2f %% without, %.2f %% with 8 words\n", pacedBare, pacedWatched);
    return 0;
}
