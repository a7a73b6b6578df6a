/*
 * Drives the text, hex and selection send workers over a real pty pair, with string-backed boxes,
 * and compares far-end bytes, progress and flags. A first press of a send command starts a worker,
 * and a second press while its busy flag is set cancels it. Clearing busy asks a worker to stop,
 * while the ready flag tells that it has ended, so tests wait for ready before they start the next
 * send. Very long delays are used where a test must show that a pause was skipped or cut short.
 */
#include "SendHarness.h"
#include "support/PtyPair.h"

#include "send/DelayModes.h"
#include "send/SendCommands.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

constexpr auto kHang = 20s; // anti-hang bound only

class SendWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_pty.IsRunning()) << "socat pty pair";
        ASSERT_GE(m_pty.FarFd(), 0);
    }
    void TearDown() override {
        // Never leave a worker behind on this fixture's objects.
        m_host.StopWorkers();
        // StopWorkers() just signals, so wait for the workers to end before the port closes and
        // the fixture is destroyed.
        EXPECT_TRUE(WaitFor([&] { return m_state.AllSendersReady(); }, kHang));
        m_port.Close();
    }
    void OpenPort() {
        // OnOpenClose() is a toggle, so call this with the port closed; a second call would close
        // it. A failed assertion here returns from this helper, not from the test.
        m_host.OnOpenClose();
        ASSERT_TRUE(m_state.PortOpen);
    }
    bool WaitIdle() {
        return WaitFor([&] { return m_state.AllSendersReady(); }, kHang);
    }
    void SetBox(int id, const QString& text) { m_host.Box(id).SetText(text); }

    PtyPair m_pty;
    AppState m_state;
    CSerialPort m_port;
    CTestHost m_host{m_port, m_state, m_pty.PortPath()};
};

TEST_F(SendWorkerTest, TextBoxGoesOutLineByLineWithLineFeeds) {
    struct Case {
        QString box;
        QByteArray far;
        QString progress;
    };
    // The progress counts UTF-16 units, not bytes sent: two Chinese characters and a CR are 3
    // units though they go out as 5 bytes. Two CRs in a row keep the empty line between them.
    const Case cases[] = {
        {u"AB\rCD"_qs, "AB\nCD", u"0005/5B"_qs},
        {u"\u4e2d\u6587\r"_qs, QByteArray("\xd6\xd0\xce\xc4\n"), u"0003/3B"_qs},
        {u"x\r\ry"_qs, "x\n\ny", u"0004/4B"_qs},
    };
    OpenPort();
    for (const Case& c : cases) {
        SetBox(ids::IDC_TEXT_INPUT, c.box);
        SendTextCommand(m_host, m_port, m_state);
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(m_pty.ReadFarCount(c.far.size(), 5000), c.far);
        EXPECT_EQ(m_host.LastProgress(), c.progress);
        EXPECT_TRUE(m_state.PortOpen); // it was open before: stays open
    }
    // Anything left over here would be bytes sent beyond the expected ones.
    EXPECT_TRUE(m_pty.ReadFar(100).isEmpty());
}

TEST_F(SendWorkerTest, LongLineIsThreeChunksWithTheLineEndAsProgress) {
    OpenPort();
    SetBox(ids::IDC_TEXT_INPUT, QString(120, u'q'));
    SendTextCommand(m_host, m_port, m_state);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(m_pty.ReadFarCount(120, 5000), QByteArray(120, 'q'));
    // The units go out in chunks of 50, 50 and 20. The title is updated per chunk, but the count
    // in it is the end of the line from the first chunk on.
    EXPECT_EQ(m_host.Titles().filter(u"0120/120B"_qs).size(), 3);
}

