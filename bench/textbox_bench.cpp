// Receive-box throughput: appends from a worker thread through CTextBox, against a plain
// QPlainTextEdit holding one endless paragraph. Prints ms per append at sizes, the
// sustained rate and resident memory per MiB of text; then a width change of a box holding
// --reflow-mb MiB of text and of hex (CPU until IsReflowPending() is false, the longest
// event-loop turn meanwhile) and GetText / GetLineCount on --query-mb and twice as much text.
//   textbox_bench [--quick] [--reflow-mb=100] [--query-mb=25] [--reflow-limit-s=900]
//                 (--quick: 10 MiB instead of 50, re-flow of 10 MiB, queries on 5 and 10 MiB;
//                 each case runs in a child)
//   textbox_bench --engine [MiB]   the new engine's store, line counting and spill alone
#include "BenchProbe.h"
#include "platform/ui/CTextBox.h"
#include "platform/ui/CTextLayout.h"
#include "platform/ui/CTextStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kChunkBytes = 1024; // one read of the receive loop
constexpr double kMiB = 1024.0 * 1024.0;

// The second field of statm is the resident size in pages, hence the page size factor. If the file
// cannot be opened or parsed the result is 0.
double RssMiB() {
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / kMiB;
}

// 1024 bytes at three characters each make 3072 characters without a line break, so repeated
// chunks grow a single paragraph.
QString HexChunk(std::mt19937& rng) {
    QString s;
    s.reserve(kChunkBytes * 3);
    for (int i = 0; i < kChunkBytes; ++i) {
        s += QString::asprintf("%02X ", static_cast<unsigned>(rng() & 0xFF));
    }
    return s;
}

// A line is a 9-character number prefix, filled to 79 characters, plus the break. The loop stops
// at the first whole line reaching 3072, so a chunk is 39 lines or 3120 characters, a little more
// than a hex chunk.
QString LineChunk(std::mt19937& rng, int& lineNo) {
    QString s;
    while (s.size() < kChunkBytes * 3) {
        QString line = QString::asprintf("%08d ", lineNo++);
        while (line.size() < 79) {
            line += QChar('a' + static_cast<int>(rng() % 26));
        }
        s += line + '\n';
    }
    return s;
}

// Both values are running totals taken right after an append: characters so far and time since the
// clock started.
struct Sample {
    qint64 chars;
    double ms;
};

// ms per append over the window of `window` chars that ends at `mark`.
double MsPerAppendAt(const std::vector<Sample>& samples, qint64 mark, qint64 window, qint64 chunk) {
    const Sample* end = nullptr;
    const Sample* begin = nullptr;
    for (const Sample& s : samples) {
        // The window opens at the first sample at or past its lower edge. For the mark at 0.25 MiB
        // that edge is 0, so the very first sample opens it and its own append is not counted.
        if (!begin && s.chars >= mark - window) {
            begin = &s;
        }
        if (s.chars >= mark) {
            end = &s;
            break;
        }
    }
    // The mark was not reached, or one sample is both ends and no time lies between them. PrintRow
    // shows the -1 as a dash.
    if (!begin || !end || end == begin) {
        return -1;
    }
    // Appends are derived from characters, not counted. A hex window from 3072 to 264192
    // characters is 85 appends; a line chunk of 3120 counts as about 1.016, so the figure is per
    // 3072 characters.
    const double appends = static_cast<double>(end->chars - begin->chars) / chunk;
    return (end->ms - begin->ms) / appends;
}

// What one case measured, inside the child process. Figures that a runner does not take stay 0,
// such as the query and re-flow times of RunPlain.
struct Run {
    std::vector<Sample> samples;
    double totalMs = 0;
    qint64 chars = 0;
    double rssPerMiB = 0;
    double getTextMs = 0;
    double reflowMs = 0;
    double longestTurnMs = 0;
    double lineCountMs = 0;
    int lines = 0;
};

