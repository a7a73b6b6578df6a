/*
 * Runs the terminal, text-send and option commands and checks what they leave behind. The first
 * fixture connects a serial port to a pseudo-terminal pair, so a test issues a command through the
 * host and reads the resulting bytes at the far end. Its tests set options directly in the shared
 * AppState, and those values carry over from one step to the next within a test. The second
 * fixture needs no port: it compares the state, the host's boxes and titles, and the values stored
 * in a temporary settings file after each command.
 */
#include "SendHarness.h"
#include "support/PtyPair.h"

#include "persist/CRegSettingsKey.h"
#include "persist/SettingsTable.h"
#include "platform/sys/CSettingsFile.h"
#include "send/DelayModes.h"
#include "send/SendCommands.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace std::chrono_literals;

namespace {

// Upper limit for waits on workers and queued writes; reaching it fails the test instead of
// hanging it.
constexpr auto kHang = 20s;

// Member order matters: the host is built from the port, the state and the path of the pair, so it
// comes last and is destroyed first.
class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_pty.IsRunning());
        ASSERT_GE(m_pty.FarFd(), 0);
    }
    void TearDown() override {
        // Workers are told to stop and are waited for before the port closes, so no sender is
        // still using it at that point.
        m_host.StopWorkers();
        EXPECT_TRUE(WaitFor([&] { return m_state.AllSendersReady(); }, kHang));
        m_port.Close();
    }
    PtyPair m_pty;
    AppState m_state;
    CSerialPort m_port;
    CTestHost m_host{m_port, m_state, m_pty.PortPath()};
};

// The far end holds the line with XOFF (software flow): Enter returns at once, the line and
// its option bytes wait in the port's queue and go out in order at XON.
TEST_F(TerminalTest, EnterNeverWaitsOnAHeldLine) {
    // The port is opened directly, not through OnOpenClose, so the next line has to set PortOpen
    // by hand.
    ASSERT_TRUE(m_port.Open(m_pty.PortPath(), 9600, 8, 0, 0, 3));
    m_state.PortOpen = true;
    // 0x13 is XOFF. The escape ends before the p because p is no hex digit, so two bytes are sent.
    ASSERT_TRUE(m_pty.WriteFar(QByteArray("\x13p")));
    // The marker is readable once the line discipline has seen the XOFF before it.
    ASSERT_GT(m_port.WaitForInput(5000), 0);
    char marker = 0;
    ASSERT_EQ(m_port.Read(&marker, 1), 1);
    ASSERT_EQ(marker, 'p');

    m_state.SendReturnKeyCR = true;
    m_state.SendReturnKeyLF = true;
    SendTerminalLine(u"AT+X"_qs, m_host, m_port, m_state);
    // Turned on only after the line was sent, because in key mode Enter would leave out the text
    // and send just the option bytes.
    m_state.DirectSendKeyEnable = true;
    SendTerminalChar(u'k', m_host, m_port, m_state);
    // Both calls have returned by now, so unfinished writes together with an empty far end show
    // that the bytes are queued, neither sent nor lost.
    EXPECT_FALSE(m_port.QueuedWritesDone()) << "the line went out while held";
    EXPECT_TRUE(m_pty.ReadFar(300, 2000).isEmpty());

    // 0x11 is XON and releases the queue: four bytes of text, two CRs, one LF and the key make the
    // eight bytes read below.
    ASSERT_TRUE(m_pty.WriteFar(QByteArray(1, '\x11')));
    // ATCmdAddCR (on by default) and the CR option: two CRs.
    EXPECT_EQ(m_pty.ReadFarCount(8, 10000), QByteArray("AT+X\r\r\nk"));
    EXPECT_TRUE(WaitFor([&] { return m_port.QueuedWritesDone(); }, kHang));
}

TEST_F(TerminalTest, EnterSendsTheLineAndTheOptionBytes) {
    struct Case {
        bool keyEnable, atCr, cr, lf;
        QString line;
        QByteArray far;
    };
    // The AT option's CR comes before the CR and LF options' bytes and needs an AT prefix in a
    // single case: "at+cgmi" gets it, "aT" does not. An empty line still sends the option bytes.
    const Case cases[] = {
        {false, true, false, true, u"at+cgmi"_qs, "at+cgmi\r\n"},
        {false, true, false, false, u"AT"_qs, "AT\r"},
        {false, true, true, false, u"ATI"_qs, "ATI\r\r"}, // two CRs: both options on
        {false, true, false, false, u"At+x"_qs, "At+x"},  // mixed case is no AT command
        {false, true, false, false, u"aT"_qs, "aT"},
        {false, false, false, false, u"AT"_qs, "AT"},
        {false, false, true, true, u"\u4e2d"_qs, QByteArray("\xd6\xd0\r\n")},
        {false, false, false, true, QString(), "\n"},
        // Keys already went out one by one: Enter sends only the option bytes.
        {true, true, true, true, u"AT"_qs, "\r\n"},
        {true, false, false, true, u"hello"_qs, "\n"},
    };
    m_host.OnOpenClose();
    ASSERT_TRUE(m_state.PortOpen);
    // Each case sets all four options, since the state keeps the values of the case before.
    for (const Case& c : cases) {
        m_state.DirectSendKeyEnable = c.keyEnable;
        m_state.ATCmdAddCR = c.atCr;
        m_state.SendReturnKeyCR = c.cr;
        m_state.SendReturnKeyLF = c.lf;
        SendTerminalLine(c.line, m_host, m_port, m_state);
        EXPECT_EQ(m_pty.ReadFar(100), c.far) << c.line.toStdString();
    }
}

