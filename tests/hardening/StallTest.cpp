// Writes that cannot go out: a far end that never reads, and a far end that sent XOFF to a
// port opened with software flow control. The window keeps answering, every write gives up
// at its deadline, cancel and close work, and nothing goes out twice or late.
#include "support/DialogRig.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace rig;

enum class Stall { NeverReads, Xoff };
enum class Stop { Cancel, ClosePort, CloseWindow };

struct StallCase {
    const char* name;
    Stall stall;
    Stop stop;
};

constexpr char kXoff = 0x13;
constexpr char kXon = 0x11;

void PrintTo(const StallCase& c, std::ostream* os) {
    *os << c.name;
}

class StalledSend : public ::testing::TestWithParam<StallCase> {};

TEST_P(StalledSend, WindowAnswersAndTheSendEnds) {
    const StallCase& c = GetParam();
    CDialogRig rig;
    ASSERT_TRUE(rig.Start());
    if (c.stall == Stall::Xoff) {
        g_state.Selected_FlowControl = 2053; // "SW"
    }
    ASSERT_TRUE(rig.SelectAndOpen());
    const int fd = rig.pair.FarFd();
    ASSERT_GE(fd, 0);
    if (c.stall == Stall::Xoff) {
        // The line discipline handles input in order: the byte after the XOFF shows only
        // once the XOFF holds the output.
        ASSERT_TRUE(rig.pair.WriteFar(QByteArray(1, kXoff) + "p"));
        ASSERT_TRUE(WaitUntil([&] { return rig.Recv().contains(u'p'); }, probe::Scaled(5000)));
    }
    // Long lines: each chunk is one write, so progress stops while one write hangs.
    const QByteArray content = NumberedLines(0, 20000, false);
    rig.dlg->Box(ids::IDC_TEXT_INPUT).SetText(QString::fromLatin1(content));
    rig.Press(ids::IDC_SEND_TEXT);
    ASSERT_TRUE(g_state.TextSendBusy);

    // Stalled: the title progress stands still for a second.
    QString last;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QString now = g_state.SendProgressText.Get();
            if (now != last) {
                last = now;
                WaitUntil([] { return false; }, 1000);
                return false;
            }
            return true;
        },
        probe::Scaled(30000)))
        << "the send never stalled";

    // The worker hangs in a write; the window still answers a posted event at once.
    {
        probe::CUiLatencyProbe ui(20);
        WaitUntil([] { return false; }, 1500);
        ui.Stop();
        EXPECT_GT(ui.Samples(), 10u);
        EXPECT_LT(ui.MaxMs(), probe::Scaled(1000)) << "window did not answer while stalled";
    }
    EXPECT_TRUE(g_state.TextSendBusy) << "the send ended instead of stalling";

    QElapsedTimer sinceStop;
    sinceStop.start();
    switch (c.stop) {
    case Stop::Cancel:
        rig.Press(ids::IDC_SEND_TEXT);
        // Cancel waits at most for the one write in flight, which gives up after 5 s.
        EXPECT_TRUE(WaitUntil([] { return g_state.TextSendReady.load(); }, probe::Scaled(7000)));
        EXPECT_TRUE(g_state.PortOpen);
        break;
    case Stop::ClosePort:
        rig.dlg->OnOpenClose();
        EXPECT_FALSE(g_state.PortOpen);
        EXPECT_FALSE(g_serialPort.IsOpen());
        EXPECT_LT(sinceStop.elapsed(), probe::Scaled(1000)) << "close waited for the write";
        EXPECT_TRUE(WaitUntil([] { return g_state.TextSendReady.load(); }, probe::Scaled(1000)));
        break;
    case Stop::CloseWindow: {
        QTimer::singleShot(0, rig.dlg.get(), [&] { rig.dlg->close(); });
        EXPECT_EQ(QApplication::exec(), CMainDlg::kExitCodeClosed);
        EXPECT_TRUE(rig.dlg->WorkersIdle());
        EXPECT_LT(sinceStop.elapsed(), probe::Scaled(6000));
        break;
    }
    }
    EXPECT_TRUE(g_state.AllSendersReady());

    // What went out is a clean prefix, delivered once the far end reads (or after XON).
    if (c.stall == Stall::Xoff) {
        ASSERT_TRUE(rig.pair.WriteFar(QByteArray(1, kXon)));
    }
    const QByteArray got = rig.pair.ReadFar(500, probe::Scaled(20000));
    EXPECT_TRUE(content.startsWith(got)) << got.size() << " bytes, not a prefix of the send";
    if (c.stall == Stall::Xoff) {
        EXPECT_TRUE(got.isEmpty()) << "bytes held back by XOFF went out after the write gave up";
    } else {
        EXPECT_GT(got.size(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StalledSend,
    ::testing::Values(StallCase{"NeverReadsCancel", Stall::NeverReads, Stop::Cancel},
                      StallCase{"NeverReadsClosePort", Stall::NeverReads, Stop::ClosePort},
                      StallCase{"XoffCancel", Stall::Xoff, Stop::Cancel},
                      StallCase{"XoffClosePort", Stall::Xoff, Stop::ClosePort},
                      StallCase{"XoffCloseWindow", Stall::Xoff, Stop::CloseWindow}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
