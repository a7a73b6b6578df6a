#include "serial/ReceiveThread.h"

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "display/ReceiveFormatter.h"
#include "serial/CSerialPort.h"
#include "support/ByteText.h"
#include "support/CRecordingTextBox.h"
#include "support/ProcessProbe.h"
#include "support/PtyPair.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

class CTestHost : public IDialogHost {
public:
    ITextBox& Box(int) override { return recv; }
    void RefreshDialog() override {}
    void UpdateTitle() override {}
    void OnOpenClose() override {}
    CManualResetEvent& CancelSendEvent() override { return cancel; }
    void OnPortHangUp() override { ++hangUps; }

    CRecordingTextBox recv;
    CManualResetEvent cancel;
    std::atomic<int> hangUps{0};
};

// Polls until the condition holds; false after a generous anti-hang limit.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class ReceiveThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_pair.IsRunning());
        ASSERT_TRUE(m_port.Open(m_pair.PortPath(), 115200, 8, 0, 0, 0));
        m_before = probe::ThreadIds();
        ASSERT_TRUE(LaunchReceiveThread(m_host, m_port, m_state));
    }
    // Until the receive thread this test started has slept through `waits` more of its waits
    // for input.
    bool ReceiverWaited(long waits) {
        int receiver = -1;
        WaitFor([&] {
            for (int id : probe::ThreadIds()) {
                if (std::find(m_before.begin(), m_before.end(), id) == m_before.end() &&
                    probe::ThreadName(id) == "nivra-recv") {
                    receiver = id;
                }
            }
            return receiver >= 0;
        });
        const long start = probe::VoluntarySwitches(receiver);
        return start >= 0 &&
               WaitFor([&] { return probe::VoluntarySwitches(receiver) >= start + waits; });
    }
    void TearDown() override {
        Stop();
        m_port.Close();
    }
    void Stop() {
        m_state.RecvRunning = false;
        m_port.CancelWaits();
        ASSERT_TRUE(WaitFor([&] { return m_state.RecvEnded.load(); }));
    }
    bool BoxShows(const QString& text) {
        return WaitFor([&] { return m_host.recv.GetText() == text; });
    }

    VirtualPortDir m_ports;
    PtyPair m_pair{m_ports.Path()};
    CSerialPort m_port;
    AppState m_state;
    CTestHost m_host;
    std::vector<int> m_before; // the threads before the receive thread was started
};

} // namespace

TEST_F(ReceiveThreadTest, ShowsTextAndNumbersInTheModeOfEachRead) {
    // Several waits that found nothing to read (each up to 50 ms).
    ASSERT_TRUE(ReceiverWaited(4)) << probe::DescribeThreads();
    EXPECT_TRUE(m_host.recv.Calls().isEmpty()) << "an idle port writes nothing";

    ASSERT_TRUE(m_pair.WriteFar("OK\r\n"));
    ASSERT_TRUE(BoxShows(QStringLiteral("OK \r")));

    // A character cut between two reads shows whole once its trail byte comes.
    ASSERT_TRUE(m_pair.WriteFar(Bytes({'A', 0xC4})));
    ASSERT_TRUE(BoxShows(QStringLiteral("OK \rA")));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(m_pair.WriteFar(Bytes({0xE3, 0x00, 'B'})));
    ASSERT_TRUE(BoxShows(QStringLiteral("OK \rA") + QChar(0x4F60) + u'B'));

    m_state.RecvHexView = true;
    ASSERT_TRUE(m_pair.WriteFar(Bytes({0x00, 0x0D, 0x41})));
    ASSERT_TRUE(BoxShows(QStringLiteral("OK \rA") + QChar(0x4F60) + QStringLiteral("B00 0D 41 ")));

    for (const QString& call : m_host.recv.Calls()) {
        EXPECT_TRUE(call.startsWith(QStringLiteral("AppendText(")) && call.endsWith(u"1)"))
            << call.toStdString();
    }
}

