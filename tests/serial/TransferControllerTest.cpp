/*
 * Runs file transfers through the real dialog's menu commands, with an lrzsz program on the far
 * side of a pty pair. The fixture resets state and store, opens the port and starts the far
 * program; a test then queues the prompt answers, sends the command and polls the shared state
 * until the transfer is over. Afterwards it compares files and the text in the receive box, and
 * writes one more line from the far end to show that normal receiving has resumed.
 */
#include "serial/CTransferController.h"

#include "persist/CRegSettingsKey.h"
#include "res/Texts.h"
#include "serial/TransferPrograms.h"
#include "support/DialogRig.h"
#include "support/FarProgram.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The box holds its breaks as carriage returns, so a search for the text with its own line break
// would fail.
QString Line(const char16_t* text) {
    return QString::fromUtf16(text).chopped(1); // without its line break
}

class TransferDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The store has to be emptied before the dialog starts: a folder kept by an earlier test
        // would stop the first receive from asking for one. A failed ASSERT here skips the test
        // body, but TearDown still runs, and Shut accepts a dialog that was never created.
        ResetStateAndStore();
        ASSERT_TRUE(near.isValid() && far.isValid());
        ASSERT_TRUE(rig.Start());
        ASSERT_TRUE(rig.SelectAndOpen());
    }
    void TearDown() override { rig.Shut(); }

    // The first entry is the program and the rest are its arguments. It runs in the far folder, so
    // plain names such as log.bin are found there and received files land there.
    std::unique_ptr<CFarProgram> StartFar(const QStringList& command) {
        return std::make_unique<CFarProgram>(rig.pair.FarPath(), command.front(), command.mid(1),
                                             far.path(), far.filePath(".stderr"));
    }
    void Command(int id) { rig.dlg->SendCommand(0, id); }
    bool WaitForTransferEnd() {
        // Both conditions are needed: the transfer being over does not yet mean that the receive
        // thread has the line back.
        return WaitUntil([] { return g_state.TransferReady.load() && !g_state.RecvEnded; },
                         probe::Scaled(60000));
    }
    // The far end's line reaches the box once the receive thread runs again, exactly once.
    void ExpectTheLineGoesOn(const QString& before) {
        ASSERT_TRUE(rig.pair.WriteFar("after the transfer\n"));
        ASSERT_TRUE(
            WaitUntil([&] { return rig.Recv().contains(QStringLiteral("after the transfer")); },
                      probe::Scaled(10000)));
        const QString text = rig.Recv();
        EXPECT_EQ(text.count(QStringLiteral("after the transfer")), 1) << text.toStdString();
        // The earlier text must occur exactly once, so it was neither lost nor written again by
        // the hand-over.
        EXPECT_EQ(text.count(before), 1) << text.toStdString();
    }

    rig::CDialogRig rig;
    QTemporaryDir near;
    QTemporaryDir far;
};

} // namespace