Run RunBox(bool hex, qint64 targetChars) {
    Run run;
    // Taken before the box exists, so the memory of the empty widget counts towards the growth as
    // well.
    const double rssBefore = RssMiB();
    {
        CTextBox box;
        box.resize(800, 400);
        box.show();
        QApplication::processEvents();
        std::atomic<bool> done{false};
        // The worker writes samples, totalMs and chars without a lock. That holds because the UI
        // thread reads them only after done is set and the worker is joined.
        std::thread worker([&] {
            std::mt19937 rng(1);
            int lineNo = 0;
            QElapsedTimer clock;
            clock.start();
            qint64 chars = 0;
            while (chars < targetChars) {
                // Generating the chunk falls inside the clock, so the times per append and the
                // rate include it.
                const QString chunk = hex ? HexChunk(rng) : LineChunk(rng, lineNo);
                box.AppendText(chunk, true);
                chars += chunk.size();
                run.samples.push_back({chars, clock.nsecsElapsed() / 1e6});
            }
            box.Flush();
            // Read after Flush returns, so the total covers that call too, while the samples cover
            // only the appends.
            run.totalMs = clock.nsecsElapsed() / 1e6;
            run.chars = chars;
            done = true;
        });
        // The UI thread keeps turning its event loop while the worker appends. Joining straight
        // away would leave its events unhandled for the whole run.
        while (!done.load()) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        worker.join();
        QApplication::processEvents();
        // Measured before GetText, whose result stays alive in `all` and would otherwise count as
        // memory of the box.
        run.rssPerMiB = (RssMiB() - rssBefore) / (run.chars / kMiB);
        QElapsedTimer q;
        q.start();
        const QString all = box.GetText();
        run.getTextMs = q.nsecsElapsed() / 1e6;
        q.restart();
        run.lines = box.GetLineCount();
        run.lineCountMs = q.nsecsElapsed() / 1e6;
        if (hex) {
            // Narrower: every break moves, in idle slices while the event loop keeps turning.
            box.resize(700, 400);
            // Restarted after the resize call, so reflowMs covers the event loop but not the
            // resize itself.
            q.restart();
            QElapsedTimer turn;
            // Turning for at least 50 ms catches a re-flow that becomes pending only after some
            // events are handled. It also means reflowMs does not come out below 50.
            while (box.IsReflowPending() || q.elapsed() < 50) {
                turn.start();
                QApplication::processEvents();
                run.longestTurnMs = std::max(run.longestTurnMs, turn.nsecsElapsed() / 1e6);
            }
            run.reflowMs = q.nsecsElapsed() / 1e6;
        }
        // Goes to standard output, but RunCase skips lines that do not begin with R, so the note
        // shows only when the child is started by hand.
        if (all.size() != run.chars) {
            std::printf("  (text length %lld differs from %lld appended)\n",
                        static_cast<long long>(all.size()), static_cast<long long>(run.chars));
        }
    }
    QApplication::processEvents();
    return run;
}

// The widget as it comes: one paragraph, every append lays it out whole.
Run RunPlain(qint64 targetChars, double budgetMs) {
    Run run;
    const double rssBefore = RssMiB();
    QPlainTextEdit plain;
    QFont font;
    font.setFamilies({"Lucida Console", "DejaVu Sans Mono", "WenQuanYi Micro Hei Mono"});
    font.setPointSizeF(9.5);
    plain.setFont(font);
    plain.resize(800, 400);
    plain.show();
    QApplication::processEvents();
    std::mt19937 rng(1);
    QElapsedTimer clock;
    clock.start();
    qint64 chars = 0;
    // Ends at the target or when the time budget is used up, whichever comes first; run.chars then
    // tells how far it came, and marks beyond it have no figure.
    while (chars < targetChars && clock.elapsed() < budgetMs) {
        const QString chunk = HexChunk(rng);
        // A fresh cursor at the end of the document does the insert and is then made the widget's
        // own, and the scroll bar is set to its maximum, so the view follows the text as in a log.
        QTextCursor c(plain.document());
        c.movePosition(QTextCursor::End);
        c.insertText(chunk);
        plain.setTextCursor(c);
        plain.verticalScrollBar()->setValue(plain.verticalScrollBar()->maximum());
        // Everything happens on the UI thread here, so the events an append causes are handled
        // inside its measured time.
        QApplication::processEvents();
        chars += chunk.size();
        run.samples.push_back({chars, clock.nsecsElapsed() / 1e6});
    }
    run.totalMs = clock.nsecsElapsed() / 1e6;
    run.chars = chars;
    run.rssPerMiB = (RssMiB() - rssBefore) / (chars / kMiB);
    return run;
}

