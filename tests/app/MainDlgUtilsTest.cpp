// The utility commands as the dialog carries them out: what lands in which box.
#include "app/CMainDlg.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "display/CReceiveLog.h"
#include "persist/CRegSettingsKey.h"
#include "platform/sys/CCodePage.h"
#include "platform/ui/CClipboard.h"
#include "platform/ui/CTextBox.h"
#include "res/Texts.h"
#include "support/DialogRig.h"
#include "support/FakeInputState.h"
#include "support/ScriptedPrompts.h"
#include "support/WaitUntil.h"
#include "utils/CUtilityController.h"
#include "utils/CodeTables.h"

#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <tuple>

namespace {

// Ctrl+Z as the window system delivers it, with its control character as the key's text.
void CtrlZ(QWidget* box) {
    const QString sub(QChar(0x1a));
    QTest::sendKeyEvent(QTest::Press, box, Qt::Key_Z, sub, Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Release, box, Qt::Key_Z, sub, Qt::ControlModifier);
}

class MainDlgUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStateAndStore();
        m_dlg = rig::NewDialog(m_prompts);
        ASSERT_TRUE(m_dlg);
    }

    QString Text(int id) { return m_dlg->Box(id).GetText(); }

    ScriptedPrompts m_prompts;
    FakeInputState m_input;
    ScopedInputState m_scope{m_input};
    std::unique_ptr<CMainDlg> m_dlg;
};

TEST_F(MainDlgUtilsTest, HelpReplacesTheReceiveBoxWithTheCaretAtTheStart) {
    m_dlg->Box(ids::IDC_RECV).SetText(QStringLiteral("old"));
    m_dlg->Utilities().ShowHelp();
    const QString help = Text(ids::IDC_RECV);
    EXPECT_FALSE(help.contains(QStringLiteral("old")));
    EXPECT_TRUE(help.startsWith(QStringLiteral("    Nivra"))) << help.left(40).toStdString();
    EXPECT_EQ(m_dlg->Box(ids::IDC_RECV).GetSel().start, 0);
}

// F1 keeps what it replaced: F1 again or Ctrl+Z in the box brings it back, with what arrived
// while the help was shown.
TEST_F(MainDlgUtilsTest, HelpKeepsTheReceivedText) {
    m_dlg->show();
    QWidget* recv = m_dlg->Item(ids::IDC_RECV);
    ITextBox& box = m_dlg->Box(ids::IDC_RECV);
    box.SetText(QStringLiteral("boot\rlogin: "));
    const auto helpShown = [&] {
        return Text(ids::IDC_RECV).startsWith(QStringLiteral("    Nivra"));
    };
    const auto receive = [&](const QString& text) {
        // As the receive thread appends.
        std::thread([&] { box.AppendText(text, true); }).join();
    };

    QTest::keyClick(recv, Qt::Key_F1);
    ASSERT_TRUE(helpShown());
    EXPECT_FALSE(Text(ids::IDC_RECV).contains(QStringLiteral("login")));
    receive(QStringLiteral("root\r"));
    QTest::keyClick(recv, Qt::Key_F1);
    EXPECT_EQ(Text(ids::IDC_RECV), QStringLiteral("boot\rlogin: root\r"));

    QTest::keyClick(recv, Qt::Key_F1);
    ASSERT_TRUE(helpShown());
    receive(QStringLiteral("# "));
    QTest::keyClick(recv, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(ids::IDC_RECV), QStringLiteral("boot\rlogin: root\r# "));
    QTest::keyClick(recv, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(ids::IDC_RECV), QStringLiteral("boot\rlogin: root\r# ")) << "once only";

    // Cleared while the help is shown: the kept text goes with it, and F1 shows the help.
    QTest::keyClick(recv, Qt::Key_F1);
    QTest::keyClick(recv, Qt::Key_F5);
    EXPECT_EQ(Text(ids::IDC_RECV), QString());
    QTest::keyClick(recv, Qt::Key_F1);
    EXPECT_TRUE(helpShown());
    QTest::keyClick(recv, Qt::Key_F1);
    EXPECT_EQ(Text(ids::IDC_RECV), QString());
}

