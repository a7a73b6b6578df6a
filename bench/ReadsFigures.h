#pragma once

// Figures of the reads that stream, for any bench that has a capture in a box: a save of the
// whole text (its rate and how much the resident size grows meanwhile) and restyling a model
// of a million style runs.
#include "BenchProbe.h"

#include "persist/TextFile.h"
#include "platform/ui/CTextBox.h"
#include "platform/ui/CTextDoc.h"

#include <QFileInfo>

#include <cstdio>
#include <thread>

namespace bench {

// Saves the box's whole text to path on a thread of its own, as "保存文本..." does, while this
// thread samples the resident size. Prints "save: N MB/s" (bytes of the file) and
// "save rss growth: N MB".
inline void PrintSaveFigures(CTextBox& box, const QString& path) {
    const double rssBefore = RssMb();
    std::unique_ptr<ITextSource> source = box.ReadText(0, box.GetTextLength64());
    std::atomic<bool> done{false};
    ReplaceResult result = ReplaceResult::WriteFailed;
    const auto start = Clock::now();
    std::thread saver([&] {
        result = SaveTextSource(path, *source, TextSaveLayout::Unicode);
        done = true;
    });
    double peak = rssBefore;
    while (!done) {
        peak = std::max(peak, RssMb());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    saver.join();
    const double s = Seconds(Clock::now() - start);
    const double bytes = static_cast<double>(QFileInfo(path).size());
    if (result != ReplaceResult::Written) {
        std::printf("save: failed\n");
        return;
    }
    std::printf("save: %.0f MB/s\n", bytes / kMB / s);
    std::printf("save rss growth: %.0f MB\n", std::max(0.0, peak - rssBefore));
    QFile::remove(path);
}

// A model of 1 M runs in two alternating styles, restyled whole as a colour change of the box
// does. Prints "restyle 1M runs: N s" (CPU of the calling thread).
inline void PrintRestyleFigure() {
    CTextDoc doc;
    RunStyle red;
    red.text = 0x0000FF;
    const std::uint16_t plain = doc.StyleIndex(RunStyle{});
    const std::uint16_t coloured = doc.StyleIndex(red);
    QString text;
    std::vector<StyledSpan> spans;
    constexpr int kRuns = 1'000'000;
    constexpr int kRunChars = 8;
    text.reserve(qsizetype{kRuns} * kRunChars);
    for (int i = 0; i < kRuns; ++i) {
        spans.push_back(
            StyledSpan{text.size(), text.size() + kRunChars, i % 2 == 0 ? plain : coloured});
        text += i % 100 == 99 ? QStringLiteral("run\t%1\r").arg(i % 1000, 3)
                              : QStringLiteral("run %1 ").arg(i % 1000, 3);
    }
    doc.Append(text, spans, plain);
    const std::size_t runs = doc.Spans(0, doc.Length()).size();
    const double cpu = ThreadCpuS();
    doc.Restyle(0, doc.Length(), [](RunStyle s) {
        s.bold = !s.bold;
        return s;
    });
    doc.FinishRestyle(); // all of it, not only the first slice
    const double s = ThreadCpuS() - cpu;
    std::printf("restyle 1M runs: %.3f s (%zu runs, %zu after)\n", s, runs,
                doc.Spans(0, doc.Length()).size());
}

} // namespace bench