// Each key goes out at once as its bytes in the code page (中 = D6 D0); a character GBK lacks
// (U+00FF) as the code page's replacement.
TEST_F(TerminalTest, KeysGoOutAtOnceAsTheirCodePageBytes) {
    m_state.DirectSendKeyEnable = true;
    // The first key opens the closed port and it stays open.
    SendTerminalChar(u'A', m_host, m_port, m_state);
    EXPECT_TRUE(m_state.PortOpen);
    EXPECT_FALSE(m_state.PortOpenedForSend);
    for (char16_t c : {u'\b', u'\r', char16_t(0x4E2D), char16_t(0xFF)}) {
        SendTerminalChar(c, m_host, m_port, m_state);
    }
    // The leading 41 is the key that opened the port, so opening it does not cost the first
    // character. Backspace and CR go out unchanged as 08 and 0d.
    EXPECT_EQ(m_pty.ReadFar(100).toHex(' '), QByteArray("41 08 0d d6 d0 3f"));

    // With key mode off a key sends nothing, even though the port is open.
    m_state.DirectSendKeyEnable = false;
    SendTerminalChar(u'B', m_host, m_port, m_state);
    EXPECT_TRUE(m_pty.ReadFar(100).isEmpty());
}

TEST_F(TerminalTest, ClosedPortWithoutAutoOpenSendsNothing) {
    m_state.AutoOpenPort1stSend = false;
    m_state.DirectSendKeyEnable = true;
    m_state.SendReturnKeyLF = true;
    SendTerminalChar(u'A', m_host, m_port, m_state);
    SendTerminalLine(u"x"_qs, m_host, m_port, m_state);
    EXPECT_FALSE(m_state.PortOpen);
    // Neither the key nor the line even tried to open the port.
    EXPECT_EQ(m_host.Opens(), 0);

    m_state.AutoOpenPort1stSend = true;
    // Key mode has to be off for the text itself to be sent. The LF option is still on from above,
    // which gives "x\n".
    m_state.DirectSendKeyEnable = false;
    SendTerminalLine(u"x"_qs, m_host, m_port, m_state);
    EXPECT_TRUE(m_state.PortOpen);
    EXPECT_EQ(m_pty.ReadFar(100), QByteArray("x\n"));
}

TEST_F(TerminalTest, DuringASendOnlyTheOptionBytesGoOut) {
    m_host.OnOpenClose();
    m_state.Selected_DelayType = kDelayOnceLines;
    // The long delay after the first line keeps the send running while the key and the line below
    // are tried.
    m_host.Box(ids::IDC_DELAY).SetText(u"600000"_qs);
    m_host.Box(ids::IDC_TEXT_INPUT).SetText(u"W\rV"_qs);
    SendTextCommand(m_host, m_port, m_state);
    // Once "W\n" has arrived, the send is under way with V still to come.
    ASSERT_EQ(m_pty.ReadFarCount(2, 5000), QByteArray("W\n"));

    m_state.DirectSendKeyEnable = true;
    SendTerminalChar(u'k', m_host, m_port, m_state);
    m_state.DirectSendKeyEnable = false;
    m_state.SendReturnKeyCR = true;
    SendTerminalLine(u"line"_qs, m_host, m_port, m_state);
    // The key and the text "line" are both dropped; only the CR option's byte gets through.
    EXPECT_EQ(m_pty.ReadFar(100), QByteArray("\r"));

    // A second send command during a running send ends it, so the senders become ready without
    // sitting out the delay.
    SendTextCommand(m_host, m_port, m_state);
    ASSERT_TRUE(WaitFor([&] { return m_state.AllSendersReady(); }, kHang));
}

// Commands that change options and the delay, with a settings file of their own.
class OptionCommandTest : public ::testing::Test {
protected:
    std::optional<std::uint32_t> Stored(QStringView name) { return m_main.ReadDword(name); }