TEST_F(TransferDialog, AZmodemSendFromTheMenuArrivesWholeAndTheLineGoesOn) {
    ASSERT_TRUE(rig.pair.WriteFar("before the transfer\n"));
    ASSERT_TRUE(
        WaitUntil([&] { return rig.Recv().contains(QStringLiteral("before the transfer")); }));
    const QByteArray data = RandomBytes(300 * 1000, 7);
    const QString source = near.filePath("fw.bin");
    ASSERT_TRUE(WriteFile(source, data));
    std::unique_ptr<CFarProgram> farEnd = StartFar({"rz", "-b"});
    ASSERT_TRUE(farEnd->Started());
    // The answer is queued before the command, because the command asks for the file.
    rig.prompts.fileAnswers = {source};
    Command(ids::kTransferSendZ);
    ASSERT_TRUE(WaitForTransferEnd());
    // Waiting for the far program to exit comes before reading its file, which may be incomplete
    // until then.
    ASSERT_TRUE(WaitUntil([&] { return farEnd->Exit().has_value(); }, probe::Scaled(30000)));
    EXPECT_EQ(farEnd->Exit(), std::optional(0));
    EXPECT_TRUE(ReadFile(far.filePath("fw.bin")) == data);
    const QString text = rig.Recv();
    EXPECT_TRUE(text.contains(QString::fromUtf16(texts::kTransferSending)
                                  .arg(QStringLiteral("ZMODEM"), source)
                                  .trimmed()))
        << text.toStdString();
    EXPECT_TRUE(text.contains(Line(texts::kTransferDone).arg(QStringLiteral("ZMODEM"))));
    EXPECT_EQ(g_state.SendProgressText.Get(),
              TransferProgressText(TransferProtocol::Zmodem, TransferDirection::Send, data.size(),
                                   data.size()));
    EXPECT_TRUE(rig.dlg->windowTitle().contains(g_state.SendProgressText.Get()));
    ExpectTheLineGoesOn(QStringLiteral("before the transfer"));
}

TEST_F(TransferDialog, AYmodemReceiveGoesToTheChosenFolderWhichIsKept) {
    const QByteArray data = RandomBytes(200 * 1000, 7);
    ASSERT_TRUE(WriteFile(far.filePath("log.bin"), data));
    ASSERT_TRUE(rig.pair.WriteFar("before the transfer\n"));
    ASSERT_TRUE(
        WaitUntil([&] { return rig.Recv().contains(QStringLiteral("before the transfer")); }));
    std::unique_ptr<CFarProgram> farEnd = StartFar({"sb", "-b", "log.bin"});
    ASSERT_TRUE(farEnd->Started());
    rig.prompts.fileAnswers = {near.path()}; // the folder, asked for on the first receive
    // The receive commands are numbered in protocol order from XMODEM, so + 1 is YMODEM, matching
    // sb at the far end.
    Command(ids::kTransferReceiveX + 1);
    ASSERT_TRUE(WaitForTransferEnd());
    EXPECT_TRUE(ReadFile(near.filePath("log.bin")) == data);
    const QString text = rig.Recv();
    EXPECT_TRUE(text.contains(
        Line(texts::kTransferGotFile).arg(QDir(near.path()).filePath("log.bin")).arg(data.size())))
        << text.toStdString();
    EXPECT_EQ(g_state.Extended.TransferFolder(), near.path());
    EXPECT_EQ(g_mainKey.ReadString(u"TransferFolder"), std::optional(near.path()));
    ExpectTheLineGoesOn(QStringLiteral("before the transfer"));

    // The next receive asks no more; a name already there is kept and the new file numbered.
    std::unique_ptr<CFarProgram> again = StartFar({"sb", "-b", "log.bin"});
    ASSERT_TRUE(again->Started());
    // The count of prompts so far; finding it unchanged after the second receive proves that the
    // kept folder was used without asking.
    const std::size_t asked = rig.prompts.asked.size();
    Command(ids::kTransferReceiveX + 1);
    ASSERT_TRUE(WaitForTransferEnd());
    EXPECT_EQ(rig.prompts.asked.size(), asked);
    EXPECT_TRUE(ReadFile(near.filePath("log.bin")) == data);
    EXPECT_TRUE(ReadFile(near.filePath("log.bin.0")) == data);
}