// Each case runs in its own process, so memory freed by one does not hide the growth of the
// next. The child prints one line of figures.
constexpr double kMarks[] = {0.25, 0.5, 1, 5, 20, 50};
// Has to match the number of entries in kMarks. It also sizes Figures::ms, and RunCase names the
// six slots one by one in its sscanf, so a new mark needs a change in all these places.
constexpr int kMarkCount = 6;

// The parent's copy of the line printed by RunChild. A child that prints no such line leaves the
// zeros, unlike a mark that was not reached, which arrives as -1.
struct Figures {
    double rate = 0;
    double rssPerMiB = 0;
    double getTextMs = 0;
    double lineCountMs = 0;
    int lines = 0;
    double reached = 0;
    double reflowMs = 0;
    double longestTurnMs = 0;
    double ms[kMarkCount] = {};
};

// Prints one line starting with R, whose fields are read by position in RunCase: the order here
// and the order there must change together. Any kind other than "plain" and "hex" runs as lines.
int RunChild(const char* kind, double targetMiB) {
    const qint64 target = static_cast<qint64>(targetMiB * kMiB);
    const Run run = std::strcmp(kind, "plain") == 0 ? RunPlain(target, 90000)
                                                    : RunBox(std::strcmp(kind, "hex") == 0, target);
    std::printf("R %f %f %f %f %d %f %f %f", run.chars / (run.totalMs / 1000.0), run.rssPerMiB,
                run.getTextMs, run.lineCountMs, run.lines, run.chars / kMiB, run.reflowMs,
                run.longestTurnMs);
    for (const double m : kMarks) {
        // The window is 0.25 MiB at each mark, so the figure at 50 MiB shows the cost of appends
        // near that size and not the average since the start.
        std::printf(" %f", MsPerAppendAt(run.samples, static_cast<qint64>(m * kMiB),
                                         static_cast<qint64>(0.25 * kMiB), kChunkBytes * 3));
    }
    std::printf("\n");
    return 0;
}

// Starts this same program again with --run and reads its output through a pipe. Reading to the
// end and then pclose, which waits for the child, keeps the cases from running at the same time.
Figures RunCase(const char* self, const char* kind, double targetMiB) {
    Figures f;
    const QByteArray cmd =
        QByteArray(self) + " --run " + kind + " " + QByteArray::number(targetMiB) + " 2>/dev/null";
    FILE* p = popen(cmd.constData(), "r");
    if (!p) {
        return f;
    }
    char line[1024] = {};
    while (std::fgets(line, sizeof line, p)) {
        // Other output of the child is passed over. If sscanf matches only part of the line, the
        // remaining fields keep their zeros.
        if (line[0] == 'R') {
            std::sscanf(line, "R %lf %lf %lf %lf %d %lf %lf %lf %lf %lf %lf %lf %lf %lf", &f.rate,
                        &f.rssPerMiB, &f.getTextMs, &f.lineCountMs, &f.lines, &f.reached,
                        &f.reflowMs, &f.longestTurnMs, &f.ms[0], &f.ms[1], &f.ms[2], &f.ms[3],
                        &f.ms[4], &f.ms[5]);
        }
    }
    pclose(p);
    return f;
}

// Both marks are inclusive indexes into kMarks: 0 to 2 prints the columns for 0.25, 0.5 and 1 MiB.
void PrintRow(const char* label, const Figures& f, int fromMark, int toMark) {
    std::printf("%-34s", label);
    for (int i = fromMark; i <= toMark; ++i) {
        if (f.ms[i] < 0) {
            std::printf(" %9s", "-");
        } else {
            std::printf(" %9.2f", f.ms[i]);
        }
    }
    std::printf("\n");
}

// One figure of a child, read back by the parent.
void Emit(const char* key, double value) {
    // RunNamed reads this back with %127s and %lf, so a key must be a single word without spaces
    // and shorter than 128 characters.
    std::printf("F %s %f\n", key, value);
}