TEST_F(SendWorkerTest, HexLinesOneBytePerWrite) {
    struct Case {
        QString box;
        QByteArray far;
        QStringList progress;
    };
    // The byte count runs on across lines, and a line without bytes still reports progress. In the
    // last case "0x41,42" gives 2 bytes, the empty line leaves it at 2, and "zz 7" skips zz and
    // reads a lone 7 as 07, which makes 3.
    const Case cases[] = {
        {u"01 02 03"_qs, QByteArray("\x01\x02\x03"), {u"0001/1L 0003B"_qs}},
        {QString(), {}, {u"0001/1L 0000B"_qs}},
        {u"0x41,42\r\rzz 7"_qs,
         QByteArray("\x41\x42\x07"),
         {u"0001/3L 0002B"_qs, u"0002/3L 0002B"_qs, u"0003/3L 0003B"_qs}},
    };
    OpenPort();
    for (const Case& c : cases) {
        // Titles pile up over the cases, so remember where this one begins.
        const qsizetype before = m_host.Titles().size();
        SetBox(ids::IDC_HEX_INPUT, c.box);
        SendHexCommand(m_host, m_port, m_state);
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(m_pty.ReadFarCount(c.far.size(), 5000), c.far);
        QStringList progress;
        for (const QString& title : m_host.Titles().mid(before)) {
            // Split at spaces, the title has the name, port and indicators in fields 0 to 2, then
            // the line count and byte count in 3 and 4.
            progress << title.section(u' ', 3, 4);
        }
        EXPECT_EQ(progress, c.progress) << c.box.toStdString();
    }
    EXPECT_TRUE(m_pty.ReadFar(100).isEmpty());
}

TEST_F(SendWorkerTest, SelectionOfTextOrHexBox) {
    OpenPort();
    SetBox(ids::IDC_RECV, u"..XY\rZ.."_qs);
    SetBox(ids::IDC_HEX_INPUT, u"00 0A 0B\r0C 00"_qs);
    struct Case {
        int box;
        TextRange sel;
        QByteArray far;
    };
    // The range end is exclusive: {2, 6} is "XY\rZ" and {3, 11} is "0A 0B\r0C". The selection of
    // the hex box is parsed as hex, the other is sent as text.
    for (const Case& c : {Case{ids::IDC_RECV, {2, 6}, "XY\nZ"},
                          Case{ids::IDC_HEX_INPUT, {3, 11}, QByteArray("\x0a\x0b\x0c")}}) {
        m_host.Box(c.box).SetSel(c.sel.start, c.sel.end);
        m_state.ContextCtrlId = c.box;
        m_state.ContextSelEmpty = false;
        SendSelectionCommand(m_host, m_port, m_state);
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(m_pty.ReadFarCount(c.far.size(), 5000), c.far);
    }
    // An empty selection at menu time sends nothing.
    m_state.ContextSelEmpty = true;
    // The hex box still has {3, 11} selected, so it is the flag alone that stops this send.
    SendSelectionCommand(m_host, m_port, m_state);
    EXPECT_TRUE(m_state.SelSendReady);
    EXPECT_TRUE(m_pty.ReadFar(100).isEmpty());
}

TEST_F(SendWorkerTest, SendOpensAClosedPortAndClosesItAtTheEnd) {
    SetBox(ids::IDC_TEXT_INPUT, u"hello"_qs);
    ASSERT_FALSE(m_state.PortOpen);
    SendTextCommand(m_host, m_port, m_state);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(m_pty.ReadFarCount(5, 5000), QByteArray("hello"));
    // Checked right after the wait, so the worker has to close the port before it reports ready.
    EXPECT_FALSE(m_state.PortOpen);
    EXPECT_FALSE(m_state.PortOpenedForSend);
    EXPECT_EQ(m_host.Opens(), 1);
    EXPECT_EQ(m_host.Closes(), 1);

    // A port that cannot be opened starts nothing.
    m_host.m_openFails = true;
    SendHexCommand(m_host, m_port, m_state);
    // No wait is needed: with no worker started, the flags hold at once.
    EXPECT_TRUE(m_state.HexSendReady);
    EXPECT_FALSE(m_state.HexSendBusy);
    EXPECT_FALSE(m_state.PortOpenedForSend);
}

