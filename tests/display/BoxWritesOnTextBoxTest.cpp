// The box write helpers, the status line and the receive thread on the real text box.
#include "core/AppState.h"
#include "core/IDialogHost.h"
#include "display/AppendToBox.h"
#include "platform/ui/CTextBox.h"
#include "serial/CSerialPort.h"
#include "serial/ReceiveThread.h"
#include "serial/StatusLine.h"
#include "support/PtyPair.h"
#include "support/QtPrint.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Keeps the UI thread's events flowing until the condition holds (anti-hang limit only).
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

COLORREF ColourAt(CTextBox& box, int position) {
    return box.CharFormatAt(position).textColour.value_or(0);
}

} // namespace

TEST(BoxWritesOnTextBox, FlagCombinations) {
    const struct Case {
        int flags;
        QString text;
        TextRange sel;
    } cases[] = {
        {3, "oldnew\rline", {11, 11}}, {2, "oldnew\rline", {11, 11}}, {0, "onew\rlineld", {9, 9}},
        {46, "new\rline", {0, 0}},     {4, "new\rline", {8, 8}},
    };
    for (const auto& c : cases) {
        CTextBox box;
        box.SetText(QStringLiteral("old"));
        box.SetSel(1, 1);
        AppendToBox(box, QStringLiteral("new\nline"), c.flags);
        EXPECT_EQ(box.GetText(), c.text) << "flags " << c.flags;
        EXPECT_EQ(box.GetSel().start, c.sel.start) << "flags " << c.flags;
        EXPECT_EQ(box.GetSel().end, c.sel.end) << "flags " << c.flags;
        EXPECT_FALSE(box.CanUndo()) << "received text is never undone; flags " << c.flags;
    }
}

TEST(BoxWritesOnTextBox, FormattedWriteIsOneUndoStep) {
    CTextBox box;
    box.SetText(QStringLiteral("old"));
    box.SetSel(0, 0);
    EXPECT_EQ(AppendFormatToBox(box, QStringLiteral("%d %s\n")), 6);
    EXPECT_EQ(box.GetText(), QStringLiteral("old%d %s\r"));
    ASSERT_TRUE(box.CanUndo());
    box.Undo();
    EXPECT_EQ(box.GetText(), QStringLiteral("old"));
}

TEST(BoxWritesOnTextBox, StatusLinesKeepTheirColoursWhenWrapped) {
    CTextBox box;
    box.resize(90, 200); // a few characters per display line
    box.show();
    StatusLineInput in;
    in.position = 1;
    in.portCount = 1;
    in.portText = QStringLiteral("A rather long description of a port (ttyUSB0)");
    in.baudRate = 9600;
    in.dataBits = 8;
    in.stopBitsLabel = QStringLiteral("2");
    in.parityLabel = QStringLiteral("Space");
    const QString text = BuildStatusText(in);
    const StatusColours colours = {Rgb(200, 10, 20), Rgb(10, 30, 220)};
    for (int round = 0; round < 2; ++round) { // rebuilt like every refresh does
        WriteStatusLine(box, text, colours);
    }
    ASSERT_GT(box.GetLineCount(), 2) << "the box must wrap for this test";
    QString expected = text;
    expected.replace(u'\n', u'\r');
    ASSERT_EQ(box.GetText(), expected);
    const int split = static_cast<int>(text.indexOf(u'\n'));
    for (int i = 0; i < box.GetTextLength(); ++i) {
        if (i == split) {
            continue;
        }
        ASSERT_EQ(ColourAt(box, i), colours[i < split ? 0 : 1]) << "character " << i;
    }
}

namespace {

class CBoxHost : public IDialogHost {
public:
    explicit CBoxHost(CTextBox& box) : m_box(box) {}
    ITextBox& Box(int) override { return m_box; }
    void RefreshDialog() override {}
    void UpdateTitle() override {}
    void OnOpenClose() override {}
    CManualResetEvent& CancelSendEvent() override { return m_cancel; }

private:
    CTextBox& m_box;
    CManualResetEvent m_cancel;
};

} // namespace