// Appends 3 KB pieces from a worker thread, as the receive loop does, while the UI thread
// turns, until `appended` reaches targetChars; the generator state carries on across calls.
void FillTo(CTextBox& box, bool hex, qint64 targetChars, qint64& appended, std::mt19937& rng,
            int& lineNo) {
    std::atomic<bool> done{false};
    // The worker advances the caller's counter, generator and line number by reference. The caller
    // must not touch them until FillTo returns, which is after the join.
    std::thread worker([&] {
        while (appended < targetChars) {
            const QString chunk = hex ? HexChunk(rng) : LineChunk(rng, lineNo);
            box.AppendText(chunk, true);
            appended += chunk.size();
        }
        box.Flush();
        done = true;
    });
    while (!done.load()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    worker.join();
    // Called once the appends are in, so that a re-flow left over from filling does not run into
    // what the caller measures next.
    box.FinishReflow();
    QApplication::processEvents();
}

// A box of `mib` MiB at 800 px, then 500 px (80-character lines wrap there too): process CPU
// and wall time from the resize until IsReflowPending() is false, the longest event-loop turn
// meanwhile (UI thread CPU in one pass of the loop; the resize call counts as one) and the
// answer time of events posted every 10 ms.
int RunReflow(bool hex, double mib, int limitS) {
    CTextBox box;
    box.SetLinkDetection(true); // as the receive box
    box.resize(800, 400);
    box.show();
    QApplication::processEvents();
    std::mt19937 rng(1);
    int lineNo = 0;
    qint64 appended = 0;
    FillTo(box, hex, static_cast<qint64>(mib * kMiB), appended, rng, lineNo);
    Emit("mib", appended / kMiB);
    Emit("rss", bench::RssMb());

    QTimer tick; // the loop below blocks for events; this wakes it to look again
    tick.start(20);
    bench::CPostedLatency probe(10);
    probe.Start();
    // CPU of the whole process, so work done on other threads counts here. The turns below use the
    // CPU of the UI thread alone.
    const double cpu0 = bench::ProcessCpuS();
    const auto start = bench::Clock::now();
    const double resizeCpu0 = bench::ThreadCpuS();
    box.resize(500, 400);
    const double resizeMs = bench::Seconds(bench::Clock::now() - start) * 1000;
    // The resize call is the first candidate for the longest turn, in CPU time, while resizeMs is
    // wall time for the same call.
    double longestMs = (bench::ThreadCpuS() - resizeCpu0) * 1000;
    double doneS = -1;
    while (true) {
        const double t = bench::Seconds(bench::Clock::now() - start);
        // The first moment without a pending re-flow is noted, but the loop goes on until 0.3 s
        // have passed, in case one starts late. Idle at 0.02 s, pending at 0.05 s and idle again
        // at 1.4 s resets doneS in between and reports 1.4.
        if (box.width() == 500 && !box.IsReflowPending()) {
            if (doneS < 0) {
                doneS = t;
            }
            if (t > 0.3) {
                break;
            }
        } else {
            doneS = -1;
        }
        // Reached while still pending, this leaves doneS at -1, which is reported as done = 0 with
        // the wall time up to here.
        if (t > limitS) {
            break;
        }
        const double c0 = bench::ThreadCpuS();
        // Blocks until there is an event. The wait uses no CPU, so it does not lengthen the turn,
        // which is measured in thread CPU time.
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longestMs = std::max(longestMs, (bench::ThreadCpuS() - c0) * 1000);
    }
    // Covers the loop to its end, so for a re-flow that finishes early it includes the turns up to
    // the 0.3 s minimum.
    const double cpu = bench::ProcessCpuS() - cpu0;
    probe.Stop();
    const std::vector<double> answers = probe.Take();
    Emit("done", doneS >= 0 ? 1 : 0);
    Emit("wall", doneS >= 0 ? doneS : bench::Seconds(bench::Clock::now() - start));
    Emit("cpu", cpu);
    Emit("turn", longestMs);
    Emit("resize", resizeMs);
    Emit("answermax", answers.empty() ? 0 : *std::max_element(answers.begin(), answers.end()));
    Emit("answerp99", bench::Percentile(answers, 99));
    // A box that defers laying out to its queries pays here.
    QElapsedTimer q;
    q.start();
    Emit("lines", box.GetLineCount());
    Emit("linesms", q.nsecsElapsed() / 1e6);
    return 0;
}

// GetText and GetLineCount on a fresh box of 80-character lines holding mib MiB; each asked
// twice, the first call right after the appends and then again.
int RunQueries(double mib) {
    CTextBox box;
    box.SetLinkDetection(true);
    box.resize(800, 400);
    box.show();
    QApplication::processEvents();
    std::mt19937 rng(1);
    int lineNo = 0;
    qint64 appended = 0;
    FillTo(box, false, static_cast<qint64>(mib * kMiB), appended, rng, lineNo);
    Emit("mib", appended / kMiB);
    // The pass name completes the keys, such as textfirst and linesagain, which main puts together
    // in the same way to look them up.
    for (const char* pass : {"first", "again"}) {
        QElapsedTimer q;
        q.start();
        // Only the size is kept: the string is freed at the end of this statement, so the time
        // includes giving the memory back.
        const qsizetype length = box.GetText().size();
        Emit((std::string("text") + pass).c_str(), q.nsecsElapsed() / 1e6);
        q.restart();
        Emit("count", box.GetLineCount());
        Emit((std::string("lines") + pass).c_str(), q.nsecsElapsed() / 1e6);
        // Written to standard error, which RunNamed sends to /dev/null, so it is seen only when
        // the child is run by hand.
        if (length != appended) {
            std::fprintf(stderr, "text length %lld differs from %lld appended\n",
                         static_cast<long long>(length), static_cast<long long>(appended));
        }
    }
    return 0;
}

using Named = std::map<std::string, double>;

// Runs `self --child args` and gathers its "F key value" lines.
Named RunNamed(const char* self, const QByteArray& args) {
    Named out;
    const QByteArray cmd = QByteArray(self) + " --child " + args + " 2>/dev/null";
    FILE* p = popen(cmd.constData(), "r");
    if (!p) {
        return out;
    }
    char line[512] = {};
    while (std::fgets(line, sizeof line, p)) {
        char key[128] = {};
        double value = 0;
        // Lines of another form are skipped. A key printed twice keeps its last value, as "count"
        // does in RunQueries.
        if (std::sscanf(line, "F %127s %lf", key, &value) == 2) {
            out[key] = value;
        }
    }
    pclose(p);
    return out;
}

// A missing key gives -1, which stays apart from a measured 0; Ratio and the checks on "done"
// build on that.
double Get(const Named& f, const std::string& key) {
    const auto it = f.find(key);
    return it == f.end() ? -1.0 : it->second;
}

// The figures of one RunReflow child by key, where an absent key reads as -1.
struct Reflow {
    Named f;
    double at(const char* key) const { return Get(f, key); }
    void Print(const char* what, int limitS) const {
        // An empty map means that the child could not be started or ended without printing a
        // figure.
        if (f.empty()) {
            std::printf("width change, %s: no figures (the child failed)\n", what);
            return;
        }
        const std::string pending =
            at("done") > 0
                ? ""
                : " (STILL PENDING after " + std::to_string(limitS) + " s; the CPU so far)";
        std::printf("width change 800 -> 500 px, %s, %.0f MiB (%.0f MB RSS): %.2f s CPU until "
                    "IsReflowPending() is false%s, %.1f s wall; longest event-loop turn %.1f ms "
                    "(the resize call %.1f ms); posted-event answer max %.1f ms, p99 %.1f ms; "
                    "then GetLineCount %.1f ms (%.0f lines)\n",
                    what, at("mib"), at("rss"), at("cpu"), pending.c_str(), at("wall"), at("turn"),
                    at("resize"), at("answermax"), at("answerp99"), at("linesms"), at("lines"));
    }
};

// How many times larger the figure is in b than in a. With 10 ms at 25 MiB and 21 ms at 50 MiB it
// gives 2.10, to be held against 2.00 for "mib". A missing or zero base gives 0 instead of a
// division by zero.
double Ratio(const Named& a, const Named& b, const std::string& key) {
    const double x = Get(a, key);
    const double y = Get(b, key);
    return x > 0 && y >= 0 ? y / x : 0;
}

} // namespace