// What the help replaced comes back in its colours, and so does what arrived meanwhile; its
// links are links again.
TEST_F(MainDlgUtilsTest, HelpKeepsTheColoursAndLinksOfTheReceivedText) {
    m_dlg->show();
    QWidget* recv = m_dlg->Item(ids::IDC_RECV);
    CTextBox* box = m_dlg->TextBox(ids::IDC_RECV);
    const auto receive = [&](const QString& text, const std::vector<TextRun>& runs) {
        std::thread([&] { box->AppendStyledText(text, runs, true); }).join();
    };
    using Look = std::tuple<std::optional<bool>, std::optional<COLORREF>, std::optional<COLORREF>>;
    const auto looks = [&](int from, int to) {
        std::vector<Look> out;
        for (int i = from; i < to; ++i) {
            const CharFormat f = box->CharFormatAt(i);
            out.emplace_back(f.bold, f.textColour, f.backColour);
        }
        return out;
    };

    box->SetText(QString());
    const QString before = QStringLiteral("boot ERR see http://x.org/a\r");
    receive(before, {TextRun{5, 3, CharFormat{.bold = true, .textColour = Rgb(205, 0, 0)}},
                     TextRun{9, 3, CharFormat{.backColour = Rgb(0, 0, 205)}}});
    const std::vector<Look> beforeLooks = looks(0, before.size());
    ASSERT_NE(beforeLooks[5], beforeLooks[0]) << "the runs took";
    QTest::keyClick(recv, Qt::Key_F1);
    const int help = box->GetTextLength();
    receive(QStringLiteral("ok\r"), {TextRun{0, 2, CharFormat{.textColour = Rgb(0, 205, 0)}}});
    const std::vector<Look> arrivedLooks = looks(help, help + 3);
    QTest::keyClick(recv, Qt::Key_F1);

    ASSERT_EQ(box->GetText(), before + QStringLiteral("ok\r"));
    EXPECT_EQ(looks(0, before.size()), beforeLooks);
    EXPECT_EQ(looks(before.size(), before.size() + 3), arrivedLooks);
    const Highlights marks = box->HighlightsIn(0, box->GetTextLength());
    EXPECT_NE(std::find(marks.begin(), marks.end(), Highlight{13, 27, HighlightKind::Link}),
              marks.end());
}