TEST(BoxWritesOnTextBox, ReceiveThreadKeepsOrderThroughTheQueue) {
    VirtualPortDir ports;
    PtyPair pair(ports.Path());
    ASSERT_TRUE(pair.IsRunning());
    CSerialPort port;
    ASSERT_TRUE(port.Open(pair.PortPath(), 115200, 8, 0, 0, 0));
    CTextBox box;
    CBoxHost host(box);
    AppState state;
    ASSERT_TRUE(LaunchReceiveThread(host, port, state));

    // Text, then a form feed that must clear everything before it even while appends are
    // queued, then a flood of numbers.
    QByteArray lines;
    for (int i = 0; i < 2000; ++i) {
        lines += "line " + QByteArray::number(i) + "\r\n";
    }
    ASSERT_TRUE(pair.WriteFar(lines));
    ASSERT_TRUE(pair.WriteFar("gone\fkept\n"));
    ASSERT_TRUE(PumpUntil([&] { return box.GetText() == QStringLiteral("kept\r"); }));

    // The thread formats each read in the mode it reads after the read, and every byte below
    // is written after this store, so all of it shows as numbers.
    state.RecvHexView = true;
    QByteArray data(128 * 1024, '\0');
    std::mt19937 random(3);
    for (auto& b : data) {
        b = static_cast<char>(random());
    }
    // The UI thread drains the box's queue while the device writes.
    std::atomic<bool> written{false};
    std::thread device([&] { written = pair.WriteFar(data, 30000); });
    QString numbers;
    for (const char c : data) {
        numbers += QStringLiteral("%1 ").arg(static_cast<std::uint8_t>(c), 2, 16, QChar(u'0'));
    }
    const QString expected = QStringLiteral("kept\r") + numbers.toUpper();
    const bool complete = PumpUntil([&] { return box.GetTextLength() >= expected.size(); });
    device.join();
    ASSERT_TRUE(written.load());
    ASSERT_TRUE(complete);
    const QString shown = box.GetText();
    EXPECT_EQ(shown.size(), expected.size());
    qsizetype diff = 0;
    while (diff < shown.size() && diff < expected.size() && shown[diff] == expected[diff]) {
        ++diff;
    }
    EXPECT_EQ(diff, expected.size()) << shown.mid(diff - 20, 60).toStdString() << " | "
                                     << expected.mid(diff - 20, 60).toStdString();

    state.RecvRunning = false;
    port.CancelWaits();
    ASSERT_TRUE(PumpUntil([&] { return state.RecvEnded.load(); }));
    port.Close();
}

// The UI thread stalls for as long as the device needs to write half a megabyte (a text load,
// a clear of a huge box): the receive thread keeps reading the port meanwhile, and every byte
// is shown once the UI thread runs again.
TEST(BoxWritesOnTextBox, PortIsReadWhileTheUiThreadStalls) {
    VirtualPortDir ports;
    PtyPair pair(ports.Path());
    ASSERT_TRUE(pair.IsRunning());
    CSerialPort port;
    ASSERT_TRUE(port.Open(pair.PortPath(), 115200, 8, 0, 0, 0));
    CTextBox box;
    box.resize(400, 200);
    box.show();
    CBoxHost host(box);
    AppState state;
    ASSERT_TRUE(LaunchReceiveThread(host, port, state));

    QByteArray lines;
    for (int i = 0; lines.size() < 512 * 1024; ++i) {
        lines += "line " + QByteArray::number(i) + ' ' + QByteArray(60, 'x') + '\n';
    }
    const QString expected = QString::fromLatin1(lines).replace(u'\n', u'\r');
    std::atomic<bool> written{false};
    std::atomic<bool> finished{false};
    std::thread device([&] {
        written = pair.WriteFar(lines, 60000);
        finished = true;
    });
    // The stall: no events at all until the device is done (or gives up after a minute,
    // which is what a reader waiting for this thread would make it do).
    const auto limit = std::chrono::steady_clock::now() + 90s;
    while (!finished.load() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(10ms);
    }
    device.join();
    EXPECT_TRUE(written.load()) << "the port was not read while the UI thread stalled";
    EXPECT_TRUE(PumpUntil([&] { return box.GetTextLength() >= expected.size(); }, 60s))
        << box.GetTextLength();
    EXPECT_TRUE(box.GetText() == expected) << "every byte, in order";

    state.RecvRunning = false;
    port.CancelWaits();
    ASSERT_TRUE(PumpUntil([&] { return state.RecvEnded.load(); }));
    port.Close();
}