// The engine's store and wrapping alone, on the UI thread's share of the work: chars/s of
// storing, chars/s of counting display lines at 800 px, resident bytes per character, and the
// resident store after spilling all but a window to the scratch file.
void EngineCore(double mib) {
    const qsizetype target = static_cast<qsizetype>(mib * kMiB);
    QFont font;
    font.setFamilies({"Lucida Console", "DejaVu Sans Mono", "WenQuanYi Micro Hei Mono"});
    font.setPointSizeF(9.5);
    CCharAdvances box(font);
    const CLineWrapper wrapper(box, 800 * 64);
    for (const bool hex : {false, true}) {
        CTextStore store;
        std::mt19937 rng(1);
        int lineNo = 0;
        // One piece is made and normalised ahead of the clock and then appended over and over, so
        // the store time holds neither the generator nor Normalise.
        const QString piece = CTextStore::Normalise(hex ? HexChunk(rng) : LineChunk(rng, lineNo));
        QElapsedTimer clock;
        clock.start();
        for (qsizetype n = 0; n < target; n += piece.size()) {
            store.Append(piece, 0);
        }
        const double storeS = clock.nsecsElapsed() / 1e9;
        clock.restart();
        qsizetype lines = 0;
        // The cap bounds the time spent here. The default 100 MiB of 80-character lines come to
        // about 1.3 million paragraphs, which is under it.
        for (qsizetype p = 0; p < store.ParagraphCount() && p < 2000000; ++p) {
            // A paragraph ends one short of the next start, leaving out its break; the last one
            // ends at the length of the store. An empty paragraph never enters the inner loop and
            // adds no line.
            const qsizetype a = store.ParagraphStart(p);
            const qsizetype b =
                p + 1 < store.ParagraphCount() ? store.ParagraphStart(p + 1) - 1 : store.Length();
            // A long paragraph is counted in slices of 65535 characters, the largest multiple of
            // three within 64 K, so a slice of hex text does not cut through a three-character
            // group.
            for (qsizetype at = a; at < b; at += 64 * 1024 - (64 * 1024) % 3) {
                lines += wrapper.LineCount(
                    store.Text(at, std::min(b, at + 64 * 1024 - (64 * 1024) % 3)));
            }
        }
        const double wrapS = clock.nsecsElapsed() / 1e9;
        // Read before the spill below, which is meant to shrink the resident size.
        const double perChar = static_cast<double>(store.ResidentBytes()) / store.Length();
        clock.restart();
        // Keeps the last 1 MiB of characters as the window and passes 16 MiB, 16777216 bytes, as
        // the limit. The call is timed as a whole, including its wait.
        store.SpillFarAndWait(store.Length() - 1024 * 1024, store.Length(), 16 << 20);
        const double spillS = clock.nsecsElapsed() / 1e9;
        // The rates divide characters by seconds and by a million, so the MB/s printed here are
        // millions of characters per second.
        std::printf(
            "engine core, %s, %.0f MiB: store %.0f MB/s, line count %.0f MB/s (%lld lines), "
            "%.2f B resident per char; spill to 16 MB: %.1f MB resident, %.0f MB on disk "
            "(%.2f s)%s\n",
            hex ? "hex" : "80-char lines", mib, store.Length() / storeS / 1e6,
            store.Length() / wrapS / 1e6, static_cast<long long>(lines), perChar,
            store.ResidentBytes() / 1e6, store.SpilledBytes() / 1e6, spillS,
            store.SpillStopped() ? " (spill stopped: disk or cap)" : "");
    }
}

