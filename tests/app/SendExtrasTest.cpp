// The send extras of the extended options on the real dialog (offscreen) over a real socat pty
// pair, with the real settings file: the bytes at the far end, the status strip, the text box.
#include "app/CMainDlg.h"
#include "app/ExtendedMenu.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "persist/CRegSettingsKey.h"
#include "platform/ui/CTextBox.h"
#include "serial/CSerialController.h"
#include "serial/CSerialPort.h"
#include "support/DialogRig.h"
#include "support/PtyPair.h"
#include "support/QtPrint.h"
#include "support/ScriptedPrompts.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {

class SendExtrasTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStateAndStore();
        ASSERT_TRUE(m_rig.Start());
    }
    void TearDown() override { m_rig.Shut(); }

    void Restart() {
        m_rig.Shut();
        ASSERT_TRUE(m_rig.Start());
    }
    void SelectAndOpen() {
        const int index = g_serialPort.FindPort(m_pair.PortPath());
        ASSERT_GE(index, 0);
        m_dlg->Serial().OnSelectPort(ids::kPortSelectBase + index);
        if (!g_state.PortOpen) {
            m_dlg->OnOpenClose();
        }
        ASSERT_TRUE(g_state.PortOpen);
    }
    void Choose(int id) { m_dlg->SendCommand(0, id); }
    ITextBox& Box(int id) { return m_dlg->Box(id); }
    // Sends the text box once the previous send has ended.
    void SendText(const QString& text) {
        ASSERT_TRUE(WaitUntil([] { return g_state.AllSendersReady(); }));
        Box(ids::IDC_TEXT_INPUT).SetText(text);
        m_dlg->SendCommand(0, ids::IDC_SEND_TEXT);
    }
    // What the far end receives until count bytes came, the dialog serving its workers
    // meanwhile; a little longer afterwards would show a byte too many.
    QByteArray FarBytes(qsizetype count, int timeoutMs = 20000) {
        QByteArray got;
        WaitUntil(
            [&] {
                char buffer[4096];
                ssize_t n = 0;
                while ((n = ::read(m_pair.FarFd(), buffer, sizeof buffer)) > 0) {
                    got.append(buffer, n);
                }
                return got.size() >= count;
            },
            timeoutMs);
        return got;
    }

    rig::CDialogRig m_rig;
    PtyPair& m_pair = m_rig.pair;
    ScriptedPrompts& m_prompts = m_rig.prompts;
    std::unique_ptr<CMainDlg>& m_dlg = m_rig.dlg;
    QTemporaryDir m_files;
};

} // namespace

TEST_F(SendExtrasTest, CharDelayIsAskedForHeldToItsRangeAndStored) {
    EXPECT_EQ(g_state.Extended.CharDelayMs, 0);
    struct Case {
        std::optional<int> answer;
        int expected;
    };
    // A cancel and a value past either end keep the delay; a value in range is taken.
    const Case cases[] = {{std::nullopt, 0}, {1001, 0}, {-1, 0},
                          {1000, 1000},      {7, 7},    {std::nullopt, 7}};
    for (const Case& c : cases) {
        m_prompts.numberAnswers.push_back(c.answer);
        Choose(ids::kExtCharDelay);
        EXPECT_EQ(g_state.Extended.CharDelayMs, c.expected) << (c.answer ? *c.answer : -999);
    }
    EXPECT_EQ(g_mainKey.ReadDword(u"SendCharDelayMs"), std::optional<std::uint32_t>(7));
    Restart();
    EXPECT_EQ(g_state.Extended.CharDelayMs, 7);
}

