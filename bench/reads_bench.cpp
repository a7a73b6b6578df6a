// The reads that stream, on a capture of a given size in a receive box (spilled as in use):
// the save's rate and resident growth, a walk of the whole store, and restyling 1 M runs.
// Usage: reads_bench [MiB] (default 1024).
#include "ReadsFigures.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const double mib = argc > 1 ? std::atof(argv[1]) : 1024;
    QTemporaryDir dir;
    qputenv("NIVRA_SPILL_DIR", QFile::encodeName(dir.path()));

    CTextBox box;
    box.resize(800, 600);
    box.show();
    // Hex-view lines, as a capture of a flood shows them.
    QString block;
    while (block.size() < 1 << 20) {
        block += QStringLiteral("41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 ");
    }
    const auto fillStart = bench::Clock::now();
    const auto target = static_cast<qint64>(mib * bench::kMB);
    while (box.GetTextLength64() < target) {
        box.AppendText(block, true);
    }
    const double fillS = bench::Seconds(bench::Clock::now() - fillStart);
    std::printf("capture: %.0f MiB in %.1f s, %.0f MiB spilled, rss %.0f MB\n",
                static_cast<double>(box.GetTextLength64()) / bench::kMB, fillS,
                static_cast<double>(box.SpilledBytes()) / bench::kMB, bench::RssMb());

    // A walk of the whole capture through a reader (what a search or a save reads).
    const std::size_t resident = box.ResidentChunks();
    std::unique_ptr<ITextSource> all = box.ReadText(0, box.GetTextLength64());
    const auto walkStart = bench::Clock::now();
    std::int64_t walked = 0;
    for (QStringView piece = all->Next(); !piece.isEmpty(); piece = all->Next()) {
        walked += piece.size();
    }
    std::printf("walk: %.0f MiB/s of characters, chunks made resident: %zu\n",
                static_cast<double>(walked) / bench::kMB /
                    bench::Seconds(bench::Clock::now() - walkStart),
                box.ResidentChunks() - resident);

    bench::PrintSaveFigures(box, dir.filePath("saved.txt"));
    std::printf("chunks made resident by the save: %zu\n", box.ResidentChunks() - resident);
    bench::PrintRestyleFigure();
    return 0;
}
