// The main dialog end to end: real widgets (offscreen), a real socat pty pair as the port,
// the real settings file of this test process.
#include "app/CMainDlg.h"
#include "app/CommandLine.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "display/CDisplayController.h"
#include "persist/CRegSettingsKey.h"
#include "persist/SettingsTable.h"
#include "platform/ui/CTextBox.h"
#include "res/Texts.h"
#include "serial/CSerialController.h"
#include "serial/CSerialPort.h"
#include "support/DialogRig.h"
#include "support/FakeInputState.h"
#include "support/LockHolder.h"
#include "support/ProcessProbe.h"
#include "support/PtyPair.h"
#include "support/ScriptedPrompts.h"
#include "support/WaitUntil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Reads the box anew on each call, so a WaitUntil condition that calls it sees what has arrived
// since the last poll.
QString Text(CMainDlg& dlg, int id) {
    return dlg.Box(id).GetText();
}

// An item that is missing or is no button gives an empty string, so a wrong id fails the
// comparison in the test instead of dereferencing null.
QString Caption(CMainDlg& dlg, int id) {
    auto* button = qobject_cast<QAbstractButton*>(dlg.Item(id));
    return button ? button->text() : QString();
}

// Starts each test with a fresh state, store and rig. The rig owns the port directory, the pty
// pair, the scripted prompts and the dialog; the reference members below are only short names for
// its parts.
class MainDlgTest : public ::testing::Test {
protected:
    // The state and the store are reset before the rig starts, so that the dialog comes up with
    // the defaults and not with what an earlier test stored.
    void SetUp() override {
        ResetStateAndStore();
        ASSERT_TRUE(m_rig.Start());
    }
    void TearDown() override { m_rig.Shut(); }

    // Chooses the rig's port by its menu id, the base plus its index in the port list, and opens
    // it. OnOpenClose is a toggle, so call this only while the port is closed. A failed ASSERT
    // leaves this helper but not the test that called it.
    void SelectAndOpen() {
        const int index = g_serialPort.FindPort(m_pair.PortPath());
        ASSERT_GE(index, 0);
        m_dlg->Serial().OnSelectPort(ids::kPortSelectBase + index);
        m_dlg->OnOpenClose();
        ASSERT_TRUE(g_state.PortOpen);
    }

    // Must stay ahead of the references below: members are initialised in the order of their
    // declaration, and each reference binds to a part of this object. m_dlg refers to the rig's
    // pointer itself, not to the dialog it points to.
    rig::CDialogRig m_rig;
    VirtualPortDir& m_ports = m_rig.ports;
    PtyPair& m_pair = m_rig.pair;
    ScriptedPrompts& m_prompts = m_rig.prompts;
    std::unique_ptr<CMainDlg>& m_dlg = m_rig.dlg;
};

TEST_F(MainDlgTest, FirstStartShowsTheDefaultsAndHowToChooseAPort) {
    EXPECT_EQ(m_dlg->windowTitle(), QStringLiteral("Nivra (COM100) (LX)   "));
    const QString status = Text(*m_dlg, ids::IDC_STATUS);
    // The star is hollow while the port is closed and filled while it is open. The brackets hold 0
    // while no port is chosen, then the number of ports present, here the rig's one.
    EXPECT_TRUE(status.startsWith(QString::fromUtf16(u"☆[0/1]") +
                                  QString::fromUtf16(texts::kNoPortChosen) + QStringLiteral(" \r")))
        << status.toStdString();
    // COM100 stands in the title as the default name, but the status must not present it as a
    // chosen port.
    EXPECT_FALSE(status.contains(QStringLiteral("COM100")));
    EXPECT_TRUE(
        status.contains(QString::fromUtf16(u"◇波特率: 115200  ◇数据位: 8 ◇停止位: 1 ◇校验: None")))
        << status.toStdString();
    const QString recv = Text(*m_dlg, ids::IDC_RECV);
    EXPECT_TRUE(recv.contains(QStringLiteral("1.") + QString::fromUtf16(u"虚拟串口 (") +
                              m_pair.PortPath() + QStringLiteral(") \r")))
        << recv.toStdString();
    EXPECT_EQ(Caption(*m_dlg, ids::IDC_OPEN), QString::fromUtf16(u"开"));
    EXPECT_EQ(Caption(*m_dlg, ids::IDC_VIEW_MODE), QString::fromUtf16(u"文"));
    EXPECT_EQ(Text(*m_dlg, ids::IDC_DELAY), QStringLiteral("0"));
    // Opening with no port chosen opens nothing and says so, once per attempt.
    const QString noPort = QString::fromUtf16(texts::kOpenFailedNoPort).chopped(1);
    // The text was shortened by its last character above, so the count looks for the message
    // without its end.
    m_dlg->OnOpenClose();
    EXPECT_FALSE(g_state.PortOpen);
    EXPECT_EQ(Text(*m_dlg, ids::IDC_RECV).count(noPort), 1);
    // Alt+X in the receive box takes the same path as OnOpenClose, so this second attempt adds a
    // second line and the count goes from 1 to 2.
    QTest::keyClick(m_dlg->Item(ids::IDC_RECV), Qt::Key_X, Qt::AltModifier);
    EXPECT_FALSE(g_state.PortOpen);
    EXPECT_EQ(Text(*m_dlg, ids::IDC_RECV).count(noPort), 2);
}