TEST_F(SendExtrasTest, CharDelayedTextAndFileSendsArriveWholeAndInOrder) {
    SelectAndOpen();
    constexpr int kDelayMs = 15;
    m_prompts.numberAnswers.push_back(kDelayMs);
    Choose(ids::kExtCharDelay);
    ASSERT_EQ(g_state.Extended.CharDelayMs, kDelayMs);

    // Text: GBK characters of two bytes, a character outside the BMP (one '?', not two) and
    // a line break, each character written and followed by the delay.
    const QString text = QString::fromUtf16(u"ab中\U0001F600\nc文d");
    const QByteArray expected("ab\xD6\xD0?\nc\xCE\xC4"
                              "d");
    const auto start = std::chrono::steady_clock::now();
    SendText(text);
    EXPECT_EQ(FarBytes(expected.size()), expected);
    ASSERT_TRUE(WaitUntil([] { return g_state.AllSendersReady(); }));
    // Eight characters: at least seven delays between the first and the last.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(7 * kDelayMs));
    EXPECT_EQ(g_state.SendProgressText.Get(), QStringLiteral("0009/9B"));

    // File: every byte, in order.
    QByteArray file;
    for (int i = 0; i < 40; ++i) {
        file.append(static_cast<char>(i * 7));
    }
    const QString path = m_files.filePath("paced.bin");
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    m_prompts.fileAnswers.push_back(path);
    Choose(ids::kCmdLoadFile);
    ASSERT_TRUE(WaitUntil([] { return g_state.AllSendersReady(); }));
    Choose(ids::kCmdSendFile);
    EXPECT_EQ(FarBytes(file.size()), file);
    ASSERT_TRUE(WaitUntil([] { return g_state.AllSendersReady(); }));
    EXPECT_EQ(g_state.SendProgressText.Get(), QStringLiteral("0040/40B"));
}

TEST_F(SendExtrasTest, CharDelayedSendIsCancelledAtOnce) {
    SelectAndOpen();
    m_prompts.numberAnswers.push_back(1000);
    Choose(ids::kExtCharDelay);
    SendText(QString(200, u'x'));
    ASSERT_FALSE(FarBytes(1).isEmpty());
    // The cancel ends the wait: the send is over long before the 200 s it would take.
    m_dlg->SendCommand(0, ids::IDC_SEND_TEXT);
    EXPECT_TRUE(WaitUntil([] { return g_state.AllSendersReady(); }, 20000));
    EXPECT_LT(FarBytes(200, 200).size(), 200);
}

TEST_F(SendExtrasTest, CountersCountBothWaysOnTheStatusLineAndAClearResetsThem) {
    SelectAndOpen();
    ITextBox& status = Box(ids::IDC_STATUS);
    const QString plain = status.GetText();
    EXPECT_FALSE(plain.contains(QStringLiteral("字节/秒")));

    Choose(ids::kExtCounters);
    ASSERT_TRUE(g_state.Extended.ShowCounters);
    EXPECT_EQ(g_mainKey.ReadDword(u"StatusByteCounters"), std::optional<std::uint32_t>(1));
    const auto shows = [&](const QString& counts) {
        return WaitUntil([&] { return status.GetText().contains(counts); });
    };
    EXPECT_TRUE(shows(QStringLiteral("收:0 发:0 字节"))) << status.GetText().toStdString();

    // Received: what the far end wrote; sent: the text's bytes (GBK, two per character).
    const QByteArray far(3000, 'r');
    ASSERT_TRUE(m_pair.WriteFar(far));
    SendText(QString::fromUtf16(u"count 计数"));
    const QByteArray sent("count \xBC\xC6\xCA\xFD");
    EXPECT_EQ(FarBytes(sent.size()), sent);
    ASSERT_TRUE(WaitUntil([] { return g_state.AllSendersReady(); }));
    EXPECT_TRUE(shows(QStringLiteral("收:3000 发:10 字节"))) << status.GetText().toStdString();
    EXPECT_EQ(g_state.Counters.Received, 3000u);
    EXPECT_EQ(g_state.Counters.Sent, 10u);

    // The clear of the receive box starts both from zero.
    m_dlg->SendCommand(0, ids::IDC_CLEAR);
    EXPECT_TRUE(shows(QStringLiteral("收:0 发:0 字节"))) << status.GetText().toStdString();
    ASSERT_TRUE(m_pair.WriteFar("abc"));
    EXPECT_TRUE(shows(QStringLiteral("收:3 发:0 字节"))) << status.GetText().toStdString();
    // So does the menu's reset, leaving the box as it is.
    Choose(ids::kCmdResetCounters);
    EXPECT_TRUE(shows(QStringLiteral("收:0 发:0 字节"))) << status.GetText().toStdString();
    EXPECT_TRUE(Box(ids::IDC_RECV).GetText().endsWith(QStringLiteral("abc")));

    // Off: the status line as it was, and so after a restart.
    Choose(ids::kExtCounters);
    EXPECT_FALSE(status.GetText().contains(QStringLiteral("字节/秒")));
    Choose(ids::kExtCounters);
    Restart();
    EXPECT_TRUE(g_state.Extended.ShowCounters);
}