TEST_F(SendWorkerTest, FinishingPhaseIgnoresThePress) {
    OpenPort();
    m_state.TextSendBusy = false;
    m_state.TextSendReady = false; // a cancelled worker that has not ended yet
    SetBox(ids::IDC_TEXT_INPUT, u"nope"_qs);
    SendTextCommand(m_host, m_port, m_state);
    EXPECT_FALSE(m_state.TextSendBusy);
    EXPECT_TRUE(m_pty.ReadFar(200).isEmpty());
    // No worker exists to set this back, and TearDown() would otherwise wait out kHang and fail.
    m_state.TextSendReady = true;
}

TEST_F(SendWorkerTest, CancelDuringAPauseEndsAtOnce) {
    OpenPort();
    m_state.Selected_DelayType = kDelayOnceLines;
    // Ten minutes, far beyond kHang, so WaitIdle() can succeed just through the cancel.
    SetBox(ids::IDC_DELAY, u"600000"_qs);
    SetBox(ids::IDC_TEXT_INPUT, u"A\rB"_qs);
    SendTextCommand(m_host, m_port, m_state);
    // Receiving the first line shows that its write is done and the pause comes next, which is
    // where the second press should land.
    EXPECT_EQ(m_pty.ReadFarCount(2, 5000), QByteArray("A\n"));
    EXPECT_TRUE(m_state.TextSendBusy);
    SendTextCommand(m_host, m_port, m_state); // the button is now "取消发送"
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(m_pty.ReadFar(100).isEmpty()); // B never went out
}

TEST_F(SendWorkerTest, DelayModesPauseAndRepeat) {
    OpenPort();
    SetBox(ids::IDC_DELAY, u"150"_qs);

    // 2103: a pause after each of three lines, also the last, then the end.
    m_state.Selected_DelayType = kDelayOnceLines;
    SetBox(ids::IDC_TEXT_INPUT, u"1\r2\r3"_qs);
    auto start = std::chrono::steady_clock::now();
    SendTextCommand(m_host, m_port, m_state);
    ASSERT_TRUE(WaitIdle());
    // Three pauses of 150 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 450ms);
    EXPECT_EQ(m_pty.ReadFarCount(5, 5000), QByteArray("1\n2\n3"));

    // 2100: one pass, no pauses, whatever the delay.
    m_state.Selected_DelayType = kDelayOff;
    // If this mode paused even once, WaitIdle() would time out.
    SetBox(ids::IDC_DELAY, u"600000"_qs);
    SendTextCommand(m_host, m_port, m_state);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(m_pty.ReadFarCount(5, 5000), QByteArray("1\n2\n3"));

    // 2101: the whole content, a pause, again, until cancelled.
    m_state.Selected_DelayType = kDelayLoopAll;
    SetBox(ids::IDC_DELAY, u"100"_qs);
    SetBox(ids::IDC_HEX_INPUT, u"01 02"_qs);
    start = std::chrono::steady_clock::now();
    SendHexCommand(m_host, m_port, m_state);
    const QByteArray passes = m_pty.ReadFarCount(6, 10000);
    // Three passes have two pauses of 100 ms between them; the third pause does not count because
    // reading stops at the sixth byte.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    EXPECT_EQ(passes, QByteArray("\x01\x02\x01\x02\x01\x02"));
    SendHexCommand(m_host, m_port, m_state);
    ASSERT_TRUE(WaitIdle());
    // What was sent after those six bytes must again be whole passes of two.
    EXPECT_EQ(m_pty.ReadFar(200).size() % 2, 0);

    // 2102 with delay 0 and an empty box: passes go on with nothing to send until cancelled.
    m_state.Selected_DelayType = kDelayLoopLines;
    SetBox(ids::IDC_DELAY, QString());
    SetBox(ids::IDC_TEXT_INPUT, QString());
    SendTextCommand(m_host, m_port, m_state);
    // Time enough for a send that stops by itself to clear its busy flag, which the next check
    // would notice.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(m_state.TextSendBusy);
    SendTextCommand(m_host, m_port, m_state);
    ASSERT_TRUE(WaitIdle());
}

