// A colour change of the whole receive box over a long coloured log, as the colour menu makes
// it (select all, restyle, the default format), on a box of N style runs of 8 characters:
//   restyle N runs at once: N ms       the same restyle of a model alone, in one call (what a
//                                      colour change would freeze the window for unsliced)
//   restyle ui worst: N ms             the longest an event posted to the UI thread waited
//                                      while the box restyled in slices
//   restyle in slices: N s             from the colour change until the last slice
//   idle ui worst: N ms                the same, for the box left alone (a baseline)
// Usage: restyle_bench [millions of runs, default 25]
#include "BenchProbe.h"

#include "platform/ui/CTextBox.h"
#include "platform/ui/CTextDoc.h"

#include <QApplication>

#include <cstdio>

namespace {

constexpr int kRunChars = 8;
constexpr int kBatchRuns = 100'000;

QString Batch(std::vector<TextRun>& runs) {
    QString text;
    text.reserve(kBatchRuns * kRunChars);
    runs.clear();
    for (int i = 0; i < kBatchRuns; ++i) {
        runs.push_back(TextRun{text.size(), kRunChars, CharFormat{.bold = i % 2 == 0}});
        text += i % 10 == 9 ? QStringLiteral("line %1\r").arg(i % 100, 2)
                            : QStringLiteral("run %1 ").arg(i % 1000, 3);
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const qsizetype millions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 25;
    const qsizetype batches = millions * 1'000'000 / kBatchRuns;

    {
        CTextDoc doc;
        RunStyle bold;
        bold.bold = true;
        const std::uint16_t plain = doc.StyleIndex(RunStyle{});
        const std::uint16_t heavy = doc.StyleIndex(bold);
        std::vector<TextRun> runs;
        const QString text = Batch(runs);
        std::vector<StyledSpan> spans;
        for (const TextRun& r : runs) {
            spans.push_back(StyledSpan{r.start, r.start + r.length,
                                       r.format.bold.value_or(false) ? heavy : plain});
        }
        for (qsizetype b = 0; b < batches; ++b) {
            doc.Append(text, spans, plain);
        }
        std::printf("model: %lld characters, %zu runs in the first batch\n",
                    static_cast<long long>(doc.Length()), doc.Spans(0, text.size()).size());
        const double cpu = bench::ThreadCpuS();
        doc.Restyle(0, doc.Length(), [](RunStyle s) {
            s.text = 0x00FF00;
            return s;
        });
        doc.FinishRestyle();
        std::printf("restyle %lld M runs at once: %.0f ms\n", static_cast<long long>(millions),
                    (bench::ThreadCpuS() - cpu) * 1e3);
    }

    CTextBox box;
    box.resize(800, 600);
    box.show();
    std::vector<TextRun> runs;
    const QString text = Batch(runs);
    for (qsizetype b = 0; b < batches; ++b) {
        box.AppendStyledText(text, runs, true);
        if (b % 10 == 9) {
            while (box.Doc().Length() < (b + 1) * text.size()) {
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            }
        }
    }
    box.FinishReflow();
    while (box.Doc().Length() < batches * text.size()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QApplication::processEvents();

    std::printf("box: %zu runs in the first batch\n", box.Doc().Spans(0, text.size()).size());
    bench::CPostedLatency latency(5);
    // The same box left alone for as long, for a baseline.
    latency.Start();
    const auto idle = bench::Clock::now();
    while (bench::Seconds(bench::Clock::now() - idle) < 0.3) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    latency.Stop();
    const std::vector<double> idleAnswers = latency.Take();
    std::printf("idle ui worst: %.1f ms\n",
                idleAnswers.empty() ? 0.0
                                    : *std::max_element(idleAnswers.begin(), idleAnswers.end()));
    latency.Start();
    const auto start = bench::Clock::now();
    box.SetSel(0, -1);
    box.SetCharFormat(CharFormat{.textColour = 0x0000FF}, FormatScope::Selection);
    box.SetSel(-1, -1);
    box.SetCharFormat(CharFormat{.textColour = 0x0000FF}, FormatScope::Default);
    QApplication::processEvents();
    while (box.IsRestylePending()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double total = bench::Seconds(bench::Clock::now() - start);
    latency.Stop();
    const std::vector<double> answers = latency.Take();
    std::printf("restyle ui worst: %.1f ms (%zu answers, %.0f M characters)\n",
                answers.empty() ? 0.0 : *std::max_element(answers.begin(), answers.end()),
                answers.size(), static_cast<double>(box.Doc().Length()) / 1e6);
    std::printf("restyle in slices: %.2f s\n", total);
    return 0;
}