TEST_F(SendExtrasTest, SendHistoryRecallsTextsByKeyAndMenuAndSurvivesARestart) {
    SelectAndOpen();
    CTextBox* text = m_dlg->TextBox(ids::IDC_TEXT_INPUT);
    text->setFocus();
    const auto press = [&](int key) {
        QTest::keyClick(text, static_cast<Qt::Key>(key), Qt::ControlModifier);
        QApplication::processEvents();
    };
    // Off: nothing is kept and Ctrl+PageUp leaves the text alone.
    SendText(QStringLiteral("plain"));
    EXPECT_EQ(FarBytes(5), QByteArray("plain"));
    press(Qt::Key_PageUp);
    EXPECT_EQ(text->GetText(), QStringLiteral("plain"));
    EXPECT_TRUE(g_state.SendHistory.Texts().isEmpty());

    Choose(ids::kExtSendHistory);
    ASSERT_TRUE(g_state.Extended.KeepSendHistory);
    for (const char* sent : {"one", "two\rlines", "one"}) {
        SendText(QString::fromLatin1(sent));
        FarBytes(static_cast<qsizetype>(std::strlen(sent)));
    }
    ASSERT_TRUE(WaitUntil([] { return g_state.AllSendersReady(); }));
    text->SetText(QStringLiteral("draft"));
    press(Qt::Key_PageUp);
    EXPECT_EQ(text->GetText(), QStringLiteral("one"));
    press(Qt::Key_PageUp);
    EXPECT_EQ(text->GetText(), QStringLiteral("two\rlines"));
    press(Qt::Key_PageUp);
    EXPECT_EQ(text->GetText(), QStringLiteral("two\rlines"));
    press(Qt::Key_PageDown);
    press(Qt::Key_PageDown);
    EXPECT_EQ(text->GetText(), QStringLiteral("draft"));
    // Ctrl+Up still moves the splitter, not the history.
    press(Qt::Key_Up);
    EXPECT_EQ(text->GetText(), QStringLiteral("draft"));

    // The submenu lists them newest first; choosing one puts it into the text box.
    const MenuItem menu = BuildExtendedMenu(g_state);
    const MenuItem* second = FindMenuItem(menu.submenu, ids::kHistoryFirst + 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text, QString::fromUtf16(u"two…"));
    Choose(ids::kHistoryFirst + 1);
    EXPECT_EQ(text->GetText(), QStringLiteral("two\rlines"));

    // Stored in the settings file: back after a restart; a hostile stored list loads defined.
    Restart();
    EXPECT_EQ(g_state.SendHistory.Texts(),
              (QStringList{QStringLiteral("one"), QStringLiteral("two\rlines")}));
    g_mainKey.WriteString(u"SendHistory", QString::fromUtf16(u"\u0000x\u0000\u0000x\u0000y", 7));
    Restart();
    EXPECT_EQ(g_state.SendHistory.Texts(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    Choose(ids::kHistoryClear);
    EXPECT_TRUE(g_state.SendHistory.Texts().isEmpty());
    Restart();
    EXPECT_TRUE(g_state.SendHistory.Texts().isEmpty());
}
