// Soak: 92 KB/s (921600 baud) into the real main dialog, first as text, then in number
// mode, for a given time. Prints whether the receive box shows exactly what the far end
// sent, RSS growth per MB received and how fast the window answers a posted event.
//
//   soak_bench            60 s in all (30 s per mode)
//   soak_bench 600        10 minutes in all
#include "app/CMainDlg.h"
#include "app/PromptTexts.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "display/CDisplayController.h"
#include "serial/CSerialController.h"
#include "serial/CSerialPort.h"
#include "tests/support/FarEnd.h"
#include "tests/support/ProcessProbe.h"
#include "tests/support/PtyPair.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// 92 * 1024 is 94208 bytes a second; the banner divides by 1024 again to print 92.
constexpr int kRate = 92 * 1024;

// The settings file is found before main runs: run again with a private one.
int RunInPrivateConfig(char** argv) {
    // mkdtemp writes the unique name over the X's in place, so it needs the string's own buffer.
    std::string dir = (std::filesystem::temp_directory_path() / "nivra-soak-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        // The re-run starts in main again; this mark makes it go on to the bench instead of
        // forking once more.
        setenv("NIVRA_SOAK_CHILD", "1", 1);
        execv("/proc/self/exe", argv);
        // Reached when execv fails. _exit leaves out the exit handlers and stdio buffers inherited
        // from the parent.
        _exit(127);
    }
    int status = 0;
    // waitpid can return early with EINTR when a signal arrives, so it is asked again.
    while (child > 0 && waitpid(child, &status, 0) < 0) {
    }
    QDir(QString::fromStdString(dir)).removeRecursively();
    // A child killed by a signal is reported as a shell would: signal 11 gives 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Turns a nested event loop for ms, so timers, repaints and posted events go on; a sleep here
// would freeze the window under test.
void Pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// One mode: stream for seconds, then wait for the box to catch up and compare.
bool Phase(CMainDlg& dlg, PtyPair& pair, bool numberMode, int seconds) {
    // The call flips the view, so it is made only when the current mode is not the wanted one.
    if (g_state.RecvHexView.load() != numberMode) {
        dlg.Display().ToggleRecvView();
    }
    ITextBox& box = dlg.Box(ids::IDC_RECV);
    box.SetText(QString());
    Pump(200);
    const long rssBefore = probe::RssKiB();
    const double cpuBefore = probe::CpuMs();
    QElapsedTimer wall;
    wall.start();
    probe::CUiLatencyProbe ui(50);
    // Block n starts at n * 25 and is 25 long, so block 3 starts at 75 and the numbering runs on
    // across blocks.
    rig::CFarWriter writer(pair.FarFd(), kRate,
                           [](int block) { return rig::NumberedLines(block * 25, 25, true); });
    Pump(seconds * 1000);
    writer.Stop();
    const QByteArray sent = writer.Sent();
    const QString expected = rig::Displayed(sent, numberMode);
    QElapsedTimer drain;
    drain.start();
    QString shown;
    // Length alone ends the wait; the content is compared afterwards. After 60 s the phase goes on
    // with what is there, and a short text then counts as not exact.
    while (drain.elapsed() < 60000) {
        Pump(100);
        if (box.GetTextLength() >= expected.size()) {
            break;
        }
    }
    // Stopped before GetText, so fetching the whole text does not show up as a slow answer.
    ui.Stop();
    shown = box.GetText();
    const double phaseMs = static_cast<double>(wall.elapsed());
    const double cpuMs = probe::CpuMs() - cpuBefore;
    const long rssAfter = probe::RssKiB();
    const bool exact = shown == expected;
    const double mb = static_cast<double>(sent.size()) / (1024.0 * 1024.0);
    std::printf("%-7s %5d s  sent %9lld B  shown %9lld chars  byte-exact %-3s  "
                "RSS %6ld -> %6ld KiB (%.0f KiB per MB received)  CPU %.0f %%  "
                "UI answer avg %.2f ms max %.1f ms (%zu samples)\n",
                numberMode ? "numbers" : "text", seconds, static_cast<long long>(sent.size()),
                static_cast<long long>(shown.size()), exact ? "yes" : "NO", rssBefore, rssAfter,
                mb > 0 ? static_cast<double>(rssAfter - rssBefore) / mb : 0.0,
                100.0 * cpuMs / phaseMs, ui.AvgMs(), ui.MaxMs(), ui.Samples());
    if (!exact) {
        // If one text is the start of the other, i ends at the shorter length.
        qsizetype i = 0;
        while (i < shown.size() && i < expected.size() && shown[i] == expected[i]) {
            ++i;
        }
        std::printf("        first difference at character %lld of %lld\n",
                    static_cast<long long>(i), static_cast<long long>(expected.size()));
    }
    std::fflush(stdout);
    return exact;
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("NIVRA_SOAK_CHILD")) {
        return RunInPrivateConfig(argv);
    }
    // Text that is no number gives 0 and is raised to 2, so a phase lasts at least 1 s. An odd
    // total is rounded down: 61 gives 30 s per mode.
    const int total = argc > 1 ? std::max(2, std::atoi(argv[1])) : 60;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    VirtualPortDir ports;
    PtyPair pair(ports.Path(), QStringLiteral("soak"));
    if (!pair.IsRunning() || pair.FarFd() < 0) {
        std::fprintf(stderr, "socat pair did not start\n");
        return 1;
    }
    g_serialPort.Enumerate();
    CPrompts prompts(MainPromptTexts());
    CMainDlg dlg(prompts);
    if (!dlg.Create()) {
        return 1;
    }
    dlg.show();
    const int index = g_serialPort.FindPort(pair.PortPath());
    dlg.Serial().OnSelectPort(ids::kPortSelectBase + index);
    dlg.OnOpenClose();
    if (!g_state.PortOpen) {
        std::fprintf(stderr, "port did not open\n");
        return 1;
    }
    std::printf("soak: %d KB/s into the receive box, %d s per mode\n", kRate / 1024, total / 2);
    const bool text = Phase(dlg, pair, false, total / 2);
    const bool numbers = Phase(dlg, pair, true, total / 2);
    // The workers are told to stop and waited for before the port they use is closed.
    dlg.Serial().StopWorkers();
    dlg.WaitForWorkers(10000);
    g_serialPort.Close();
    g_state.PortOpen = false;
    // 0 means both modes matched, 2 that a text differed; 1 is left for a failed setup.
    return text && numbers ? 0 : 2;
}
