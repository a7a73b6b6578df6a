// Watch words in the whole dialog on a socat pty pair: the editor's list stored and put on the
// receive box, words marked as they arrive, their counts on the status line.
#include "app/ExtendedMenu.h"
#include "persist/WatchWordList.h"
#include "platform/ui/CTextBox.h"
#include "platform/ui/CWordListEditor.h"
#include "platform/ui/QtColour.h"
#include "res/Texts.h"
#include "support/DialogRig.h"
#include "support/QtPrint.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

using namespace rig;

QString T(const char16_t* text) {
    return QString::fromUtf16(text);
}

class WatchWordsInDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStateAndStore();
        ASSERT_TRUE(m_rig.Start());
    }
    void TearDown() override { m_rig.Shut(); }

    // Chooses 扩展功能 → 关注词… and answers the editor.
    void Edit(const QStringList& lines, std::vector<bool> switches) {
        m_rig.prompts.wordListAnswers.push_back(WordListAnswer{lines, std::move(switches)});
        m_rig.dlg->SendCommand(0, ids::kExtWatchWords);
    }
    QString Status() { return m_rig.dlg->Box(ids::IDC_STATUS).GetText(); }
    bool StatusShows(const QString& part) {
        return WaitUntil([&] { return Status().contains(part); }, probe::Scaled(10000));
    }
    bool MenuChecked() {
        for (const MenuItem& item : BuildExtendedMenu(g_state).submenu) {
            if (item.id == ids::kExtWatchWords) {
                return item.checked;
            }
        }
        ADD_FAILURE() << "no watch words item";
        return false;
    }
    // The watched text's marks in the receive box: [start, end) and colour.
    std::vector<Highlight> Marks() {
        CTextBox* box = m_rig.dlg->TextBox(ids::IDC_RECV);
        std::vector<Highlight> out;
        for (const Highlight& h : box->HighlightsIn(0, box->Doc().Length())) {
            if (h.kind == HighlightKind::Watch) {
                out.push_back(h);
            }
        }
        return out;
    }

    CDialogRig m_rig;
};

TEST_F(WatchWordsInDialog, WordsAreMarkedAndCountedAsTheyArriveAndClearedWithTheBox) {
    const QString plainStatus = Status();
    EXPECT_FALSE(plainStatus.contains(T(texts::kWatchStatus).arg(QString())));
    EXPECT_FALSE(MenuChecked());

    // Case on, regular expressions on.
    Edit({"ERROR", "dev[0-9]+"}, {true, false, true});
    ASSERT_EQ(m_rig.prompts.asked.size(), 1u);
    const WordListRequest& asked = m_rig.prompts.asked[0].wordList;
    EXPECT_EQ(asked.title, T(texts::kWatchWordsTitle));
    EXPECT_TRUE(asked.lines.isEmpty());
    EXPECT_EQ(asked.switches, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(MenuChecked());
    EXPECT_TRUE(StatusShows(QStringLiteral("ERROR:0 dev[0-9]+:0")));

    ASSERT_TRUE(m_rig.SelectAndOpen());
    // A word cut between two reads is marked whole; "error" is not (case).
    ASSERT_TRUE(m_rig.pair.WriteFar("boot error ERR"));
    ASSERT_TRUE(WaitUntil([&] { return m_rig.Recv().contains("ERR"); }, probe::Scaled(10000)));
    ASSERT_TRUE(m_rig.pair.WriteFar("OR on dev12\n"));
    EXPECT_TRUE(StatusShows(QStringLiteral("ERROR:1 dev[0-9]+:1"))) << Status().toStdString();
    const QString text = m_rig.Recv();
    const qsizetype error = text.indexOf("ERROR");
    const qsizetype dev = text.indexOf("dev12");
    ASSERT_GE(error, 0);
    ASSERT_GE(dev, 0);
    const std::vector<Highlight> marks = Marks();
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].start, error);
    EXPECT_EQ(marks[0].end, error + 5);
    EXPECT_EQ(marks[1].start, dev);
    EXPECT_EQ(marks[1].end, dev + 5);
    EXPECT_NE(marks[0].colour, marks[1].colour) << "each word its own colour";

    // Clearing the box counts from nothing again.
    m_rig.Press(ids::IDC_CLEAR);
    EXPECT_TRUE(StatusShows(QStringLiteral("ERROR:0 dev[0-9]+:0"))) << Status().toStdString();
    EXPECT_TRUE(Marks().empty());
}

