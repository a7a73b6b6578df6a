// The text model alone: appends of received text (store + display-line counting), a width
// change re-flowed in slices, and memory per MB, for text lines and for one hex paragraph.
#include "platform/ui/CTextDoc.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>
#include <random>

namespace {

// QFont tries the families in order and takes characters the first one lacks from the second, so
// where neither is installed the display-line counts and timings come from some substitute font.
QFont BoxFont() {
    QFont font;
    font.setFamilies({"DejaVu Sans Mono", "WenQuanYi Micro Hei Mono"});
    font.setPointSizeF(9.5);
    return font;
}

// A fixed seed gives the same random numbers on each run, so results can be compared. Text rows
// are filled to 78 characters plus CR LF; twelve make 960, under the 1024 limit, so a thirteenth
// is added and the piece ends at 1040.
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
    for (unsigned i = 0; i < 64; ++i) {
        pieces.push_back(Piece(hex, i));
    }
    // Throughput counts received bytes, not displayed characters: a hex piece holds 3072
    // characters but stands for 1024 bytes, while a text piece is ASCII with one byte per
    // character.
    const qsizetype bytesPerPiece = hex ? 1024 : pieces[0].size();
    const qsizetype count = megabytes * 1024 * 1024 / bytesPerPiece;
    QElapsedTimer clock;
    clock.start();
    for (qsizetype i = 0; i < count; ++i) {
        doc.Append(pieces[static_cast<std::size_t>(i % 64)], {}, 0);
    }
    const double appendS = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    // The division above drops the remainder, so the megabytes are recomputed from the pieces
    // really appended.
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
        // A false result means the time ran out with work left, so the loop calls again; the
        // longest slice shows how long one call can hold its caller.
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

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const qsizetype mb = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 100;
    Run(false, mb);
    Run(true, mb);
    return 0;
}
