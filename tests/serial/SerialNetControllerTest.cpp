#include "persist/RemotePortList.h"
#include "res/Texts.h"
#include "support/DeviceTermios.h"
#include "support/DialogRig.h"
#include "support/NetServers.h"

#include <gtest/gtest.h>

// Network ports in the whole dialog: the list's dialog and store, the port list, open and
// close, line settings sent in place, the status line, a failed connection, a drop and the
// reconnect, against ser2net and socat on loopback.
namespace {

QString T(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Box text uses CR for its line breaks.
QString BoxLine(const char16_t* text) {
    return T(text).replace(u'\n', u'\r');
}

class RemotePorts : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStateAndStore();
        ASSERT_TRUE(rig.pair.IsRunning());
        rig.dlg = std::make_unique<CMainDlg>(rig.prompts);
        ASSERT_TRUE(rig.dlg->Create());
        rig.dlg->show();
    }
    void TearDown() override { rig.Shut(); }

    // Answers the list's dialog with these lines.
    void EditList(const QStringList& lines) {
        rig.prompts.linesAnswers.push_back({false, lines});
        rig.dlg->SendCommand(0, ids::kExtRemotePorts);
    }
    bool Select(const QString& address) {
        const int index = g_serialPort.FindPort(address);
        if (index < 0) {
            return false;
        }
        rig.dlg->Serial().OnSelectPort(ids::kPortSelectBase + index);
        return true;
    }
    QString Status() { return rig.dlg->Box(ids::IDC_STATUS).GetText(); }
    // The board says its line until the box shows it: ser2net may still flush the device
    // for a moment after it answered the settings, and what it flushes never reaches us.
    bool BoardSaysUntilShown(const QByteArray& line) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            if (!rig.pair.WriteFar(line)) {
                return false;
            }
            if (WaitUntil([&] { return rig.Recv().contains(QString::fromLatin1(line.trimmed())); },
                          500)) {
                return true;
            }
        }
        return false;
    }

    rig::CDialogRig rig;
};

} // namespace

TEST_F(RemotePorts, TheDialogKeepsTheListInTheStoreAndThePortList) {
    EditList({QStringLiteral("rfc2217://lab-pi:3001"), QStringLiteral("not an address"),
              QStringLiteral(" TCP://10.0.0.9:23 "), QStringLiteral("rfc2217://lab-pi:3001"),
              QStringLiteral("tcp-listen://:4000")});
    ASSERT_EQ(rig.prompts.asked.size(), 1u);
    EXPECT_EQ(rig.prompts.asked[0].lines.title, T(texts::kRemotePortsTitle));
    EXPECT_TRUE(rig.Recv().contains(T(texts::kRemotePortRefused).arg("not an address").chopped(1)));
    const QStringList stored = {QStringLiteral("rfc2217://lab-pi:3001"),
                                QStringLiteral("tcp://10.0.0.9:23"),
                                QStringLiteral("tcp-listen://:4000")};
    EXPECT_EQ(LoadRemotePorts(), stored) << "canonical, without repeats, in the user's order";
    const int at = g_serialPort.FindPort(stored[0]);
    ASSERT_GE(at, 0);
    EXPECT_EQ(g_serialPort.GetFriendlyName(at),
              QString::fromUtf16(u"网络串口 rfc2217://lab-pi:3001"));
    EXPECT_EQ(g_serialPort.FindPort(rig.pair.PortPath()), 0) << "local ports come first";

    // The dialog shows the stored list; a cancel changes nothing, an empty answer clears it.
    rig.prompts.linesAnswers.push_back({true, {}});
    rig.dlg->SendCommand(0, ids::kExtRemotePorts);
    EXPECT_EQ(rig.prompts.asked[1].lines.lines, stored);
    EXPECT_EQ(LoadRemotePorts(), stored);
    EditList({});
    EXPECT_TRUE(LoadRemotePorts().isEmpty());
    EXPECT_LT(g_serialPort.FindPort(stored[0]), 0);
}