TEST_F(WatchWordsInDialog, AnInvalidListIsRefusedAndTheStoredOneReturnsAtTheNextStart) {
    Edit({"FATAL", "bad("}, {false, false, true});
    ASSERT_EQ(m_rig.prompts.asked.size(), 1u);
    EXPECT_TRUE(m_rig.prompts.asked[0].refusal.startsWith(T(texts::kWatchBadRegex).arg(2).arg("")))
        << m_rig.prompts.asked[0].refusal.toStdString();
    EXPECT_FALSE(MenuChecked()) << "a refused list changes nothing";

    QStringList tooMany;
    for (int i = 0; i < kMaxWatchWords + 1; ++i) {
        tooMany << QStringLiteral("w%1").arg(i);
    }
    Edit(tooMany, {false, false, false});
    EXPECT_EQ(m_rig.prompts.asked.back().refusal, T(texts::kWatchTooMany).arg(kMaxWatchWords));

    // Caseless plain words, stored and loaded by the next start.
    Edit({"fatal", "温度"}, {false, false, false});
    m_rig.Shut();
    ASSERT_TRUE(m_rig.Start());
    EXPECT_TRUE(MenuChecked());
    EXPECT_TRUE(StatusShows(QStringLiteral("fatal:0 温度:0")));
    ASSERT_TRUE(m_rig.SelectAndOpen());
    ASSERT_TRUE(m_rig.pair.WriteFar("FATAL 1\n"));
    EXPECT_TRUE(StatusShows(QStringLiteral("fatal:1 温度:0"))) << Status().toStdString();

    // The editor offers the list as stored; emptying it gives the plain status line back.
    Edit({}, {false, false, false});
    EXPECT_EQ(m_rig.prompts.asked.back().wordList.lines, (QStringList{"fatal", "温度"}));
    EXPECT_FALSE(MenuChecked());
    EXPECT_TRUE(WaitUntil([&] { return !Status().contains(T(texts::kWatchStatus).arg("")); },
                          probe::Scaled(10000)));
    EXPECT_TRUE(Marks().empty());
}

