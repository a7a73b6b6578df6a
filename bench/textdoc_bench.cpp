// The text model alone: appends of received text (store + display-line counting), a width
// change re-flowed in slices, and memory per MB, for text lines and for one hex paragraph.
//   textdoc_bench [MB]           both kinds, MB each (100)
//   textdoc_bench --days [MB]    a capture of MB of 80-character lines spilled as the box
//                                spills it (8192: a day at 921600 baud): resident size, what
//                                holds it, jumps of the view to random places and a width change
#include "platform/ui/CTextDoc.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <random>
#include <vector>

namespace {

// The second family supplies the Chinese glyphs the first one lacks. With the size fixed as well,
// lines wrap at the same places on every run on a machine that has these fonts.
QFont BoxFont() {
    QFont font;
    font.setFamilies({"DejaVu Sans Mono", "WenQuanYi Micro Hei Mono"});
    font.setPointSizeF(9.5);
    return font;
}

// The seed alone decides the content, so each run measures the same text. The hex kind is 1024
// groups of three characters, 3072 in all, with no line break. The text kind fills each line to 78
// characters and adds CR LF; 12 lines make 960 characters, still below 1024, so a piece ends up
// with 13 lines or 1040 characters.
QString Piece(bool hex, unsigned seed) {
    std::mt19937 rng(seed);
    QString out;
    if (hex) {
        for (int i = 0; i < 1024; ++i) {
            out += QString::asprintf("%02X ", static_cast<unsigned>(rng() & 0xFF));
        }
        return out;
    }
    while (out.size() < 1024) {
        QString line = QString::asprintf("%08u ", static_cast<unsigned>(rng()));
        while (line.size() < 78) {
            line += QChar(u'a' + static_cast<char16_t>(rng() % 26));
        }
        out += line + "\r\n";
    }
    return out;
}

void Run(bool hex, qsizetype megabytes) {
    CTextDoc doc;
    doc.SetFont(BoxFont());
    doc.SetWrapWidth(800 * 64);
    std::vector<QString> pieces;
    // The pieces are made before the clock starts, so that the loop times Append and not the
    // random generator.
    for (unsigned i = 0; i < 64; ++i) {
        pieces.push_back(Piece(hex, i));
    }
    // A hex piece counts as the 1024 bytes it shows, not as its 3072 characters, so the rates are
    // per byte received for both kinds. The text is ASCII, one byte a character. For 100 MB this
    // gives 102400 hex pieces or 100824 text pieces.
    const qsizetype bytesPerPiece = hex ? 1024 : pieces[0].size();
    const qsizetype count = megabytes * 1024 * 1024 / bytesPerPiece;
    QElapsedTimer clock;
    clock.start();
    for (qsizetype i = 0; i < count; ++i) {
        doc.Append(pieces[static_cast<std::size_t>(i % 64)], {}, 0);
    }
    const double appendS = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    // Worked out from the pieces really appended, as the division above drops a last partial
    // piece.
    const double mb = static_cast<double>(count * bytesPerPiece) / (1024 * 1024);
    std::printf("%s: %.0f MB received in %.3f s = %.0f MB/s; %lld display lines; model %.2f MB "
                "per MB received\n",
                hex ? "hex " : "text", mb, appendS, mb / appendS,
                static_cast<long long>(doc.LineCount()),
                static_cast<double>(doc.ResidentBytes()) / (1024 * 1024) / mb);
    doc.SetWrapWidth(500 * 64);
    clock.restart();
    qint64 longest = 0;
    int slices = 0;
    while (true) {
        QElapsedTimer slice;
        slice.start();
        // Each call gets a fresh 10 ms deadline, and the loop ends when one returns true. The
        // longest slice shows how far a call overruns its deadline, which is how long a user
        // interface thread would stall.
        const bool done = doc.Reflow(QDeadlineTimer(10));
        longest = std::max(longest, slice.nsecsElapsed());
        ++slices;
        if (done) {
            break;
        }
    }
    std::printf("%s: re-flow after a width change: %.0f ms in %d slices, longest %.1f ms\n",
                hex ? "hex " : "text", static_cast<double>(clock.nsecsElapsed()) / 1e6, slices,
                static_cast<double>(longest) / 1e6);
    clock.restart();
    const QString all = doc.Text();
    std::printf("%s: Text() of %lld characters: %.0f ms\n", hex ? "hex " : "text",
                static_cast<long long>(all.size()),
                static_cast<double>(clock.nsecsElapsed()) / 1e6);
}

// Linux gives VmRSS in kB, hence the division by 1024. A status file that cannot be opened or has
// no such line gives -1, which the callers print or compare like any other figure.
double RssMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return -1;
}

constexpr double kMB = 1024.0 * 1024.0;
constexpr std::int64_t kBudget = 64 * 1024 * 1024; // the box's resident text budget

// Sets the resident size beside what the model reports and what glibc's allocator holds, so that
// growth can be put down to the index, the text chunks or the heap. The same memory can be in the
// model's figures and in the heap's, so the columns are not meant to add up to the RSS.
void Holders(const char* when, const CTextDoc& doc) {
    const struct mallinfo2 m = mallinfo2();
    std::printf("%-28s RSS %7.1f MB: display-line index %6.1f MB, model resident %6.1f MB "
                "(%zu chunks), heap in use %6.1f MB of %6.1f MB + %5.1f MB mapped; scratch "
                "%.0f MB\n",
                when, RssMb(), static_cast<double>(doc.LineIndexBytes()) / kMB,
                static_cast<double>(doc.ResidentBytes()) / kMB, doc.ResidentChunks(),
                static_cast<double>(m.uordblks) / kMB, static_cast<double>(m.arena) / kMB,
                static_cast<double>(m.hblkhd) / kMB, static_cast<double>(doc.SpilledBytes()) / kMB);
}