int main(int argc, char** argv) {
    // The last argument 0 keeps a value already in the environment, so another platform can be
    // chosen from outside. It must be set before a QApplication is made, and the children inherit
    // it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!getenv("XDG_RUNTIME_DIR")) {
        setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    }
    // The child modes come before the option loop and return from main. The parent makes no
    // QApplication itself; it only starts children and prints.
    if (argc == 4 && std::strcmp(argv[1], "--run") == 0) {
        QApplication app(argc, argv);
        return RunChild(argv[2], std::atof(argv[3]));
    }
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        QApplication app(argc, argv);
        // The arguments after "reflow" are the kind, the MiB and the limit in seconds, which makes
        // argc 6.
        if (std::strcmp(argv[2], "reflow") == 0 && argc == 6) {
            return RunReflow(std::strcmp(argv[3], "hex") == 0, std::atof(argv[4]),
                             std::atoi(argv[5]));
        }
        if (std::strcmp(argv[2], "queries") == 0 && argc == 4) {
            return RunQueries(std::atof(argv[3]));
        }
        // Unknown or incomplete arguments print no figures, so the parent gets an empty map.
        return 1;
    }
    if (argc > 1 && std::strcmp(argv[1], "--engine") == 0) {
        QApplication app(argc, argv);
        EngineCore(argc > 2 ? std::atof(argv[2]) : 100);
        return 0;
    }
    bool quick = false;
    // -1 stands for "not given"; the default is chosen after the loop, once it is known whether
    // --quick was among the options, so their order does not matter.
    double reflowMiB = -1;
    double queryMiB = -1;
    int reflowLimitS = 900;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--quick") {
            quick = true;
        } else if (a.rfind("--reflow-mb=", 0) == 0) {
            // The offset is the length of the option with its equals sign: 12 here, 11 for
            // --query-mb= and 17 for --reflow-limit-s=.
            reflowMiB = std::atof(argv[i] + 12);
        } else if (a.rfind("--query-mb=", 0) == 0) {
            queryMiB = std::atof(argv[i] + 11);
        } else if (a.rfind("--reflow-limit-s=", 0) == 0) {
            reflowLimitS = std::atoi(argv[i] + 17);
        } else {
            // An unknown option is reported and otherwise ignored; the run goes on.
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
        }
    }
    const double targetMiB = quick ? 10 : 50;
    // A size of zero or below, or text that atof reads as 0, falls back to the default as well.
    reflowMiB = reflowMiB > 0 ? reflowMiB : quick ? 10 : 100;
    queryMiB = queryMiB > 0 ? queryMiB : quick ? 5 : 25;
    std::printf("3 KB appends (1024 bytes as \"%%02X \" or 80-char lines) from a worker thread, "
                "widget 800x400, offscreen\n\n");
    // The plain widget gets only 1 MiB, so its row covers the first three marks.
    const Figures plain = RunCase(argv[0], "plain", 1.0);
    const Figures hex = RunCase(argv[0], "hex", targetMiB);
    const Figures lines = RunCase(argv[0], "lines", targetMiB);

    std::printf("ms per append (0.25 MiB window ending at)  0.25 MiB   0.5 MiB     1 MiB\n");
    PrintRow("  QPlainTextEdit, one paragraph", plain, 0, 2);
    PrintRow("  CTextBox hex", hex, 0, 2);
    std::printf(
        "\nms per append at                          1 MiB     5 MiB    20 MiB    50 MiB\n");
    // With --quick the target is 10 MiB, so the columns for 20 and 50 MiB show a dash.
    PrintRow("  CTextBox hex, no line breaks", hex, 2, 5);
    PrintRow("  CTextBox 80-char lines", lines, 2, 5);
    std::printf("\nsustained chars/s: hex %.0f, lines %.0f; one-paragraph QPlainTextEdit %.0f "
                "(to %.2f MiB)\n",
                hex.rate, lines.rate, plain.rate, plain.reached);
    // The figures are in MiB; 1.048576 turns them into MB of a million bytes.
    std::printf("RSS per MiB of text: hex %.2f MB, lines %.2f MB; one-paragraph QPlainTextEdit "
                "%.2f MB\n",
                hex.rssPerMiB * 1.048576, lines.rssPerMiB * 1.048576, plain.rssPerMiB * 1.048576);
    std::printf("queries at %.0f MiB: GetText hex %.1f ms, lines %.1f ms; GetLineCount hex %.1f ms "
                "(%d lines), lines %.1f ms (%d lines)\n",
                targetMiB, hex.getTextMs, lines.getTextMs, hex.lineCountMs, hex.lines,
                lines.lineCountMs, lines.lines);
    std::printf("re-flow of the hex box after 800 -> 700 px: %.1f s in idle slices, longest "
                "event-loop turn %.1f ms\n\n",
                hex.reflowMs / 1000.0, hex.longestTurnMs);
    // Shows the first part before the long re-flow children start, even when the output goes to a
    // file or pipe and is buffered.
    std::fflush(stdout);

    const QByteArray size = QByteArray::number(reflowMiB) + " " + QByteArray::number(reflowLimitS);
    const Reflow textReflow{RunNamed(argv[0], "reflow lines " + size)};
    textReflow.Print("80-char lines", reflowLimitS);
    std::fflush(stdout);
    const Reflow hexReflow{RunNamed(argv[0], "reflow hex " + size)};
    hexReflow.Print("hex", reflowLimitS);
    const Named qa = RunNamed(argv[0], "queries " + QByteArray::number(queryMiB));
    // Twice the size in a box of its own, so a cost linear in the text shows as a ratio near 2.
    const Named qb = RunNamed(argv[0], "queries " + QByteArray::number(2 * queryMiB));
    for (const char* what : {"text", "lines"}) {
        const std::string first = std::string(what) + "first";
        const std::string again = std::string(what) + "again";
        std::printf("%s, 80-char lines, fresh boxes: %.0f MiB %.1f ms (again %.1f), %.0f MiB %.1f "
                    "ms (again %.1f), %.0f and %.0f lines; ratio %.2f (again %.2f), linear = "
                    "%.2f\n",
                    what[0] == 't' ? "GetText" : "GetLineCount", Get(qa, "mib"), Get(qa, first),
                    Get(qa, again), Get(qb, "mib"), Get(qb, first), Get(qb, again),
                    Get(qa, "count"), Get(qb, "count"), Ratio(qa, qb, first), Ratio(qa, qb, again),
                    Ratio(qa, qb, "mib"));
    }

    auto at = [](const Reflow& r, const char* key) { return r.at(key); };
    std::printf(
        "\nsummary                                    80-char lines         hex     target\n");
    std::printf("re-flow CPU until not pending, s (%3.0f MiB) %9.2f%s   %9.2f%s     <= 2\n",
                reflowMiB, at(textReflow, "cpu"), at(textReflow, "done") > 0 ? " " : "+",
                at(hexReflow, "cpu"), at(hexReflow, "done") > 0 ? " " : "+");
    // The turn is CPU time and the resize call wall time, so the larger of the two is held against
    // the target.
    std::printf("re-flow longest event-loop turn, ms      %11.1f   %11.1f      <= 50\n",
                std::max(at(textReflow, "turn"), at(textReflow, "resize")),
                std::max(at(hexReflow, "turn"), at(hexReflow, "resize")));
    std::printf("re-flow posted-event answer max, ms      %11.1f   %11.1f\n",
                at(textReflow, "answermax"), at(hexReflow, "answermax"));
    std::printf("GetLineCount after the re-flow, ms       %11.1f   %11.1f\n",
                at(textReflow, "linesms"), at(hexReflow, "linesms"));
    std::printf("GetText %.0f -> %.0f MiB, time ratio         %9.2f             -     ~%.2f "
                "(linear; first call)\n",
                Get(qa, "mib"), Get(qb, "mib"), Ratio(qa, qb, "textfirst"), Ratio(qa, qb, "mib"));
    // Times this short are mostly noise, so a ratio of them would say little; the line states the
    // expected growth only.
    if (Get(qb, "linesfirst") < 0.5) {
        std::printf("GetLineCount %.0f -> %.0f MiB                 under 0.5 ms, kept count  -  "
                    "   ~%.2f (linear)\n",
                    Get(qa, "mib"), Get(qb, "mib"), Ratio(qa, qb, "mib"));
    } else {
        std::printf("GetLineCount %.0f -> %.0f MiB, time ratio    %9.2f             -     ~%.2f "
                    "(linear; first call)\n",
                    Get(qa, "mib"), Get(qb, "mib"), Ratio(qa, qb, "linesfirst"),
                    Ratio(qa, qb, "mib"));
    }
    if (at(textReflow, "done") <= 0 || at(hexReflow, "done") <= 0) {
        std::printf("(+: still pending at the %d s limit)\n", reflowLimitS);
    }
    // The targets are printed for the reader and not enforced: a missed one does not change the
    // exit code.
    return 0;
}