// Hours of capture survive F1 as they are: the spilled text stays on disk while the help is
// shown and comes back byte-exact in its colours, with what arrived meanwhile and the view at
// the end. F5 during the help empties the box, the text set aside included, giving its
// memory and scratch disk back.
TEST_F(MainDlgUtilsTest, HelpKeepsASpilledCaptureWithoutMakingItResident) {
    QTemporaryDir spill;
    ASSERT_TRUE(spill.isValid());
    qputenv("NIVRA_SPILL_DIR", QFile::encodeName(spill.path()));
    m_dlg->show();
    QWidget* recv = m_dlg->Item(ids::IDC_RECV);
    CTextBox* box = m_dlg->TextBox(ids::IDC_RECV);
    box->SetResidentBudget(1 << 20);
    box->SetText(QString());
    const COLORREF red = Rgb(205, 0, 0);
    const COLORREF green = Rgb(0, 205, 0);
    QString capture;
    for (int i = 0; capture.size() < (6 << 20); ++i) {
        QString piece;
        for (int line = 0; line < 2000; ++line) {
            piece += i % 5 == 0 ? QStringLiteral("中文 %1 \U0001F600\r").arg(line)
                                : QStringLiteral("line %1 of piece %2\r").arg(line).arg(i);
        }
        box->AppendStyledText(piece, {TextRun{0, 2, CharFormat{.textColour = red}}}, true);
        capture += piece;
    }
    ASSERT_GT(box->SpilledBytes(), 3 << 20);
    const std::int64_t spilled = box->SpilledBytes();
    const std::size_t resident = box->ResidentChunks();

    QTest::keyClick(recv, Qt::Key_F1);
    EXPECT_TRUE(box->GetTextRange(0, 9) == QStringLiteral("    Nivra"));
    EXPECT_EQ(box->SpilledBytes(), spilled);
    std::thread([&] {
        box->AppendStyledText(QStringLiteral("ok\r"),
                              {TextRun{0, 2, CharFormat{.textColour = green}}}, true);
    }).join();
    QTest::keyClick(recv, Qt::Key_F1);

    EXPECT_EQ(box->ResidentChunks(), resident) << "no chunk made resident";
    EXPECT_EQ(box->SpilledBytes(), spilled) << "the spilled text stayed where it was";
    const QString expected = capture + QStringLiteral("ok\r");
    ASSERT_EQ(box->GetTextLength64(), expected.size());
    const std::unique_ptr<ITextSource> source = box->ReadText(0, expected.size());
    QString back;
    for (QStringView piece = source->Next(); !piece.isEmpty(); piece = source->Next()) {
        back += piece;
    }
    EXPECT_TRUE(back == expected) << "byte-exact";
    EXPECT_EQ(box->CharFormatAt(1).textColour, red);
    EXPECT_NE(box->CharFormatAt(2).textColour, red);
    EXPECT_EQ(box->CharFormatAt(static_cast<int>(capture.size()) + 1).textColour, green);
    const TextRange64 caret = box->GetSel64();
    EXPECT_EQ(caret.start, expected.size());
    EXPECT_EQ(caret.end, expected.size());
    EXPECT_EQ(box->verticalScrollBar()->value(), box->verticalScrollBar()->maximum());
    EXPECT_EQ(box->ResidentChunks(), resident) << "nor by reading it";

    QTest::keyClick(recv, Qt::Key_F1);
    QTest::keyClick(recv, Qt::Key_F5);
    EXPECT_EQ(box->GetTextLength64(), 0);
    EXPECT_EQ(box->SpilledBytes(), 0);
    EXPECT_LT(box->ResidentBytes(), 1 << 20);
    QTest::keyClick(recv, Qt::Key_F1);
    EXPECT_TRUE(box->GetTextRange(0, 9) == QStringLiteral("    Nivra"));
    QTest::keyClick(recv, Qt::Key_F1);
    EXPECT_EQ(box->GetTextLength64(), 0);
    qunsetenv("NIVRA_SPILL_DIR");
}

// The find bar stays open over the help and counts what the box shows, the help and what
// arrives below it; the whole capture again once it is back.
TEST_F(MainDlgUtilsTest, FindCountsWhatTheBoxShowsWhileTheHelpIsShown) {
    m_dlg->show();
    QWidget* recv = m_dlg->Item(ids::IDC_RECV);
    CTextBox* box = m_dlg->TextBox(ids::IDC_RECV);
    const QString before = QStringLiteral("boot\rFATAL 1\rok\rFATAL 2\r");
    box->SetText(before);
    const auto counted = [&](qsizetype n) {
        return WaitUntil([&] { return !box->FindCounting() && box->FindCount() == n; });
    };
    box->OpenFind();
    QTest::keyClicks(box->FindBar()->Edit(), QStringLiteral("FATAL"));
    ASSERT_TRUE(counted(2));

    QTest::keyClick(recv, Qt::Key_F1);
    std::thread([&] { box->AppendText(QStringLiteral("FATAL 3\r"), true); }).join();
    EXPECT_TRUE(box->IsFindOpen());
    EXPECT_TRUE(counted(1)) << box->FindCount();
    QTest::keyClick(recv, Qt::Key_F1);
    EXPECT_TRUE(counted(3)) << box->FindCount();
    ASSERT_TRUE(box->FindStep(false));
    EXPECT_EQ(box->CurrentMatch()->start, before.size()) << "the one that came meanwhile";
}