// As the box does: the end in view, far chunks spilled past the budget once per MB.
void Days(qsizetype megabytes) {
    CTextDoc doc;
    doc.SetFont(BoxFont());
    doc.SetWrapWidth(800 * 64);
    std::vector<QString> pieces;
    for (unsigned i = 0; i < 64; ++i) {
        pieces.push_back(CTextStore::Normalise(Piece(false, i)));
    }
    const double startRss = RssMb();
    double peak = startRss;
    qsizetype sinceSpill = 0;
    QElapsedTimer clock;
    clock.start();
    const qsizetype target = megabytes * 1024 * 1024;
    qsizetype nextReport = 1024LL * 1024 * 1024;
    for (qsizetype i = 0; doc.Length() < target; ++i) {
        const QString& piece = pieces[static_cast<std::size_t>(i % 64)];
        doc.Append(piece, {}, 0);
        sinceSpill += piece.size();
        if (sinceSpill >= 1024 * 1024) {
            sinceSpill = 0;
            // Checked once per MB appended, against two levels: up to 64 MB nothing happens, from
            // there to 128 MB a spill is requested, and above that the loop waits for it.
            if (doc.ResidentBytes() > 2 * kBudget) {
                // This loop appends faster than any line delivers: it waits for the writer
                // where the box's writer keeps up with the line.
                doc.SpillFarAndWait(doc.Length() - 64 * 1024, doc.Length(), kBudget);
            } else if (doc.ResidentBytes() > kBudget) {
                doc.SpillFar(doc.Length() - 64 * 1024, doc.Length(), kBudget);
            }
            // Sampled once per MB and after the spill call, so a shorter rise in between does not
            // show.
            peak = std::max(peak, RssMb());
        }
        if (doc.Length() >= nextReport) {
            nextReport += 1024LL * 1024 * 1024;
            Holders(qPrintable(QString("after %1 MB").arg(doc.Length() / kMB, 0, 'f', 0)), doc);
        }
    }
    const double appendS = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    // Waits for the writer so that the figures after the capture are taken with the spilling done;
    // appendS is already fixed and leaves this wait out.
    doc.SpillFarAndWait(doc.Length() - 64 * 1024, doc.Length(), kBudget);
    std::printf("days: %.0f MB of 80-character lines in %.1f s (%.0f MB/s), %lld display lines, "
                "peak RSS %.1f MB (start %.1f MB)\n",
                doc.Length() / kMB, appendS, doc.Length() / kMB / appendS,
                static_cast<long long>(doc.LineCount()), peak, startRss);
    Holders("after the capture", doc);

    // A jump of the view: a screen of 60 lines anywhere, its text read as a paint reads it.
    std::mt19937_64 rng(3);
    std::vector<double> jumps;
    for (int k = 0; k < 200; ++k) {
        QElapsedTimer jump;
        jump.start();
        const qsizetype line =
            static_cast<qsizetype>(rng() % static_cast<std::uint64_t>(doc.LineCount()));
        const qsizetype last = std::min(line + 60, doc.LineCount() - 1);
        qsizetype chars = 0;
        for (qsizetype l = line; l <= last; ++l) {
            chars += doc.Text(doc.LineStart(l), doc.LineEnd(l)).size();
            chars += doc.ParagraphOf(doc.LineStart(l));
        }
        jumps.push_back(static_cast<double>(jump.nsecsElapsed()) / 1e6);
        // Lengths and positions should not be negative, so nothing is expected to print; the test
        // uses the sum, which keeps the reads above from being optimised away.
        if (chars < 0) {
            std::printf("?\n");
        }
        // Outside the timed part: it brings the resident text back towards the budget, so that
        // later jumps again meet chunks that have been spilled.
        doc.SpillFar(doc.LineStart(line), doc.LineStart(last), kBudget);
    }
    std::sort(jumps.begin(), jumps.end());
    std::printf("days: a screen at a random place: median %.2f ms, max %.2f ms (200 jumps)\n",
                jumps[jumps.size() / 2], jumps.back());
    Holders("after the jumps", doc);

    doc.SetWrapWidth(500 * 64);
    clock.restart();
    qint64 longest = 0;
    int slices = 0;
    double reflowPeak = RssMb();
    const qsizetype end = doc.Length();
    for (;;) {
        QElapsedTimer slice;
        slice.start();
        const bool done = doc.Reflow(QDeadlineTimer(10), end - 6000, end);
        longest = std::max(longest, slice.nsecsElapsed());
        // Reading /proc takes time that the clock counts, so the size is sampled at every 100th
        // slice.
        if (++slices % 100 == 0) {
            reflowPeak = std::max(reflowPeak, RssMb());
        }
        if (done) {
            break;
        }
    }
    std::printf("days: width change re-flowed in %.1f s in %d slices of 10 ms, longest %.1f ms, "
                "peak RSS meanwhile %.1f MB, %lld display lines\n",
                static_cast<double>(clock.nsecsElapsed()) / 1e9, slices,
                static_cast<double>(longest) / 1e6, std::max(reflowPeak, RssMb()),
                static_cast<long long>(doc.LineCount()));
    Holders("after the re-flow", doc);
}

} // namespace

int main(int argc, char** argv) {
    // QFont needs an application object, so this comes before either benchmark.
    QGuiApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--days") == 0) {
        Days(argc > 2 ? QString::fromLocal8Bit(argv[2]).toLongLong() : 8192);
        return 0;
    }
    const qsizetype mb = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 100;
    Run(false, mb);
    Run(true, mb);
    return 0;
}
