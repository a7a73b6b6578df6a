// Formatting cost of the receive view's options: the same reads (80-character lines with a
// colour sequence each, 1024 bytes per read; random bytes for the hex view) through the
// receive pipeline with the default options and with every option on, the continuous log
// included (written to a file in $TMPDIR). Prints MB/s side by side and their ratio.
//
//   receive_options_bench [--mb=64]
#include "display/CReceiveLog.h"
#include "display/ReceivePipeline.h"

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

// Times CReceivePipeline on prepared input, once with default options and once with some or all
// options on, and prints both rates with their ratio. main builds one text and one random input
// and reuses them, so both sides of a ratio see the same bytes. Run cuts the input into reads,
// formats each one and, when given a log, appends to it within the timed stretch. First each
// option is measured alone, then all together with a log, in three rounds.
constexpr double kMB = 1024.0 * 1024.0;

QByteArray TextStream(qsizetype size) {
    QByteArray out;
    out.reserve(size + 128);
    int line = 0;
    while (out.size() < size) {
        // A line takes 5 + 8 + 5 + 58 + 2 = 78 bytes, which does not divide 1024, so read borders
        // wander through the lines. After 8 reads, 8192 = 105 * 78 + 2, the border falls inside a
        // colour sequence.
        out += "\x1b[32m";
        out += QByteArray::number(line++).rightJustified(8, '0');
        out += "\x1b[0m ";
        out += QByteArray(80 - 8 - 1 - 9 - 4, 'a' + line % 26);
        out += "\r\n";
    }
    // The last line may overshoot the size by up to 77 bytes, which the reserve above leaves room
    // for.
    out.truncate(size);
    return out;
}

QByteArray RandomBytes(qsizetype size) {
    // The fixed seed gives the same bytes on every run, so runs stay comparable.
    std::mt19937 random(3);
    QByteArray out(size, '\0');
    for (char& c : out) {
        c = static_cast<char>(random());
    }
    return out;
}

double Run(const QByteArray& input, bool numbers, const ReceiveOptions& options, CReceiveLog* log) {
    // A new pipeline for each run, so no formatter state carries over from the run before.
    CReceivePipeline pipeline;
    qsizetype sink = 0;
    const auto start = Clock::now();
    std::int64_t fakeMs = 0;
    for (qsizetype at = 0; at < input.size(); at += 1024) {
        const QByteArrayView read =
            QByteArrayView(input).sliced(at, std::min<qsizetype>(1024, input.size() - at));
        // Every read gets a real clock, as in the receive thread.
        ReceiveClock now = ReceiveClock::Now();
        // Integer division: reads 0 to 63 add nothing, 64 to 127 add 1 ms, and so on.
        now.steadyMs += fakeMs++ / 64; // a gap now and then for the hex lines
        const ReceiveChunk chunk = pipeline.Format(read, numbers, options, now);
        sink += chunk.text.size() + static_cast<qsizetype>(chunk.runs.size());
        if (log != nullptr) {
            // A raw log gets the bytes as read, a text log the formatted text in UTF-8; the
            // conversion or copy counts in the time.
            log->Append(log->Kind() == LogKind::Raw ? QByteArray(read.data(), read.size())
                                                    : chunk.text.toUtf8());
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Using the sum keeps the compiler from dropping the formatting as unused work.
    if (sink == 42) {
        std::puts("");
    }
    return input.size() / kMB / seconds;
}

} // namespace

int main(int argc, char** argv) {
    double mb = 64;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--mb=", 5) == 0) {
            mb = std::atof(argv[i] + 5);
        }
    }
    const auto size = static_cast<qsizetype>(mb * kMB);
    const QByteArray text = TextStream(size);
    const QByteArray hex = RandomBytes(size / 4);
    QTemporaryDir dir;

    ReceiveOptions all;
    all.encoding = TextEncoding::Utf8;
    all.ansi = AnsiMode::Apply;
    all.timestamps = true;
    all.hexLayout = HexLayout::Lines16;

    const ReceiveOptions defaults;
    std::printf("receive formatting, MB/s of received bytes (%.0f MB text, %.0f MB hex)\n", mb,
                mb / 4);
    std::printf("%-34s %10s %10s %8s\n", "", "default", "all on", "ratio");
    struct Single {
        const char* name;
        ReceiveOptions options;
        // Picks the view and with it the input: hex for true, text for false.
        bool numbers;
    };
    std::vector<Single> singles;
    {
        ReceiveOptions o;
        o.encoding = TextEncoding::Utf8;
        singles.push_back({"text view, UTF-8 only", o, false});
        // Reset between entries, so that each one measures a single option against the defaults.
        o = {};
        o.ansi = AnsiMode::Apply;
        singles.push_back({"text view, escapes applied only", o, false});
        o = {};
        o.timestamps = true;
        singles.push_back({"text view, timestamps only", o, false});
        singles.push_back({"hex view, timestamps only", o, true});
        o = {};
        o.hexLayout = HexLayout::Lines16;
        singles.push_back({"hex view, 16-byte lines only", o, true});
    }
    for (const Single& single : singles) {
        const QByteArray& input = single.numbers ? hex : text;
        // The default is measured again right before each option, so the two rates come from
        // neighbouring moments. A ratio of 0.80 means the option leaves 80% of the default rate.
        const double a = Run(input, single.numbers, defaults, nullptr);
        const double b = Run(input, single.numbers, single.options, nullptr);
        std::printf("%-34s %10.1f %10.1f %8.2f\n", single.name, a, b, b / a);
    }
    for (int round = 0; round < 3; ++round) {
        CReceiveLog textLog;
        textLog.Start(dir.filePath("t.log"), LogKind::Text);
        const double a = Run(text, false, defaults, nullptr);
        const double b = Run(text, false, all, &textLog);
        // Stopped after Run has taken its time, so whatever Stop still does is not in the rate.
        textLog.Stop();
        std::printf("%-34s %10.1f %10.1f %8.2f\n", "text view (+ .log of the text)", a, b, b / a);
        CReceiveLog rawLog;
        rawLog.Start(dir.filePath("h.bin"), LogKind::Raw);
        const double c = Run(hex, true, defaults, nullptr);
        const double d = Run(hex, true, all, &rawLog);
        rawLog.Stop();
        std::printf("%-34s %10.1f %10.1f %8.2f\n", "hex view (+ .bin of the bytes)", c, d, d / c);
        // Removed so that the next round starts without the old logs.
        QFile::remove(dir.filePath("t.log"));
        QFile::remove(dir.filePath("h.bin"));
    }
    return 0;
}