// The continuous log keeps what the port sends while the help is shown, and never the help.
TEST(HelpOverAPort, TheLogKeepsWhatArrivesAndNeverTheHelp) {
    ResetStateAndStore();
    rig::CDialogRig rig;
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.SelectAndOpen());
    QTemporaryDir files;
    const QString log = files.filePath("port.log");
    rig.prompts.fileAnswers.push_back(log);
    rig.dlg->SendCommand(0, ids::kExtLogText);
    ASSERT_TRUE(g_state.Extended.LogOn);
    ITextBox& recv = rig.dlg->Box(ids::IDC_RECV);
    QWidget* box = rig.dlg->Item(ids::IDC_RECV);
    recv.SetText(QString());
    const auto shows = [&](const QString& text) {
        return WaitUntil([&] { return recv.GetText().endsWith(text); });
    };

    ASSERT_TRUE(rig.pair.WriteFar("boot\n"));
    ASSERT_TRUE(shows(QStringLiteral("boot\r")));
    QTest::keyClick(box, Qt::Key_F1);
    ASSERT_TRUE(rig.pair.WriteFar("login: "));
    ASSERT_TRUE(shows(QStringLiteral("login: ")));
    EXPECT_TRUE(recv.GetText().startsWith(QStringLiteral("    Nivra"))) << "below the help";
    QTest::keyClick(box, Qt::Key_F1);
    EXPECT_EQ(recv.GetText(), QStringLiteral("boot\rlogin: "));

    rig.dlg->SendCommand(0, ids::kExtLogStop);
    ASSERT_TRUE(CReceiveLog::WaitForStoppedWriters(10000));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("boot\nlogin: "));
}

TEST_F(MainDlgUtilsTest, TestTextsFillBothSendBoxesWithTextAndItsBytes) {
    m_dlg->Utilities().ShowRandomTestText();
    const QString text = Text(ids::IDC_TEXT_INPUT);
    ASSERT_FALSE(text.isEmpty());
    // The hex box holds the GBK bytes of exactly what the text box shows (breaks as LF).
    QString sent = text;
    sent.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QByteArray bytes = CCodePage::UnicodeToGbk(sent);
    QString hex;
    for (const char c : bytes) {
        hex += QStringLiteral("%1 ").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'));
    }
    EXPECT_EQ(Text(ids::IDC_HEX_INPUT), hex.toUpper());

    // F3 alternates: first all 256 byte values, then 0x20..0x7D and the fixed pattern.
    m_dlg->Utilities().ToggleTestTexts();
    EXPECT_TRUE(Text(ids::IDC_HEX_INPUT).startsWith(QStringLiteral("00 01 02 ")));
    EXPECT_TRUE(Text(ids::IDC_HEX_INPUT).endsWith(QStringLiteral("FE FF ")));
    m_dlg->Utilities().ToggleTestTexts();
    EXPECT_TRUE(Text(ids::IDC_HEX_INPUT).startsWith(QStringLiteral("20 21 22 ")));
    EXPECT_TRUE(Text(ids::IDC_TEXT_INPUT).startsWith(QStringLiteral("0123456789\r")));
}