// A chosen port that is not present (unplugged, or named by --open) is said so on an open.
TEST_F(MainDlgTest, OpeningAPortThatIsNotPresentSaysSo) {
    CommandLineRequest request;
    request.port = m_ports.Path() + QStringLiteral("/unplugged");
    request.open = true;
    // One call both chooses the port and tries to open it. The path lies in the watched folder but
    // nothing was created there.
    m_dlg->Serial().ApplyCommandLine(request);
    EXPECT_FALSE(g_state.PortOpen);
    const QString recv = Text(*m_dlg, ids::IDC_RECV);
    EXPECT_TRUE(recv.contains(QString::fromUtf16(texts::kOpenFailedNotPresent)
                                  .arg(m_ports.Path() + QStringLiteral("/unplugged"))
                                  .chopped(1)))
        << recv.toStdString();
    // The missing port stays the chosen one: the status names its path instead of saying that no
    // port is chosen.
    EXPECT_TRUE(Text(*m_dlg, ids::IDC_STATUS)
                    .contains(QString::fromUtf16(texts::kPortVanished)
                                  .arg(m_ports.Path() + QStringLiteral("/unplugged"))));
}

TEST_F(MainDlgTest, OpensTheSelectedPortAndShowsGbkTextAndHex) {
    SelectAndOpen();
    EXPECT_TRUE(Text(*m_dlg, ids::IDC_STATUS).startsWith(QString::fromUtf16(u"★[1/1]")));
    EXPECT_EQ(Caption(*m_dlg, ids::IDC_OPEN), QString::fromUtf16(u"关"));
    // The open may have written lines of its own; emptying the box lets the comparisons below be
    // exact.
    m_dlg->Box(ids::IDC_RECV).SetText(QString());

    // "你好" in GBK, then CR LF: the CR shows as a space, the LF breaks the line.
    ASSERT_TRUE(m_pair.WriteFar(QByteArray("\xC4\xE3\xBA\xC3OK\r\n", 8)));
    const QString expected = QString::fromUtf16(u"你好OK \r");
    // On a failure the text is printed as hex bytes, because a CR or a space in the wrong place
    // could not be told apart in plain output.
    EXPECT_TRUE(WaitUntil([&] { return Text(*m_dlg, ids::IDC_RECV) == expected; }))
        << Text(*m_dlg, ids::IDC_RECV).toUtf8().toHex(' ').toStdString();

    // The switch applies to what arrives from now on. The text already shown stays as it is, so
    // the hex is expected right behind it.
    m_dlg->Display().ToggleRecvView();
    EXPECT_EQ(Caption(*m_dlg, ids::IDC_VIEW_MODE), QString::fromUtf16(u"数"));
    // The length is given because the first byte is zero: taken as a C string the array would be
    // empty. In this view 0D is shown as a number and breaks no line.
    ASSERT_TRUE(m_pair.WriteFar(QByteArray("\x00\x0D\x41", 3)));
    EXPECT_TRUE(WaitUntil([&] {
        return Text(*m_dlg, ids::IDC_RECV) == expected + QStringLiteral("00 0D 41 ");
    })) << Text(*m_dlg, ids::IDC_RECV).toStdString();

    m_dlg->OnOpenClose();
    EXPECT_FALSE(g_state.PortOpen);
    // Closing keeps the choice: the star turns hollow but the first number stays 1.
    EXPECT_TRUE(Text(*m_dlg, ids::IDC_STATUS).startsWith(QString::fromUtf16(u"☆[1/1]")));
}