TEST_F(SendWorkerTest, ModeChangeDuringALoopingSend) {
    OpenPort();
    // Looping, then switched to 2100: the current pass finishes and the send ends by itself.
    m_state.Selected_DelayType = kDelayLoopLines;
    SetBox(ids::IDC_DELAY, u"50"_qs);
    SetBox(ids::IDC_TEXT_INPUT, u"a\rb"_qs);
    SendTextCommand(m_host, m_port, m_state);
    // The text does not end with a CR, so passes join directly: "a\nb" twice is 6 bytes.
    ASSERT_EQ(m_pty.ReadFarCount(6, 10000), QByteArray("a\nba\nb").left(6));
    SetDelayModeCommand(kDelayOff, m_host, m_state);
    ASSERT_TRUE(WaitIdle());
    // The six bytes read above are put back in front, so that the length covers the whole send.
    const QByteArray all = QByteArray("a\nba\nb") + m_pty.ReadFar(200);
    EXPECT_EQ(all.size() % 3, 0) << all.toStdString(); // whole passes only
    // There is no mode label between "(LX)" and the count, so the last title already shows the new
    // mode.
    EXPECT_TRUE(m_host.Titles().last().contains(u"(LX) 0003/3B"_qs));

    // One pass under 2100, switched to 2102 while it runs: it starts looping.
    m_state.Selected_DelayType = kDelayOnceLines;
    // The pause after "a" leaves 300 ms in which to change the mode before the pass ends.
    SetBox(ids::IDC_DELAY, u"300"_qs);
    SendTextCommand(m_host, m_port, m_state);
    EXPECT_EQ(m_pty.ReadFarCount(2, 5000), QByteArray("a\n"));
    // Whether to repeat is decided from the current mode when a pass ends, so this write takes
    // effect on the running send.
    m_state.Selected_DelayType = kDelayLoopLines;
    // First the b still due from pass one, then the three bytes of pass two.
    EXPECT_EQ(m_pty.ReadFarCount(4, 10000).left(4), QByteArray("ba\nb")) << "second pass";
    SendTextCommand(m_host, m_port, m_state);
    ASSERT_TRUE(WaitIdle());
}

TEST_F(SendWorkerTest, StalledFarEndTimesOutEachWriteAndCancelStillWorks) {
    OpenPort();
    // Far end never reads: the ptys and socat fill up, then every write gives up after 5 s.
    SetBox(ids::IDC_TEXT_INPUT, QString(2 * 1024 * 1024, u'z'));
    const auto start = std::chrono::steady_clock::now();
    SendTextCommand(m_host, m_port, m_state);
    QString last;
    // Holds once two samples in a row, at least 700 ms apart, show the same non-empty progress.
    ASSERT_TRUE(WaitFor(
        [&] {
            const QString now = m_host.LastProgress();
            const bool still = !now.isEmpty() && now == last;
            last = now;
            if (!still) {
                std::this_thread::sleep_for(700ms);
            }
            return still;
        },
        kHang))
        << "the send never stalled";
    // Past the first write's time-out the send goes on with its next write.
    std::this_thread::sleep_until(start + 5500ms);
    // One line of 2 * 1024 * 1024 characters makes about 42000 chunks of 50, so plenty is left to
    // send after the first write gives up.
    EXPECT_TRUE(m_state.TextSendBusy);
    const auto cancelAt = std::chrono::steady_clock::now();
    SendTextCommand(m_host, m_port, m_state);
    ASSERT_TRUE(WaitFor([&] { return m_state.TextSendReady.load(); }, 12s))
        << "cancel cuts the write in flight short";
    // Under 6 s rules out a cancel that sits through two write time-outs of 5 s.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelAt, 6s);
}

} // namespace