    QTemporaryDir m_dir;
    // Both keys share this one file object, so Stored reads from the same settings the commands
    // write to. The directory is declared first and therefore outlives it.
    std::shared_ptr<CSettingsFile> m_file =
        std::make_shared<CSettingsFile>(m_dir.filePath(u"settings.reg"_qs).toStdString());
    CRegSettingsKey m_main{kSettingsKeyPath, m_file};
    CRegSettingsKey m_colour{kColourKeyPath, m_file};
    SettingsKeys m_keys{m_main, m_colour};
    AppState m_state;
    CSerialPort m_port;
    CTestHost m_host{m_port, m_state, QString()};
};

TEST_F(OptionCommandTest, TogglesStoreTheirValueAndUpdateTheTitle) {
    struct Case {
        int id;
        const char16_t* name;
        bool initial;
        bool updatesTitle;
    };
    const Case cases[] = {
        {6001, u"ATCmdAddCR", true, true},           {6002, u"DirectSendKeyShow", false, true},
        {6003, u"DirectSendKeyEnable", false, true}, {6004, u"SendReturnKeyCR", false, true},
        {6005, u"SendReturnKeyLF", false, true},     {6006, u"AutoOpenPort1stSend", true, false},
    };
    for (const Case& c : cases) {
        const auto option = SendOption(c.id);
        ASSERT_TRUE(option.has_value());
        // A reference into m_state, so the loads below see what each toggle changed.
        std::atomic<bool>& flag = OptionField(m_state, *option);
        EXPECT_EQ(flag.load(), c.initial);
        // The first round flips the option and the second flips it back, so every option is at its
        // initial value again for the checks after the loop.
        for (int round = 0; round < 2; ++round) {
            const qsizetype titles = m_host.Titles().size();
            ASSERT_TRUE(ToggleSendOption(c.id, m_host, m_state, m_keys));
            const bool now = round == 0 ? !c.initial : c.initial;
            EXPECT_EQ(flag.load(), now);
            // An option that is off is stored as 0, not left out.
            EXPECT_EQ(Stored(c.name), now ? 1u : 0u) << QString::fromUtf16(c.name).toStdString();
            EXPECT_EQ(m_host.Titles().size() - titles, c.updatesTitle ? 1 : 0);
        }
    }
    // 6007 and 6000 lie just outside the option ids, one on each side.
    EXPECT_FALSE(ToggleSendOption(6007, m_host, m_state, m_keys));
    EXPECT_FALSE(SendOption(6000).has_value());

    // The echo option shows in the title at once.
    ToggleSendOption(6002, m_host, m_state, m_keys);
    EXPECT_EQ(m_host.Titles().last(), u"Nivra (COM100) [LX]   "_qs);
}

TEST_F(OptionCommandTest, DelayModeAndDelayTime) {
    for (const DelayModeRow& row : DelayModes()) {
        SetDelayModeCommand(row.id, m_host, m_state, m_keys);
        EXPECT_EQ(m_state.Selected_DelayType, row.id);
        EXPECT_EQ(Stored(u"Selected_DelayType"), static_cast<std::uint32_t>(row.id));
        EXPECT_EQ(m_host.MemoryBox(ids::IDC_DELAY).Background(), row.boxColour);
        EXPECT_EQ(m_state.DelayLabel.Get(), QString::fromUtf16(row.label));
    }

    struct Case {
        QString box;
        int delay;
    };
    // Leading digits count and the rest is ignored, so "12ab" gives 12. Empty and negative text
    // give 0, and a number too large is capped at 2147483647, the largest int.
    for (const Case& c : {Case{u"250"_qs, 250}, Case{QString(), 0}, Case{u"12ab"_qs, 12},
                          Case{u"-5"_qs, 0}, Case{u"99999999999"_qs, 2147483647}}) {
        m_host.Box(ids::IDC_DELAY).SetText(c.box);
        DelayTimeChanged(kDelayBoxUpdateCode, m_host, m_state, m_keys);
        EXPECT_EQ(m_state.DelayTime, c.delay) << c.box.toStdString();
        EXPECT_EQ(Stored(u"DelayTime"), static_cast<std::uint32_t>(c.delay));
        EXPECT_EQ(ReadDelayTime(m_host), c.delay);
    }
    m_host.Box(ids::IDC_DELAY).SetText(u"77"_qs);
    DelayTimeChanged(0x300, m_host, m_state, m_keys); // not an update: ignored
    // The box now says 77, but state and storage keep the value of the last case above.
    EXPECT_EQ(m_state.DelayTime, 2147483647);
    EXPECT_EQ(Stored(u"DelayTime"), 2147483647u);
}

TEST_F(OptionCommandTest, NegativeDelayDoesNotBlockTheWait) {
    m_state.Selected_DelayType = kDelayOnceLines;
    // Taken as an unsigned number, -1 would be an enormous delay. The 5s limit is loose enough for
    // a slow machine, yet still catches that.
    m_host.Box(ids::IDC_DELAY).SetText(u"-1"_qs);
    const auto start = std::chrono::steady_clock::now();
    WaitAfterLine(m_host, m_state);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

} // namespace