TEST_F(MainDlgTest, SettingChangeReopensAndIsStoredAtOnce) {
    SelectAndOpen();
    // With the port open, the change closes and reopens it within this call, so PortOpen can be
    // checked without waiting.
    m_dlg->Serial().OnPortSetting(2007); // 9600
    EXPECT_TRUE(g_state.PortOpen);
    EXPECT_TRUE(Text(*m_dlg, ids::IDC_STATUS).contains(QString::fromUtf16(u"◇波特率: 9600 ")));
    // The receive thread was restarted: data still arrives.
    m_dlg->Box(ids::IDC_RECV).SetText(QString());
    ASSERT_TRUE(m_pair.WriteFar("after"));
    EXPECT_TRUE(WaitUntil([&] { return Text(*m_dlg, ids::IDC_RECV) == QStringLiteral("after"); }))
        << Text(*m_dlg, ids::IDC_RECV).toUtf8().toHex(' ').toStdString();

    // Reads the store into a separate state while the dialog is still running. That proves the
    // setting was written when it changed and not only when the dialog closes.
    AppState reloaded;
    QString path;
    QString title;
    LoadSettings(reloaded, path, title, {});
    EXPECT_EQ(reloaded.Selected_BaudRate, 2007);
    EXPECT_EQ(reloaded.SelectedPortFileName, m_pair.PortPath());

    // A closed port stays closed when a setting changes.
    m_dlg->OnOpenClose();
    m_dlg->Serial().OnPortSetting(2041);
    EXPECT_FALSE(g_state.PortOpen);
}

TEST_F(MainDlgTest, UnpluggedPortIsClosedAndAnnouncedAndReopensAfterReplug) {
    SelectAndOpen();
    // Ending the socat process takes the port away while the dialog has it open, as pulling out an
    // adapter does.
    m_pair.Kill(SIGTERM);
    const QString gone =
        QStringLiteral(">>>[") + m_pair.PortPath() + QString::fromUtf16(u"]消失<<<");
    EXPECT_TRUE(WaitUntil([&] { return !g_state.PortOpen; }, probe::Scaled(10000)));
    EXPECT_TRUE(WaitUntil([&] { return Text(*m_dlg, ids::IDC_RECV).contains(gone); },
                          probe::Scaled(10000)));
    EXPECT_FALSE(g_serialPort.IsOpen());
    // The chosen port is gone and no other is left, so both numbers fall to 0.
    EXPECT_TRUE(Text(*m_dlg, ids::IDC_STATUS).startsWith(QString::fromUtf16(u"☆[0/0]")));
    // Announced once, not again by the directory watch: a port arriving after the removal is
    // reported by the watch only once it has taken the removal in. (It stays to the end, so
    // its own removal comes after the test.)
    PtyPair marker(m_ports.Path(), QStringLiteral("marker"));
    ASSERT_TRUE(marker.IsRunning());
    const QString markerBack =
        QString::fromUtf16(u">>>发现[") + marker.PortPath() + QStringLiteral("]<<<");
    EXPECT_TRUE(WaitUntil([&] { return Text(*m_dlg, ids::IDC_RECV).contains(markerBack); },
                          probe::Scaled(10000)));
    // The count means something only after the wait for the marker; before it, a second
    // announcement could still be on its way.
    EXPECT_EQ(Text(*m_dlg, ids::IDC_RECV).count(gone), 1);

    ASSERT_TRUE(m_pair.Restart());
    const QString back =
        QString::fromUtf16(u">>>发现[") + m_pair.PortPath() + QStringLiteral("]<<<");
    EXPECT_TRUE(WaitUntil([&] { return Text(*m_dlg, ids::IDC_RECV).contains(back); },
                          probe::Scaled(10000)));
    // A returned port is announced but stays closed. Had it been reopened by itself, this toggle
    // would close it and the next check would fail.
    m_dlg->OnOpenClose();
    EXPECT_TRUE(g_state.PortOpen);
    ASSERT_TRUE(m_pair.WriteFar("again"));
    EXPECT_TRUE(WaitUntil([&] { return Text(*m_dlg, ids::IDC_RECV).endsWith("again"); }));
}