// F2 and F3 keep what the send boxes held: Ctrl+Z in a box brings back each text the test
// texts replaced, one press per test text, styles included.
TEST_F(MainDlgUtilsTest, TestTextsGoBackWithCtrlZ) {
    m_dlg->show();
    QWidget* text = m_dlg->Item(ids::IDC_TEXT_INPUT);
    QWidget* hex = m_dlg->Item(ids::IDC_HEX_INPUT);
    CTextBox* textBox = m_dlg->TextBox(ids::IDC_TEXT_INPUT);
    const QString mine = QStringLiteral("AT+GMR\rAT+CWMODE?");
    const QString myBytes = QStringLiteral("41 54 0D ");
    m_dlg->Box(ids::IDC_TEXT_INPUT).SetText(mine);
    m_dlg->Box(ids::IDC_HEX_INPUT).SetText(myBytes);
    const COLORREF red = Rgb(255, 0, 0);
    textBox->SetSel(0, 2);
    textBox->SetCharFormat(CharFormat{.textColour = red}, FormatScope::Selection);

    const struct {
        const char* name;
        std::vector<Qt::Key> keys;
    } cases[] = {{"F2", {Qt::Key_F2}},
                 {"F3", {Qt::Key_F3}},
                 {"F3 F2 F3", {Qt::Key_F3, Qt::Key_F2, Qt::Key_F3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (Qt::Key key : c.keys) {
            QTest::keyClick(text, key);
        }
        ASSERT_NE(Text(ids::IDC_TEXT_INPUT), mine);
        ASSERT_NE(Text(ids::IDC_HEX_INPUT), myBytes);
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            EXPECT_NE(Text(ids::IDC_TEXT_INPUT), mine) << "back after " << i << " presses";
            CtrlZ(text);
            CtrlZ(hex);
        }
        EXPECT_EQ(Text(ids::IDC_TEXT_INPUT), mine);
        EXPECT_EQ(Text(ids::IDC_HEX_INPUT), myBytes);
        EXPECT_EQ(textBox->CharFormatAt(1).textColour, red);
        EXPECT_NE(textBox->CharFormatAt(2).textColour, red);
    }

    // A text too large to keep a copy of is given up, as when a box that size is emptied.
    textBox->SetText(QString(CTextBox::kLargestUndoableClear + 1, u'x'));
    QTest::keyClick(text, Qt::Key_F2);
    EXPECT_NE(textBox->GetTextLength(), CTextBox::kLargestUndoableClear + 1);
    EXPECT_FALSE(textBox->CanUndo());
}

TEST_F(MainDlgUtilsTest, CodeTablesGoToTheBoxUnderTheMenuWhole) {
    g_state.ContextCtrlId = ids::IDC_TEXT_INPUT;
    m_dlg->SendCommand(0, ids::kCmdAsciiTable);
    QString expected = BuildAsciiTable(false);
    expected.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    EXPECT_EQ(Text(ids::IDC_TEXT_INPUT), expected);

    // The middle button: the one-line variant, appended.
    m_dlg->Box(ids::IDC_TEXT_INPUT).SetText(QString());
    m_input.middle = true;
    m_dlg->SendCommand(0, ids::kCmdAsciiTable);
    m_input.middle = false;
    EXPECT_EQ(Text(ids::IDC_TEXT_INPUT).size(), 97);

    // The GBK table arrives whole: every portion, nothing cut.
    g_state.ContextCtrlId = ids::IDC_RECV;
    m_dlg->Box(ids::IDC_RECV).SetText(QString());
    m_dlg->SendCommand(0, ids::kCmdGbkTable);
    QString table = BuildGbkTable(false).join(QString());
    table.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    EXPECT_EQ(Text(ids::IDC_RECV), table);

    // Without a box under the menu nothing is written anywhere.
    g_state.ContextCtrlId = 0;
    m_dlg->Box(ids::IDC_RECV).SetText(QString());
    m_dlg->SendCommand(0, ids::kCmdAsciiTable);
    EXPECT_EQ(Text(ids::IDC_RECV), QString());
}

TEST_F(MainDlgUtilsTest, ClipboardCleanUpCollapsesOrJoinsLines) {
    PutTextOnClipboard(QStringLiteral("a\r\n\r\n\r\nb\r\nc"));
    m_dlg->SendCommand(0, ids::kCmdFormatClipboard);
    EXPECT_EQ(ReadClipboardText(), QStringLiteral("a\r\nb\r\nc"));
    m_input.middle = true;
    m_dlg->SendCommand(0, ids::kCmdFormatClipboard);
    m_input.middle = false;
    EXPECT_EQ(ReadClipboardText(), QStringLiteral("abc"));
}

// F7 appends the report at the end and scrolls to it; its closing rule goes in as an
// insertion that cannot be undone, so Ctrl+Z cannot take the report apart afterwards.
TEST_F(MainDlgUtilsTest, DriveReportEndsTheReceiveBoxAndCannotBeUndone) {
    CTextBox* recv = m_dlg->TextBox(ids::IDC_RECV);
    recv->SetText(QStringLiteral("before\n"));
    m_dlg->Utilities().ShowDriveReport();
    QString end = QString::fromUtf16(texts::kDriveReportEnd);
    end.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const QString text = Text(ids::IDC_RECV);
    EXPECT_TRUE(text.startsWith(QStringLiteral("before\r"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(end)) << text.right(80).toStdString();
    EXPECT_FALSE(recv->CanUndo());
}

} // namespace