// The view switches while a lead byte is held: it shows as its value in number mode and
// never fuses with a later byte (each switch falls between two reads).
TEST_F(ReceiveThreadTest, ViewSwitchWithAHeldLeadByteLosesAndFusesNothing) {
    ASSERT_TRUE(m_pair.WriteFar(Bytes({0x78, 0xB0})));
    ASSERT_TRUE(BoxShows(QStringLiteral("x")));
    m_state.RecvHexView = true;
    ASSERT_TRUE(m_pair.WriteFar(Bytes({0xA1, 0x41, 0x42})));
    ASSERT_TRUE(BoxShows(QStringLiteral("xB0 A1 41 42 ")));
    m_state.RecvHexView = false;
    ASSERT_TRUE(m_pair.WriteFar(Bytes({0x43, 0x44, 0x0A})));
    ASSERT_TRUE(BoxShows(QStringLiteral("xB0 A1 41 42 CD\r")));
}

TEST_F(ReceiveThreadTest, FormFeedClearsTheBox) {
    ASSERT_TRUE(m_pair.WriteFar("abc"));
    ASSERT_TRUE(BoxShows(QStringLiteral("abc")));
    m_host.recv.ClearCalls();
    ASSERT_TRUE(m_pair.WriteFar("x\fdef"));
    ASSERT_TRUE(BoxShows(QStringLiteral("def")));
    const QStringList calls = m_host.recv.Calls();
    ASSERT_GE(calls.size(), 3);
    EXPECT_EQ(calls[0], QStringLiteral("SetSel(0,-1)"));
    EXPECT_EQ(calls[1], QStringLiteral("ReplaceSel(\"\",1)"));
    EXPECT_EQ(calls[2], QStringLiteral("AppendText(\"def\",1)"));

    ASSERT_TRUE(m_pair.WriteFar("\f"));
    ASSERT_TRUE(BoxShows(QString()));
}

TEST_F(ReceiveThreadTest, LosesNothingOfAFlood) {
    m_state.RecvHexView = true;
    QByteArray data(256 * 1024, '\0');
    std::mt19937 random(7);
    for (auto& b : data) {
        b = static_cast<char>(random());
    }
    ASSERT_TRUE(m_pair.WriteFar(data, 30000));
    const QString expected = FormatNumbers(data);
    ASSERT_TRUE(WaitFor([&] { return m_host.recv.GetTextLength() >= expected.size(); }, 30s));
    EXPECT_TRUE(m_host.recv.GetText() == expected);
    // Reads are batched, never byte by byte, and a pass hands over at most 64 K bytes.
    const QStringList calls = m_host.recv.Calls();
    EXPECT_LT(calls.size(), data.size() / 8);
    for (const QString& call : calls) {
        ASSERT_LE(call.size(), 64 * 1024 * 3 + 20);
    }
}

// Bursts of every size with gaps around the gathering time arrive byte for byte, in order,
// in both views.
TEST_F(ReceiveThreadTest, GatheredBurstsArriveByteForByte) {
    std::mt19937 random(11);
    for (const bool hex : {true, false}) {
        m_state.RecvHexView = hex;
        m_host.recv.SetText(QString());
        QByteArray sent;
        for (int burst = 0; burst < 120; ++burst) {
            QByteArray bytes(static_cast<qsizetype>(1 + random() % (burst % 10 == 0 ? 5000 : 300)),
                             '\0');
            for (auto& b : bytes) {
                // Text view: printable ASCII and line feeds, so the shown text is the bytes.
                b = hex ? static_cast<char>(random())
                        : (random() % 40 == 0 ? '\n' : static_cast<char>(' ' + random() % 95));
            }
            ASSERT_TRUE(m_pair.WriteFar(bytes));
            sent += bytes;
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 25000));
        }
        const QString expected =
            hex ? FormatNumbers(sent) : QString::fromLatin1(sent).replace(u'\n', u'\r');
        ASSERT_TRUE(WaitFor([&] { return m_host.recv.GetTextLength() >= expected.size(); }, 30s));
        EXPECT_TRUE(m_host.recv.GetText() == expected) << (hex ? "hex view" : "text view");
    }
}