TEST_F(MainDlgTest, AnotherPortComingAndGoingStopsTheSendAndReopensTheOpenPort) {
    SelectAndOpen();
    m_dlg->Box(ids::IDC_TEXT_INPUT).SetText(QStringLiteral("abc"));
    // The repeat mode and the delay are set before the send starts, so the send is still running
    // when the other port appears.
    m_dlg->SendCommand(0, ids::kDelayModeFirst + 1); // repeat the whole box
    m_dlg->Box(ids::IDC_DELAY).SetText(QStringLiteral("200"));
    m_dlg->SendCommand(0, ids::IDC_SEND_TEXT);
    ASSERT_TRUE(g_state.TextSendBusy);
    m_dlg->Box(ids::IDC_RECV).SetText(QString());

    auto other = std::make_unique<PtyPair>(m_ports.Path(), QStringLiteral("adapter"));
    ASSERT_TRUE(other->IsRunning());
    // An arrival prints two lines: the announcement with the path, then the description of the
    // port.
    const QString arrived = QString::fromUtf16(u">>>发现[") + other->PortPath() +
                            QString::fromUtf16(u"]<<<\r虚拟串口 (") + other->PortPath() +
                            QStringLiteral(")\r");
    EXPECT_TRUE(
        WaitUntil([&] { return Text(*m_dlg, ids::IDC_RECV) == arrived; }, probe::Scaled(10000)))
        << Text(*m_dlg, ids::IDC_RECV).toStdString();
    EXPECT_FALSE(g_state.TextSendBusy);
    // The busy flag falls at once, but the send is ready for another start only a little later, so
    // this flag is polled.
    EXPECT_TRUE(WaitUntil([] { return g_state.TextSendReady.load(); }));
    EXPECT_TRUE(g_state.PortOpen);
    EXPECT_EQ(m_dlg->Serial().PortCount(), 2);
    EXPECT_TRUE(Text(*m_dlg, ids::IDC_STATUS).startsWith(QString::fromUtf16(u"★[2/2]")))
        << Text(*m_dlg, ids::IDC_STATUS).toStdString();
    // The receive thread was started again on the reopened port.
    m_dlg->Box(ids::IDC_RECV).SetText(QString());
    ASSERT_TRUE(m_pair.WriteFar("still here"));
    EXPECT_TRUE(WaitUntil([&] {
        return Text(*m_dlg, ids::IDC_RECV) == QStringLiteral("still here");
    })) << Text(*m_dlg, ids::IDC_RECV).toStdString();

    // The path is copied first, because the next line destroys the pair it comes from.
    const QString path = other->PortPath();
    other.reset();
    const QString gone = QStringLiteral(">>>[") + path +
                         QString::fromUtf16(u"]消失<<<\r虚拟串口 (") + path + QStringLiteral(")\r");
    // Only the end is compared, since "still here" stands in front of the announcement.
    EXPECT_TRUE(
        WaitUntil([&] { return Text(*m_dlg, ids::IDC_RECV).endsWith(gone); }, probe::Scaled(10000)))
        << Text(*m_dlg, ids::IDC_RECV).toStdString();
    EXPECT_TRUE(g_state.PortOpen);
    EXPECT_EQ(m_dlg->Serial().PortCount(), 1);
}

TEST_F(MainDlgTest, StatusStripKeepsItsTwoLinesWithALongPortName) {
    PtyPair longName(m_ports.Path(), QString(120, QLatin1Char('x')));
    ASSERT_TRUE(longName.IsRunning());
    // The port list learns of a new port through the event loop, so the test waits until FindPort
    // no longer gives a negative index. Choosing earlier would build a wrong menu id.
    ASSERT_TRUE(WaitUntil([&] { return g_serialPort.FindPort(longName.PortPath()) >= 0; }, 5000));
    m_dlg->Serial().OnSelectPort(ids::kPortSelectBase + g_serialPort.FindPort(longName.PortPath()));
    ITextBox& status = m_dlg->Box(ids::IDC_STATUS);
    const QString text = status.GetText();
    ASSERT_TRUE(text.contains(longName.PortPath())) << text.toStdString();
    // Cut at the edge, not wrapped: the settings line stays in view.
    EXPECT_EQ(status.GetLineCount(), 2);
    // The tool tip holds the full text that the strip cuts off, with line feeds in place of the
    // box's CRs. QString(text) makes a copy because replace changes the string it is called on.
    EXPECT_EQ(m_dlg->Item(ids::IDC_STATUS)->toolTip(), QString(text).replace(u'\r', u'\n'));
}