TEST_F(RemotePorts, Rfc2217PortWorksLikeALocalOneAndReconnects) {
    CSer2Net server(rig.pair.PortTarget(), true);
    ASSERT_TRUE(server.IsRunning());
    EditList({server.Url()});
    ASSERT_TRUE(Select(server.Url()));
    rig.dlg->SendCommand(0, ids::kExtReconnect); // reconnect after replug: on
    ASSERT_TRUE(g_state.Extended.Reconnect);
    rig.Press(ids::IDC_OPEN);
    ASSERT_TRUE(g_state.PortOpen);

    // Received bytes reach the box. ser2net opens the device for the connection and drops
    // what the board sent before: the board speaks once the server answered the settings.
    ASSERT_TRUE(WaitUntil([&] { return g_serialPort.Net().ServerAnswer(1) > 0; }, 10000));
    EXPECT_TRUE(BoardSaysUntilShown("hello from the rack\n"));
    // Clearing the box purges the server's buffers (PURGE-DATA both, answered with + 100).
    rig.Press(ids::IDC_CLEAR);
    EXPECT_TRUE(WaitUntil([&] { return g_serialPort.Net().ServerAnswer(12) == 3; }, 10000));
    EXPECT_TRUE(WaitUntil([&] { return !Status().contains(T(texts::kRemoteConnecting)); }))
        << "the status line follows the connection";

    // A rate chosen while open goes to the server: the connection stays.
    const int rateRow = ids::kBaudFirst; // the table's first rate
    rig.dlg->Serial().OnPortSetting(rateRow);
    const std::uint32_t rate = g_state.GetBaudRate();
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto t = ReadLineTermios(rig.pair.PortTarget());
            return t && t->speed == rate;
        },
        10000))
        << "rate " << rate;
    EXPECT_TRUE(g_state.PortOpen);

    // A killed server is a hang-up: the removal lines, the port closed.
    server.Kill();
    EXPECT_TRUE(WaitUntil([&] { return !g_state.PortOpen; }, 10000));
    EXPECT_TRUE(rig.Recv().contains(PortRemovedLine(server.Url()).chopped(1)));

    // Restarted, it is reconnected with the same settings.
    ASSERT_TRUE(server.Restart());
    EXPECT_TRUE(WaitUntil(
        [&] {
            return rig.Recv().contains(T(texts::kRemoteReconnected).arg(server.Url()).chopped(1));
        },
        20000));
    EXPECT_TRUE(g_state.PortOpen);
    ASSERT_TRUE(WaitUntil([&] { return g_serialPort.Net().ServerAnswer(1) > 0; }, 10000));
    EXPECT_TRUE(BoardSaysUntilShown("after the restart\n"));
}

TEST_F(RemotePorts, AFailedConnectionIsOneLineAndTheStatusSaysWhatGoesOn) {
    const std::uint16_t closed = FreeLoopbackPort();
    const std::uint16_t listenPort = FreeLoopbackPort();
    const QString refused = QStringLiteral("tcp://127.0.0.1:%1").arg(closed);
    const QString listener = QStringLiteral("tcp-listen://:%1").arg(listenPort);
    EditList({refused, listener});

    ASSERT_TRUE(Select(refused));
    rig.dlg->Box(ids::IDC_RECV).SetText(QString());
    rig.Press(ids::IDC_OPEN);
    EXPECT_TRUE(WaitUntil([&] { return !g_state.PortOpen; }, 10000));
    EXPECT_EQ(rig.Recv(), BoxLine(texts::kConnectRefused)) << "one line, no removal lines";

    ASSERT_TRUE(Select(listener));
    rig.Press(ids::IDC_OPEN);
    ASSERT_TRUE(g_state.PortOpen);
    EXPECT_TRUE(Status().contains(
        T(texts::kRemoteListening).arg(QStringLiteral("127.0.0.1:%1").arg(listenPort))));
    QTemporaryDir dir;
    const QString far = dir.filePath(QStringLiteral("board"));
    CChild socat({QStringLiteral("socat"), QStringLiteral("TCP:127.0.0.1:%1").arg(listenPort),
                  QStringLiteral("PTY,link=%1,raw,echo=0").arg(far)});
    EXPECT_TRUE(WaitUntil([&] { return Status().contains(T(texts::kRemoteRawLine)); }, 10000))
        << "a raw stream: the line settings are the far side's business";
    rig.Press(ids::IDC_OPEN);
    EXPECT_FALSE(g_state.PortOpen);
}