// The colour of a word chosen in the real editor (through the dialog's colour prompt) is what
// it is marked in, also after the next start; the other words keep the palette's colours.
TEST_F(WatchWordsInDialog, AWordsChosenColourMarksItAndReturnsAtTheNextStart) {
    const COLORREF chosen = Rgb(12, 200, 34);
    m_rig.prompts.colourAnswers.push_back({chosen, std::nullopt});
    QColor shown;
    m_rig.prompts.wordListEditor = [&](const WordListRequest& request) {
        CWordListEditor editor(request, QStringLiteral("OK"), QStringLiteral("Cancel"));
        editor.show();
        auto* edit = editor.findChild<QPlainTextEdit*>(QStringLiteral("lines"));
        edit->setPlainText(QStringLiteral("ERROR\n\nWARN"));
        QTextCursor cursor(edit->document()->findBlockByNumber(2));
        edit->setTextCursor(cursor);
        editor.findChild<QPushButton*>(QStringLiteral("colour"))->click();
        // The line is shown over the chosen colour at once.
        for (const QTextLayout::FormatRange& range :
             edit->document()->findBlockByNumber(2).layout()->formats()) {
            shown = range.format.background().color();
        }
        editor.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return std::optional<WordListAnswer>(editor.Answer());
    };
    m_rig.dlg->SendCommand(0, ids::kExtWatchWords);
    m_rig.prompts.wordListEditor = nullptr;
    ASSERT_EQ(m_rig.prompts.asked.size(), 2u);
    EXPECT_EQ(m_rig.prompts.asked[0].kind, ScriptedPrompts::Kind::Colour);
    EXPECT_EQ(m_rig.prompts.asked[0].initialColour, DefaultWatchColour(1))
        << "the colour dialog starts at the line's colour";
    EXPECT_EQ(shown, ToQColor(chosen));

    m_rig.Shut();
    ASSERT_TRUE(m_rig.Start());
    ASSERT_TRUE(m_rig.SelectAndOpen());
    ASSERT_TRUE(m_rig.pair.WriteFar("WARN ERROR\n"));
    ASSERT_TRUE(StatusShows(QStringLiteral("ERROR:1 WARN:1"))) << Status().toStdString();
    const std::vector<Highlight> marks = Marks();
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].colour, chosen) << "WARN";
    EXPECT_EQ(marks[1].colour, DefaultWatchColour(0)) << "ERROR";

    // The editor offers each word with its colour.
    Edit({"ERROR", "WARN"}, {false, false, false});
    EXPECT_EQ(m_rig.prompts.asked.back().wordList.lineColours,
              (std::vector<COLORREF>{DefaultWatchColour(0), chosen}));
}

// The status strip is rewritten as counts change; what the user holds there (a selection,
// a press of the left button) stays until let go, and the counts catch up then.
TEST_F(WatchWordsInDialog, AHoldInTheStatusStripSurvivesArrivingMatches) {
    Edit({"ERROR"}, {false, false, false});
    ASSERT_TRUE(m_rig.SelectAndOpen());
    CTextBox* status = m_rig.dlg->TextBox(ids::IDC_STATUS);
    CTextBox* recv = m_rig.dlg->TextBox(ids::IDC_RECV);
    const QPoint inside(4, 4);
    const struct {
        const char* what;
        std::function<void()> hold;
        std::function<void()> release;
        int caret; // where the caret is left; -1: where the press put it
    } holds[] = {
        {"a selection", [&] { status->SetSel(1, 6); }, [&] { status->SetSel(3, 3); }, 3},
        {"a press", [&] { QTest::mousePress(status->viewport(), Qt::LeftButton, {}, inside); },
         [&] { QTest::mouseRelease(status->viewport(), Qt::LeftButton, {}, inside); }, -1},
    };
    int count = 0;
    for (const auto& h : holds) {
        SCOPED_TRACE(h.what);
        ASSERT_TRUE(StatusShows(QStringLiteral("ERROR:%1").arg(count)));
        h.hold();
        const TextRange held = status->GetSel();
        const QString before = Status();
        int signals = 0;
        const auto connection =
            QObject::connect(recv, &CTextBox::WatchCountsChanged, [&] { ++signals; });
        ASSERT_TRUE(m_rig.pair.WriteFar("ERROR\n"));
        ++count;
        // The count is known (and the status line was asked to show it) while held.
        ASSERT_TRUE(WaitUntil(
            [&] {
                const std::vector<qsizetype> counts = recv->WatchCounts();
                return signals > 0 && !counts.empty() && counts[0] == count;
            },
            probe::Scaled(10000)));
        QObject::disconnect(connection);
        EXPECT_EQ(Status(), before);
        EXPECT_EQ(status->GetSel().start, held.start);
        EXPECT_EQ(status->GetSel().end, held.end);
        h.release();
        EXPECT_TRUE(StatusShows(QStringLiteral("ERROR:%1").arg(count))) << Status().toStdString();
        if (h.caret >= 0) {
            EXPECT_EQ(status->GetSel().end, h.caret) << "the caret stays where the user put it";
        }
    }
}

} // namespace
