/*
 * Runs the text, hex and selection send commands against real text boxes and a serial port opened
 * on one end of a pty pair. A test fills a box, issues a command and compares the bytes that
 * arrive at the far end with the box's content, in some tests also the progress text or the title.
 * The shared state carries the port's open flag, the delay mode and the senders' ready flags.
 * Waits pump events, because a worker's call into a box needs this thread to process them.
 */
#include <QStringList>

#include "app/MainDialogTemplate.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "platform/ui/CTextBox.h"
#include "send/DelayModes.h"
#include "send/SendCommands.h"
#include "send/WindowTitle.h"
#include "serial/CSerialPort.h"
#include "support/PtyPair.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// The dialog's boxes as real text boxes on this (the UI) thread; workers reach them through
// the boxes' own cross-thread calls, so the test pumps events while it waits.
class CBoxHost : public IDialogHost {
public:
    CBoxHost(CSerialPort& port, AppState& state) : m_port(port), m_state(state) {
        for (int id : {ids::IDC_RECV, ids::IDC_TEXT_INPUT, ids::IDC_HEX_INPUT}) {
            m_boxes[id] = std::make_unique<CTextBox>();
        }
        TextBoxOptions delay;
        delay.singleLine = true;
        m_boxes[ids::IDC_DELAY] = std::make_unique<CTextBox>(delay);
    }
    // Only the four ids set up in the constructor exist; at() throws for another one.
    ITextBox& Box(int id) override { return *m_boxes.at(id); }
    CTextBox& TextBox(int id) { return *m_boxes.at(id); }
    void RefreshDialog() override {}
    void UpdateTitle() override {
        std::lock_guard lock(m_mutex);
        m_title = ApplyTitleState(m_state, Box(ids::IDC_DELAY), false);
    }
    QString Title() {
        std::lock_guard lock(m_mutex);
        return m_title;
    }
    void OnOpenClose() override {}
    CManualResetEvent& CancelSendEvent() override { return m_cancel; }

private:
    CSerialPort& m_port;
    AppState& m_state;
    CManualResetEvent m_cancel;
    std::map<int, std::unique_ptr<CTextBox>> m_boxes;
    std::mutex m_mutex;
    QString m_title;
};

// The condition is tested before the clock, so one that already holds succeeds even with a zero
// timeout. It runs once per round and may do work itself, as in Far().
template <typename Pred> bool PumpUntil(Pred pred, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class SendTextBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_pty.IsRunning());
        ASSERT_GE(m_pty.FarFd(), 0);
        ASSERT_TRUE(m_port.Open(m_pty.PortPath(), 115200, 8, 0, 0, 0));
        // Set by hand, since this host's OnOpenClose() does nothing.
        m_state.PortOpen = true;
    }
    void TearDown() override {
        // Order matters: clear the busy flags, set the event to end a running wait, pump until the
        // senders are ready, and only then close the port they write to.
        m_state.TextSendBusy = m_state.HexSendBusy = m_state.SelSendBusy = false;
        m_host.CancelSendEvent().Set();
        EXPECT_TRUE(PumpUntil([&] { return m_state.AllSendersReady(); }, 20s));
        m_port.Close();
    }
    // What reaches the far end, pumping events meanwhile.
    QByteArray Far(qsizetype count) {
        QByteArray got;
        PumpUntil(
            [&] {
                // Asks only for the bytes still missing, in short reads so that events get their
                // turn; after a timeout the caller receives the shorter result and its comparison
                // fails.
                got += m_pty.ReadFarCount(count - got.size(), 5);
                return got.size() >= count;
            },
            10s);
        return got;
    }

    PtyPair m_pty;
    AppState m_state;
    CSerialPort m_port;
    // Declared last because it keeps references to the port and the state, so it is destroyed
    // before them.
    CBoxHost m_host{m_port, m_state};
};

TEST_F(SendTextBoxTest, TextBoxParagraphsGoOutWithLineFeeds) {
    m_host.Box(ids::IDC_TEXT_INPUT).SetText(u"AB\rCD"_qs);
    ASSERT_EQ(m_host.Box(ids::IDC_TEXT_INPUT).GetText(), u"AB\rCD"_qs);
    SendTextCommand(m_host, m_port, m_state);
    EXPECT_EQ(Far(5), QByteArray("AB\nCD"));
    ASSERT_TRUE(PumpUntil([&] { return m_state.TextSendReady.load(); }, 10s));
    EXPECT_EQ(m_state.SendProgressText.Get(), u"0005/5B"_qs);
}

TEST_F(SendTextBoxTest, HexBoxIsReadByDisplayLines) {
    // The hex box at the size the dialog gives it at first (typical base units).
    CTextBox& box = m_host.TextBox(ids::IDC_HEX_INPUT);
    const ControlTemplate* control = MainDialogTemplate().Find(ids::IDC_HEX_INPUT);
    ASSERT_NE(control, nullptr);
    const Rect pixels = DluToPixels(control->DluRect(), BaseUnits{6, 13});
    box.resize(pixels.right - pixels.left, pixels.bottom - pixels.top);
    box.show();
    // One paragraph of 400 bytes, which the box wraps over several display lines.
    QString hex;
    QByteArray bytes;
    for (int i = 0; i < 400; ++i) {
        // The mask wraps the values: byte 256 is written as 00 again and byte 399 as 8F, matching
        // the low byte appended below.
        hex += QString::asprintf("%02X ", i & 0xFF);
        bytes += static_cast<char>(i);
    }
    box.SetText(hex);
    QCoreApplication::processEvents();
    const int lines = box.GetLineCount();
    ASSERT_GT(lines, 1) << "the paragraph wraps";

    SendHexCommand(m_host, m_port, m_state);
    EXPECT_EQ(Far(bytes.size()), bytes);
    ASSERT_TRUE(PumpUntil([&] { return m_state.HexSendReady.load(); }, 10s));
    // Progress counts display lines, then bytes: 25 lines would give "0025/25L 0400B".
    EXPECT_EQ(m_state.SendProgressText.Get(),
              QStringLiteral("%1/%2L 0400B").arg(lines, 4, 10, QLatin1Char('0')).arg(lines));
}

TEST_F(SendTextBoxTest, SelectionOfTheReceiveBox) {
    ITextBox& recv = m_host.Box(ids::IDC_RECV);
    recv.SetText(u"xxhello\rworldxx"_qs);
    // The range 2 to 13 excludes its end: 11 characters, without the x's on either side.
    recv.SetSel(2, 13);
    m_state.ContextCtrlId = ids::IDC_RECV;
    m_state.ContextSelEmpty = false;
    SendSelectionCommand(m_host, m_port, m_state);
    EXPECT_EQ(Far(11), QByteArray("hello\nworld"));
}

TEST_F(SendTextBoxTest, DelayIsReadFromTheDelayBox) {
    m_host.Box(ids::IDC_DELAY).SetText(u"300"_qs);
    m_state.Selected_DelayType = kDelayOnceLines;
    m_host.Box(ids::IDC_TEXT_INPUT).SetText(u"a\rb"_qs);
    const auto start = std::chrono::steady_clock::now();
    SendTextCommand(m_host, m_port, m_state);
    EXPECT_EQ(Far(3), QByteArray("a\nb"));
    ASSERT_TRUE(PumpUntil([&] { return m_state.TextSendReady.load(); }, 10s));
    // Two lines at 300 ms each make 600 ms, so the last line is followed by a wait too.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 600ms);
    m_host.UpdateTitle();
    EXPECT_EQ(m_host.Title(), u"Nivra (COM100) (LX)[单次] 0003/3B  "_qs);
}

} // namespace