TEST_F(MainDlgTest, PortsRemovedTogetherEachKeepTheirDescription) {
    std::vector<std::unique_ptr<PtyPair>> others;
    for (const char* name : {"a1", "a2", "a3"}) {
        others.push_back(std::make_unique<PtyPair>(m_ports.Path(), QString::fromLatin1(name)));
        ASSERT_TRUE(others.back()->IsRunning());
    }
    // Four ports are the rig's own and the three made here. All must be known before they go,
    // since the description printed on removal can no longer be looked up from a port that has
    // vanished.
    ASSERT_TRUE(WaitUntil([&] { return m_dlg->Serial().PortCount() == 4; }, 5000));
    m_dlg->Box(ids::IDC_RECV).SetText(QString());
    // Gone before the event loop runs again, so the watcher sees them in one batch.
    QString expected;
    // The expected text grows in the order of removal, and the comparison below is exact, so a
    // missing, repeated or reordered announcement fails the test.
    for (auto& other : others) {
        const QString path = other->PortPath();
        expected += QStringLiteral(">>>[") + path + QString::fromUtf16(u"]消失<<<\r虚拟串口 (") +
                    path + QStringLiteral(")\r");
        other.reset();
    }
    EXPECT_TRUE(WaitUntil([&] { return Text(*m_dlg, ids::IDC_RECV) == expected; }, 5000))
        << Text(*m_dlg, ids::IDC_RECV).toStdString();
    EXPECT_EQ(m_dlg->Serial().PortCount(), 1);
}

TEST_F(MainDlgTest, FailedOpenSaysWhyOncePerAttempt) {
    const int index = g_serialPort.FindPort(m_pair.PortPath());
    ASSERT_GE(index, 0);
    m_dlg->Serial().OnSelectPort(ids::kPortSelectBase + index);
    // The custom rate 0, chosen while the port is open: the reopen fails and says so.
    m_dlg->OnOpenClose();
    ASSERT_TRUE(g_state.PortOpen);
    m_dlg->Box(ids::IDC_RECV).SetText(QString());
    // The custom rate is still 0 after the reset in SetUp, and no modifier is held that would ask
    // for another one.
    m_dlg->Serial().OnPortSetting(ids::kBaudCustom);
    EXPECT_FALSE(g_state.PortOpen);
    // The message text ends its line with a line feed, while the box gives line ends back as CR.
    const QString rateZero = QString::fromUtf16(texts::kUnsupportedRateZero).replace(u'\n', u'\r');
    EXPECT_EQ(Text(*m_dlg, ids::IDC_RECV), rateZero);
    // Each further attempt prints its own line; no prompt is ever shown.
    m_dlg->OnOpenClose();
    m_dlg->OnOpenClose();
    // Three lines: one from the reopen that the setting change caused, two from the attempts
    // above.
    EXPECT_EQ(Text(*m_dlg, ids::IDC_RECV), rateZero + rateZero + rateZero);
    EXPECT_TRUE(m_prompts.asked.empty());

    // 1.5 stop bits with 8 data bits.
    m_dlg->Serial().OnPortSetting(ids::kBaudFirst + 10);
    // The port is closed by now, so these settings are only stored; the refusal comes with the
    // next open.
    m_dlg->Serial().OnPortSetting(ids::kStopBitsFirst + 1);
    m_dlg->Box(ids::IDC_RECV).SetText(QString());
    m_dlg->OnOpenClose();
    EXPECT_FALSE(g_state.PortOpen);
    EXPECT_EQ(Text(*m_dlg, ids::IDC_RECV),
              QString::fromUtf16(u"不支持的设置: 8 位数据位不能用 1.5 位停止位\r"));
    // Back to the first stop bits entry, which goes with 8 data bits, so the same port opens
    // again.
    m_dlg->Serial().OnPortSetting(ids::kStopBitsFirst);
    m_dlg->OnOpenClose();
    EXPECT_TRUE(g_state.PortOpen);
}

