// The far end goes away while the real dialog receives or sends, and comes back under the
// same name: what was shown is what was sent, the dead line is let go at once, nothing
// spins, nothing leaks.
#include "display/CDisplayController.h"
#include "persist/SettingsTable.h"
#include "send/CSendController.h"
#include "send/DelayModes.h"
#include "support/DialogRig.h"

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using namespace rig;

constexpr int kRate = 92 * 1024; // 921600 baud, 8N1, as bytes per second

struct UnplugCase {
    const char* name;
    int signal;
    bool numberMode;
    bool gbk;
    bool splitCharacter; // the last byte before the kill is a GBK lead byte
};

void PrintTo(const UnplugCase& c, std::ostream* os) {
    *os << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<UnplugCase>& info) {
    return info.param.name;
}

// After removal: no thread spins on the dead line and its descriptor is gone.
void ExpectQuietAndReleased(const QString& deadNode) {
    const std::string threadsBefore = probe::DescribeThreadCpu();
    const double cpu =
        probe::SettledCpuMs([](int ms) { WaitUntil([] { return false; }, ms); }, 600.0);
    ::testing::Test::RecordProperty("cpu_ms_2s_after_removal", static_cast<int>(cpu));
    EXPECT_LT(cpu, 600.0) << "process CPU over 2 s after the removal: " << cpu
                          << " ms; thread ticks before: " << threadsBefore
                          << " after: " << probe::DescribeThreadCpu();
    EXPECT_FALSE(probe::HoldsDescriptorTo(deadNode)) << "dead port descriptor kept";
}

class UnplugWhileReceiving : public ::testing::TestWithParam<UnplugCase> {};

TEST_P(UnplugWhileReceiving, ShowsAnExactPrefixAndLetsTheLineGo) {
    const UnplugCase& c = GetParam();
    CDialogRig rig;
    ASSERT_TRUE(rig.Start());
    // A first open and close makes whatever the toolkit creates lazily.
    ASSERT_TRUE(rig.SelectAndOpen());
    rig.Press(ids::IDC_OPEN);
    ASSERT_TRUE(WaitUntil([] { return g_state.RecvEnded.load(); }));
    const int threadsBefore = probe::Threads();
    const std::string threadNames = probe::DescribeThreads();
    rig.Press(ids::IDC_OPEN);
    ASSERT_TRUE(g_state.PortOpen);
    if (c.numberMode) {
        rig.dlg->Display().ToggleRecvView();
    }
    rig.dlg->Box(ids::IDC_RECV).SetText(QString());
    const QString deadNode = rig.pair.PortTarget();
    const int fd = rig.pair.FarFd();
    ASSERT_GE(fd, 0);

    QByteArray sent;
    if (c.splitCharacter) {
        // Whole lines, then the first byte of a character: the kill falls inside it.
        sent = NumberedLines(0, 200, true) + QByteArray("\xD6");
        ASSERT_TRUE(rig.pair.WriteFar(sent));
        const QString whole = Displayed(sent, c.numberMode);
        ASSERT_TRUE(WaitUntil([&] { return rig.Recv() == whole; }, probe::Scaled(5000)))
            << "lines before the split character never showed";
        ::kill(rig.pair.SocatPid(), c.signal);
    } else {
        CFarWriter writer(fd, kRate,
                          [&](int block) { return NumberedLines(block * 20, 20, c.gbk); });
        ASSERT_TRUE(WaitUntil([&] { return writer.SentSize() > 64 * 1024; }, probe::Scaled(10000)));
        ::kill(rig.pair.SocatPid(), c.signal);
        writer.Stop();
        sent = writer.Sent();
    }
    QElapsedTimer sinceKill;
    sinceKill.start();
    EXPECT_TRUE(WaitUntil([&] { return !g_state.PortOpen && rig.Recv().contains(rig.GoneLine()); },
                          probe::Scaled(1000)))
        << "removal not noticed within 1 s";
    const qint64 noticedMs = sinceKill.elapsed();
    rig.pair.Kill(c.signal); // reaps socat; the links go (TERM) or dangle (KILL)

    const QString shown = rig.ReceivedPart();
    const QString expected = Displayed(sent, c.numberMode);
    EXPECT_GT(shown.size(), 0);
    // A character the removal cut shows at the end as one invalid character.
    QString prefix = shown;
    if (!expected.startsWith(prefix) && prefix.endsWith(QChar(0xFFFD))) {
        prefix.chop(1);
    }
    EXPECT_TRUE(expected.startsWith(prefix))
        << "shown " << prefix.size() << " of " << expected.size()
        << " characters; first difference at " << [&] {
               qsizetype i = 0;
               while (i < prefix.size() && i < expected.size() && prefix[i] == expected[i]) {
                   ++i;
               }
               return i;
           }();
    if (c.splitCharacter) {
        EXPECT_EQ(shown, expected + QChar(0xFFFD))
            << "everything before the cut character arrived, and the cut one as invalid";
    }
    EXPECT_EQ(rig.Recv().count(rig.GoneLine()), 1);
    EXPECT_FALSE(g_serialPort.IsOpen());
    ExpectQuietAndReleased(deadNode);
    EXPECT_TRUE(WaitUntil([&] { return probe::Threads() <= threadsBefore; }, probe::Scaled(5000)))
        << probe::DescribeThreads() << " now, before: " << threadNames;
    RecordProperty("noticed_ms", static_cast<int>(noticedMs));

    // Back under the same name: noticed, and one press opens it.
    ASSERT_TRUE(rig.pair.Restart());
    EXPECT_TRUE(
        WaitUntil([&] { return rig.Recv().contains(rig.BackLine()); }, probe::Scaled(10000)));
    EXPECT_TRUE(WaitUntil([&] { return g_serialPort.FindPort(rig.pair.PortPath()) >= 0; },
                          probe::Scaled(10000)))
        << "replugged port not listed again";
    rig.Press(ids::IDC_OPEN);
    ASSERT_TRUE(g_state.PortOpen) << "socat running: " << rig.pair.IsRunning()
                                  << " listed: " << g_serialPort.FindPort(rig.pair.PortPath())
                                  << " status: "
                                  << rig.dlg->Box(ids::IDC_STATUS).GetText().toStdString()
                                  << " box tail: " << rig.Recv().right(200).toStdString();
    const qsizetype reopenedAt = rig.Recv().size();
    ASSERT_TRUE(rig.pair.WriteFar("again\n"));
    const QString again = Displayed("again\n", c.numberMode);
    // Lines of the port watch may still follow the reopen (under load a rescan can see the
    // replugged port leave and come back): what arrives must show, wherever it lands.
    EXPECT_TRUE(
        WaitUntil([&] { return rig.Recv().indexOf(again, reopenedAt) >= 0; }, probe::Scaled(10000)))
        << "box tail: " << rig.Recv().right(300).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, UnplugWhileReceiving,
                         ::testing::Values(UnplugCase{"TermText", SIGTERM, false, false, false},
                                           UnplugCase{"KillText", SIGKILL, false, false, false},
                                           UnplugCase{"TermNumbers", SIGTERM, true, false, false},
                                           UnplugCase{"KillNumbers", SIGKILL, true, false, false},
                                           UnplugCase{"TermGbkText", SIGTERM, false, true, false},
                                           UnplugCase{"KillGbkSplit", SIGKILL, false, true, true},
                                           UnplugCase{"TermGbkSplit", SIGTERM, false, true, true}),
                         CaseName);

