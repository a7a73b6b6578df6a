// Watch words in the whole dialog on a socat pty pair: the editor's list stored and put on the
// receive box, words marked as they arrive, their counts on the status line.
#include "app/ExtendedMenu.h"
#include "persist/WatchWordList.h"
#include "platform/ui/CTextBox.h"
#include "res/Texts.h"
#include "support/DialogRig.h"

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

} // namespace