// The last byte of a stream, followed by silence, is shown without waiting for more: each
// lone byte is on screen before the next one is written.
TEST_F(ReceiveThreadTest, ALoneByteAfterAStreamShowsBeforeTheNextIsWritten) {
    QString shown;
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 30; ++i) {
            ASSERT_TRUE(m_pair.WriteFar(QByteArray(64, 'a' + static_cast<char>(round))));
            shown += QString(64, QChar(u'a' + round));
            std::this_thread::sleep_for(1ms);
        }
        for (const char lone : {'x', 'y', 'z'}) {
            ASSERT_TRUE(m_pair.WriteFar(QByteArray(1, lone)));
            shown += QChar::fromLatin1(lone);
            ASSERT_TRUE(BoxShows(shown)) << "round " << round << ", byte " << lone;
        }
    }
}

TEST_F(ReceiveThreadTest, StopsAtOnceAndOnlyOneThreadRuns) {
    EXPECT_FALSE(LaunchReceiveThread(m_host, m_port, m_state)) << "the first one still runs";
    Stop();
    EXPECT_FALSE(m_state.RecvRunning.load());
    EXPECT_EQ(m_host.hangUps.load(), 0);

    // A stop right after the start is never lost, however the new thread is scheduled.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(LaunchReceiveThread(m_host, m_port, m_state));
        Stop();
    }

    // A lead byte cut off by the stop is shown as invalid, and the new thread starts with
    // nothing held: it is not joined to the next read.
    ASSERT_TRUE(LaunchReceiveThread(m_host, m_port, m_state));
    // The thread has read the lead byte once it hands the box its (empty) text.
    const qsizetype callsBefore = m_host.recv.Calls().size();
    ASSERT_TRUE(m_pair.WriteFar(Bytes({0xC4})));
    ASSERT_TRUE(WaitFor([&] { return m_host.recv.Calls().size() > callsBefore; }));
    Stop();
    ASSERT_TRUE(BoxShows(QString(QChar(0xFFFD))));
    ASSERT_TRUE(LaunchReceiveThread(m_host, m_port, m_state));
    ASSERT_TRUE(m_pair.WriteFar(Bytes({0xE3, 0x20, 'x'})));
    ASSERT_TRUE(BoxShows(QString(2, QChar(0xFFFD)) + QStringLiteral(" x")));
}

TEST_F(ReceiveThreadTest, HangUpEndsTheThreadAndTellsTheHost) {
    // The port vanishes while a lead byte waits for its trail: it is shown as invalid GBK.
    ASSERT_TRUE(m_pair.WriteFar("bye"));
    ASSERT_TRUE(BoxShows(QStringLiteral("bye")));
    const qsizetype callsBefore = m_host.recv.Calls().size();
    ASSERT_TRUE(m_pair.WriteFar(Bytes({0xC4})));
    ASSERT_TRUE(WaitFor([&] { return m_host.recv.Calls().size() > callsBefore; }));
    m_pair.Kill(SIGTERM);
    ASSERT_TRUE(WaitFor([&] { return m_state.RecvEnded.load(); }));
    EXPECT_EQ(m_host.recv.GetText(), QStringLiteral("bye") + QChar(0xFFFD));
    EXPECT_EQ(m_host.hangUps.load(), 1);
    EXPECT_TRUE(m_port.IsHungUp());
}

// A sender thread's writes reach the box through the echo while the receive thread reads;
// the terminal's queued writes stay out of it.
TEST_F(ReceiveThreadTest, EchoOfASenderThreadShowsAmongTheReceivedBytes) {
    m_port.SetEcho(&m_state.Echo);
    m_state.Extended.LocalEcho = true;
    std::thread sender([&] {
        for (const char* piece : {"ab", "c"}) {
            m_port.Write(piece, static_cast<int>(std::strlen(piece)));
        }
    });
    sender.join();
    m_port.WriteQueued(QByteArray("Q"));
    ASSERT_TRUE(BoxShows(QStringLiteral("abc")));
    EXPECT_EQ(m_pair.ReadFarCount(4), QByteArray("abcQ"));
    ASSERT_TRUE(m_pair.WriteFar("x"));
    EXPECT_TRUE(BoxShows(QStringLiteral("abcx")));
}