TEST_F(TransferDialog, ACancelFromTheMenuEndsItAndTheReceiveThreadResumes) {
    const QByteArray data = RandomBytes(16 * 1024 * 1024, 7);
    const QString source = near.filePath("big.bin");
    ASSERT_TRUE(WriteFile(source, data));
    ASSERT_TRUE(rig.pair.WriteFar("before the transfer\n"));
    ASSERT_TRUE(
        WaitUntil([&] { return rig.Recv().contains(QStringLiteral("before the transfer")); }));
    std::unique_ptr<CFarProgram> farEnd = StartFar({"rz", "-b"});
    ASSERT_TRUE(farEnd->Started());
    rig.prompts.fileAnswers = {source};
    Command(ids::kTransferSendZ);
    // Part of the file went over; the far end then holds the line still, so the transfer
    // is in the middle when the cancel comes, however fast the line is.
    ASSERT_TRUE(WaitUntil(
        [] {
            const QString p = g_state.SendProgressText.Get();
            // A count of zero is written as 0000 after the space, so this waits for the first
            // report with bytes sent.
            return p.startsWith(QStringLiteral("ZMODEM")) && !p.contains(QStringLiteral(" 0000/"));
        },
        probe::Scaled(30000)));
    farEnd->Signal(SIGSTOP);
    Command(ids::kTransferCancel);
    // A stopped process can neither read the cancel nor exit, so it has to be continued before the
    // waits below.
    farEnd->Signal(SIGCONT);
    ASSERT_TRUE(WaitForTransferEnd());
    EXPECT_TRUE(rig.Recv().contains(Line(texts::kTransferCancelled).arg(QStringLiteral("ZMODEM"))))
        << rig.Recv().right(300).toStdString();
    // The far side took the protocol's cancel: it ends, with a failure.
    ASSERT_TRUE(WaitUntil([&] { return farEnd->Exit().has_value(); }, probe::Scaled(30000)));
    // An empty optional would also differ from 0; the wait above makes sure that there is an exit
    // code to compare.
    EXPECT_NE(farEnd->Exit(), std::optional(0));
    EXPECT_LT(QFileInfo(far.filePath("big.bin")).size(), data.size());
    ExpectTheLineGoesOn(QStringLiteral("before the transfer"));
}

TEST_F(TransferDialog, WithoutLrzszItSaysSoAndTheLineStaysTheReceiveThreads) {
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", far.path().toLocal8Bit()); // an empty folder
    rig.prompts.fileAnswers = {near.path()};
    Command(ids::kTransferReceiveZ);
    // The outcome is only stored here. An ASSERT would return at once and leave the changed PATH
    // to the tests that follow in this process.
    const bool ended = WaitForTransferEnd();
    qputenv("PATH", oldPath);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(rig.Recv().contains(Line(texts::kTransferNotInstalled).arg(QStringLiteral("rz"))))
        << rig.Recv().toStdString();
    // Passing the message itself as the earlier text also checks that it was shown only once.
    ExpectTheLineGoesOn(Line(texts::kTransferNotInstalled).arg(QStringLiteral("rz")));
}

TEST_F(TransferDialog, BreakAndDtrPulseOnAPty) {
    // A pty takes a break and shows nothing of it at its far side; it has no modem lines.
    // What can be checked: the line said, and bytes on both sides of it unharmed.
    ASSERT_TRUE(rig.pair.WriteFar("one\n"));
    ASSERT_TRUE(WaitUntil([&] { return rig.Recv().contains(QStringLiteral("one")); }));
    Command(ids::kCmdSendBreak);
    // There is no wait here, so the command must have written its line by the time it returns.
    EXPECT_TRUE(rig.Recv().contains(Line(texts::kLineBreakSent)));
    Command(ids::kCmdPulseDtr);
    EXPECT_TRUE(rig.Recv().contains(Line(texts::kLineDtrNone)));
    ASSERT_TRUE(rig.pair.WriteFar("two\n"));
    ASSERT_TRUE(WaitUntil([&] { return rig.Recv().contains(QStringLiteral("two")); }));
    // Closed: said so, nothing else.
    rig.Press(ids::IDC_OPEN);
    // The button that opened the port also closes it.
    ASSERT_FALSE(g_state.PortOpen);
    Command(ids::kCmdSendBreak);
    EXPECT_TRUE(rig.Recv().endsWith(Line(texts::kLinePortClosed) + u'\r'))
        << rig.Recv().toStdString();
}