// The custom-rate prompt: the middle button held while the item is chosen, or on a touchpad
// Ctrl or Shift.
TEST_F(MainDlgTest, CustomRatePromptWithMiddleButtonCtrlOrShift) {
    struct Case {
        const char* name;
        bool middle, ctrl, shift;
        bool prompted;
    };
    const Case cases[] = {
        {"middle", true, false, false, true},
        {"ctrl", false, true, false, true},
        {"shift", false, false, true, true},
        {"nothing held", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts.asked.clear();
        // Assigned and not appended: the answer that the last case leaves unused must not pile up
        // for a later prompt.
        m_prompts.messageAnswers = {PromptResult::Yes};
        g_state.UserDefineBaudrate = 0;
        m_dlg->Box(ids::IDC_TEXT_INPUT).SetText(QStringLiteral("250000"));
        m_dlg->Box(ids::IDC_TEXT_INPUT).SetSel(0, -1);
        // These two fields stand for a menu opened over the text box with a selection in it. The
        // offered rate is that selected text, 250000.
        g_state.ContextCtrlId = ids::IDC_TEXT_INPUT;
        g_state.ContextSelEmpty = false;
        FakeInputState input;
        input.middle = c.middle;
        input.ctrl = c.ctrl;
        input.shift = c.shift;
        // Declared after input, so it is destroyed first and the fake is still alive when the
        // scope ends with each case.
        ScopedInputState scope(input);
        m_dlg->Serial().OnPortSetting(ids::kBaudCustom);
        EXPECT_EQ(m_prompts.asked.size(), c.prompted ? 1u : 0u);
        EXPECT_EQ(g_state.UserDefineBaudrate, c.prompted ? 250000 : 0);
        // The custom entry is chosen in every case; the held button or key decides only whether
        // its rate is asked for.
        EXPECT_EQ(g_state.Selected_BaudRate, ids::kBaudCustom);
    }
}

TEST_F(MainDlgTest, PortHeldByAnotherProcessStaysClosed) {
    const int index = g_serialPort.FindPort(m_pair.PortPath());
    ASSERT_GE(index, 0);
    m_dlg->Serial().OnSelectPort(ids::kPortSelectBase + index);
    // Another process takes the lock on the port, and Locked() must be true before the open is
    // tried, or the open could win.
    CLockHolder holder(m_pair.PortPath());
    ASSERT_TRUE(holder.Locked());
    m_dlg->Box(ids::IDC_RECV).SetText(QString());
    m_dlg->OnOpenClose();
    EXPECT_FALSE(g_state.PortOpen);
    // The line names the holder (this test program's child), once the lookup that runs off
    // the UI thread has found it.
    EXPECT_TRUE(WaitUntil([&] {
        return Text(*m_dlg, ids::IDC_RECV)
            .endsWith(QStringLiteral(", PID %1)\r").arg(holder.Pid()));
    })) << Text(*m_dlg, ids::IDC_RECV).toStdString();
    EXPECT_TRUE(Text(*m_dlg, ids::IDC_STATUS).startsWith(QString::fromUtf16(u"☆")));
    // The choice of the port survived the refusal, so after the release one more OnOpenClose is
    // enough.
    holder.Release();
    m_dlg->OnOpenClose();
    EXPECT_TRUE(g_state.PortOpen);
}

TEST_F(MainDlgTest, ActivityCharacterRotatesOnlyWhileOpen) {
    SelectAndOpen();
    // Each tick steps through "-\\|/" in order, from wherever the rotation stopped.
    const QString order = QStringLiteral("-\\|/");
    // The activity character is the last one of the title.
    QString previous = m_dlg->windowTitle().right(1);
    int steps = 0;
    const bool rotated = WaitUntil(
        [&] {
            const QString now = m_dlg->windowTitle().right(1);
            if (now != previous) {
                // The first tick after opening leaves the closed port's space.
                if (order.contains(previous)) {
                    // The remainder wraps the order around: after "/" at index 3 comes (3 + 1) % 4
                    // = 0, which is "-".
                    EXPECT_EQ(order.indexOf(now), (order.indexOf(previous) + 1) % 4)
                        << previous.toStdString() << " -> " << now.toStdString();
                }
                previous = now;
                ++steps;
            }
            // Four steps are enough to see the rotation wrap around at least once between known
            // characters or come right up to it.
            return steps >= 4;
        },
        10000);
    EXPECT_TRUE(rotated);
    m_dlg->OnOpenClose();
    EXPECT_TRUE(m_dlg->windowTitle().endsWith(' '));
}

TEST_F(MainDlgTest, CloseEndsTheLoopWithExitCodeZero) {
    SelectAndOpen();
    // The close has to happen inside the loop that exec() runs, so it is put off by a timer. With
    // the dialog as its context, the timer does not fire once the dialog is gone.
    QTimer::singleShot(50, m_dlg.get(), [this] { m_dlg->close(); });
    EXPECT_EQ(QApplication::exec(), 0) << "a normal close is a success";
    // The port was open until the close, so its receive thread must have been ended on the way out
    // as well.
    EXPECT_TRUE(m_dlg->WorkersIdle());
}

} // namespace