enum class Sender { Text, Hex, File };

struct SendCase {
    const char* name;
    int signal;
    Sender sender;
};

void PrintTo(const SendCase& c, std::ostream* os) {
    *os << c.name;
}

class UnplugWhileSending : public ::testing::TestWithParam<SendCase> {};

// The far end reads until it has some of the send, then goes away: the sender ends at
// once (it does not iterate the rest of its content against a dead line), the far end
// got a prefix of the content, and the dialog is idle and closed.
TEST_P(UnplugWhileSending, SenderEndsAtOnce) {
    const SendCase& c = GetParam();
    CDialogRig rig;
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.SelectAndOpen());
    const QString deadNode = rig.pair.PortTarget();
    // A pause after every line makes each send last seconds however fast the machine is, so
    // the removal always falls inside it (without one a send is over in well under a second).
    g_state.Selected_DelayType = kDelayOnceLines;
    rig.dlg->Box(ids::IDC_DELAY).SetText(QStringLiteral("2"));

    QByteArray content;
    QTemporaryDir dir;
    switch (c.sender) {
    case Sender::Text: {
        content = NumberedLines(0, 40000, false); // about 1.4 MB
        rig.dlg->Box(ids::IDC_TEXT_INPUT).SetText(QString::fromLatin1(content));
        break;
    }
    case Sender::Hex: {
        // Some 3,900 display lines: the worker reads them one by one from the box first.
        QString hex;
        for (int i = 0; i < 50000; ++i) {
            content += static_cast<char>(i & 0xFF);
            hex += QString::asprintf("%02X ", i & 0xFF);
            if (i % 64 == 63) {
                hex += QLatin1Char('\n');
            }
        }
        rig.dlg->Box(ids::IDC_HEX_INPUT).SetText(hex);
        break;
    }
    case Sender::File: {
        content = NumberedLines(0, 80000, false);
        const QString path = dir.filePath(QStringLiteral("payload.bin"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        rig.prompts.fileAnswers.push_back(path);
        rig.dlg->Send().LoadFileCommand();
        ASSERT_TRUE(rig.dlg->Send().Loaded().loaded);
        break;
    }
    }
    const int fd = rig.pair.FarFd();
    ASSERT_GE(fd, 0);
    CFarReader reader(fd);
    switch (c.sender) {
    case Sender::Text:
        rig.Press(ids::IDC_SEND_TEXT);
        break;
    case Sender::Hex:
        rig.Press(ids::IDC_SEND_HEX);
        break;
    case Sender::File:
        rig.dlg->Send().SendFileCommand();
        break;
    }
    ASSERT_FALSE(g_state.AllSendersReady());
    ASSERT_TRUE(WaitUntil([&] { return reader.GotSize() >= 2048; }, probe::Scaled(20000)))
        << "the send never got going";
    ::kill(rig.pair.SocatPid(), c.signal);
    QElapsedTimer sinceKill;
    sinceKill.start();
    EXPECT_TRUE(WaitUntil([&] { return g_state.AllSendersReady(); }, probe::Scaled(1000)))
        << "sender still running 1 s after the removal";
    RecordProperty("sender_end_ms", static_cast<int>(sinceKill.elapsed()));
    reader.Stop();
    rig.pair.Kill(c.signal);
    EXPECT_TRUE(WaitUntil([&] { return !g_state.PortOpen.load(); }, probe::Scaled(1000)));

    const QByteArray got = reader.Got();
    EXPECT_LT(got.size(), content.size());
    EXPECT_TRUE(content.startsWith(got)) << "far end got " << got.size() << " bytes, not a prefix";
    ExpectQuietAndReleased(deadNode);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnplugWhileSending,
                         ::testing::Values(SendCase{"TermText", SIGTERM, Sender::Text},
                                           SendCase{"KillText", SIGKILL, Sender::Text},
                                           SendCase{"TermHex", SIGTERM, Sender::Hex},
                                           SendCase{"KillFile", SIGKILL, Sender::File}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
