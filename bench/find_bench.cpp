// Find over a large capture: builds one in a receive box (spilled past the box's budget, as in
// use), then prints one line per figure:
//   plain: N MB/s          a word, one thread, over a reader of the whole store
//   regex: N MB/s          an expression, the same way
//   count 1 GB: N s        the find bar's count on its worker, from the query to the total
//   ui worst: N ms         the longest an event posted to the UI thread waited meanwhile
//                          (while the count ran and text kept arriving)
//   watch 8 words: ...    the receive rate with 8 watch words set against none
//   save: N MB/s, save rss growth: N MB, restyle 1M runs: N s (bench/ReadsFigures.h)
// Usage: find_bench [MB of capture, default 1024]
#include "BenchProbe.h"
#include "LogBlock.h"
#include "ReadsFigures.h"
#include "platform/ui/CFindBar.h"
#include "platform/ui/CTextBox.h"
#include "platform/ui/CTextSearch.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

double ScanMBps(const CTextBox& box, const FindQuery& query, qsizetype* found) {
    const CompiledPattern compiled = CTextPattern::Compile(query);
    CMatchStream stream(compiled.pattern);
    const CTextDoc& doc = box.Doc();
    CTextReader reader = doc.Read(0, doc.Length());
    const auto start = bench::Clock::now();
    qsizetype matches = 0;
    while (const std::optional<TextPiece> piece = reader.Next()) {
        if (piece->IsNarrow()) {
            stream.FeedLatin1(piece->narrow.data(), piece->narrow.size());
        } else {
            stream.Feed(piece->wide);
        }
        matches += static_cast<qsizetype>(stream.Take().size());
    }
    stream.Finish();
    matches += static_cast<qsizetype>(stream.Take().size());
    const double s = bench::Seconds(bench::Clock::now() - start);
    *found = matches;
    return static_cast<double>(doc.Length()) / 1e6 / s;
}

// The receive rate of a box with 8 watch words set against one without: the same text
// through the queue from another thread.
double ReceiveMBps(bool watch, qsizetype mb) {
    CTextBox box;
    box.resize(800, 600);
    box.show();
    if (watch) {
        std::vector<WatchWord> words;
        for (const char* w :
             {"FATAL", "ERROR", "panic", "timeout", "reset", "0xDEAD", "fail", "oops"}) {
            words.push_back(WatchWord{FindQuery{QString::fromLatin1(w), true}, Rgb(255, 0, 0)});
        }
        box.SetWatchWords(words);
    }
    const QString block = bench::LogBlock(0, 1000);
    const qsizetype rounds = mb * 1000 * 1000 / block.size();
    const auto start = bench::Clock::now();
    std::thread writer([&] {
        for (qsizetype r = 0; r < rounds; ++r) {
            box.AppendText(block, true);
        }
    });
    while (box.Doc().Length() < rounds * block.size()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    writer.join();
    box.Flush();
    return static_cast<double>(box.Doc().Length()) / 1e6 /
           bench::Seconds(bench::Clock::now() - start);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const qsizetype mb = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1024;
    const qsizetype lines = mb * 1000 * 1000 / 100;

    CTextBox box;
    FindBarTexts texts;
    texts.counting = texts.total = texts.none = QStringLiteral("%1");
    texts.current = QStringLiteral("%1/%2");
    box.SetFindTexts(texts);
    box.resize(800, 600);
    box.show();
    // Built as the receive thread writes it: from another thread, through the queue.
    std::thread writer([&] {
        for (qsizetype at = 0; at < lines; at += 2000) {
            box.AppendText(
                bench::LogBlock(at, static_cast<int>(std::min<qsizetype>(2000, lines - at))), true);
        }
    });
    while (box.Doc().Length() < lines * 100) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    writer.join();
    box.Flush();
    QApplication::processEvents();
    std::printf("capture: %.0f MB, %.0f MB spilled, rss %.0f MB\n", box.Doc().Length() / 1e6,
                box.Doc().SpilledBytes() / 1e6, bench::RssMb());

    qsizetype found = 0;
    const double plain = ScanMBps(box, FindQuery{QStringLiteral("FATAL")}, &found);
    std::printf("plain: %.0f MB/s (%lld matches)\n", plain, static_cast<long long>(found));
    std::printf("plain caseless: %.0f MB/s\n",
                ScanMBps(box, FindQuery{QStringLiteral("fatal"), false}, &found));
    FindQuery regex{QStringLiteral("FATAL: \\w+ fault"), true, false, true};
    const double regexRate = ScanMBps(box, regex, &found);
    std::printf("regex: %.0f MB/s (%lld matches)\n", regexRate, static_cast<long long>(found));

    // The find bar's count, with text still arriving and the UI thread probed.
    bench::CPostedLatency latency(5);
    box.OpenFind();
    const double rssBefore = bench::RssMb();
    std::atomic<bool> stop{false};
    std::thread more([&] {
        qsizetype at = lines;
        while (!stop) {
            box.AppendText(bench::LogBlock(at, 10), true);
            at += 10;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    latency.Start();
    const auto start = bench::Clock::now();
    box.FindBar()->Edit()->setText(QStringLiteral("ERROR 42"));
    // The query starts after the bar's typing pause; the count is measured from then.
    while (!box.FindCounting() && box.FindCount() == 0) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const auto counting = bench::Clock::now();
    while (box.FindCounting()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double count = bench::Seconds(bench::Clock::now() - counting);
    (void)start;
    stop = true;
    more.join();
    latency.Stop();
    const std::vector<double> answers = latency.Take();
    const double worst = answers.empty() ? 0 : *std::max_element(answers.begin(), answers.end());
    std::printf("count 1 GB: %.2f s (%lld matches over %.0f MB, scaled to 1 GB: %.2f s)\n", count,
                static_cast<long long>(box.FindCount()), box.Doc().Length() / 1e6,
                count * 1e9 / static_cast<double>(box.Doc().Length()));
    std::printf("ui worst: %.1f ms\n", worst);
    std::printf("count rss growth: %.1f MB\n", bench::RssMb() - rssBefore);
    box.CloseFind();
    // Alternated, the best of three each: the machine's own noise is larger than the cost.
    double bare = 0;
    double watched = 0;
    for (int round = 0; round < 3; ++round) {
        bare = std::max(bare, ReceiveMBps(false, 100));
        watched = std::max(watched, ReceiveMBps(true, 100));
    }
    std::printf("watch 8 words: receive %.0f MB/s against %.0f MB/s without (%.1f %% less)\n",
                watched, bare, (bare - watched) / bare * 100.0);

    bench::PrintSaveFigures(box, QDir::tempPath() + QStringLiteral("/find_bench_save.txt"));
    bench::PrintRestyleFigure();
    return 0;
}
