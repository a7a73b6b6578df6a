// The receive box of the real dialog while a stream arrives on a socat pty pair: what the
// user's mouse, keys and clear commands do to it meanwhile.
#include "platform/ui/CTextBox.h"
#include "support/DialogRig.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace rig;

class RecvBoxStream : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_rig.Start());
        ASSERT_TRUE(m_rig.SelectAndOpen());
        m_box = m_rig.dlg->TextBox(ids::IDC_RECV);
        ASSERT_NE(m_box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_rig.dlg.get()));
    }
    void TearDown() override {
        m_writer.reset();
        m_rig.Shut();
    }
    // About 100 numbered lines a second, as a chatty board sends them.
    void StartStream() {
        const int fd = m_rig.pair.FarFd();
        ASSERT_GE(fd, 0);
        m_writer = std::make_unique<CFarWriter>(
            fd, 3600, [](int block) { return NumberedLines(block * 4, 4, false); });
    }
    // Waits until at least chars more characters arrived than now.
    bool Arrives(int chars) {
        const int from = m_box->GetTextLength();
        return WaitUntil([&] { return m_box->GetTextLength() >= from + chars; },
                         probe::Scaled(10000));
    }
    QPoint RowPoint(int row, int x = 6) const {
        const QRect first =
            m_box->PositionRect(m_box->LineIndex(m_box->verticalScrollBar()->value()));
        return QPoint(x, first.top() + row * first.height() + first.height() / 2);
    }

    CDialogRig m_rig;
    std::unique_ptr<CFarWriter> m_writer;
    CTextBox* m_box = nullptr;
};

// A press holds the view from the moment it happens: the drag selects the lines the user
// dragged over, in the text view and in the hex view.
TEST_F(RecvBoxStream, ADragDuringTheStreamSelectsWhatThePointerPassedOver) {
    for (const bool hex : {false, true}) {
        SCOPED_TRACE(hex ? "hex view" : "text view");
        g_state.RecvHexView = hex;
        m_box->SetText(QString());
        StartStream();
        ASSERT_TRUE(Arrives(hex ? 6000 : 2000));
        QWidget* view = m_box->viewport();
        const QPoint press = RowPoint(1, 2);
        QTest::mousePress(view, Qt::LeftButton, {}, press);
        // The first row and column under the pointer, fixed from the press on.
        const int top = m_box->verticalScrollBar()->value();
        const int from = m_box->LineIndex(top + 1);
        const int to = m_box->LineIndex(top + 4);
        const QString expected = m_box->GetTextRange(from, to);
        ASSERT_TRUE(Arrives(400)) << "text arrives while the button is down";
        QTest::mouseMove(view, RowPoint(2, 2));
        ASSERT_TRUE(Arrives(400));
        QTest::mouseMove(view, RowPoint(4, 2));
        QTest::mouseRelease(view, Qt::LeftButton, {}, RowPoint(4, 2));
        ASSERT_TRUE(Arrives(400)) << "and after the release";
        const TextRange sel = m_box->GetSel();
        EXPECT_EQ(sel.start, from);
        EXPECT_EQ(sel.end, to);
        EXPECT_EQ(m_box->GetTextRange(sel.start, sel.end), expected);
        EXPECT_EQ(m_box->verticalScrollBar()->value(), top) << "the view still holds";
        m_writer.reset();
    }
}

// While a scroll or a selection holds the view and text arrives, the box says so at its
// bottom; a click on that mark returns to the end and the box follows again.
TEST_F(RecvBoxStream, AHeldViewShowsTheMarkThatReturnsToTheEnd) {
    StartStream();
    ASSERT_TRUE(Arrives(3000));
    QScrollBar* bar = m_box->verticalScrollBar();
    EXPECT_FALSE(m_box->HeldMarkShown()) << "following: no mark";
    for (const bool selection : {false, true}) {
        SCOPED_TRACE(selection ? "selection" : "scrolled up");
        if (selection) {
            QTest::mouseDClick(m_box->viewport(), Qt::LeftButton, {}, RowPoint(1));
        } else {
            m_box->Scroll(ScrollAction::PageUp);
            QApplication::processEvents();
        }
        ASSERT_TRUE(Arrives(400));
        ASSERT_TRUE(WaitUntil([&] { return m_box->HeldMarkShown(); }));
        const QRect mark = m_box->HeldMarkRect();
        ASSERT_TRUE(m_box->viewport()->rect().contains(mark));
        const QImage shown = m_box->viewport()->grab().toImage();
        EXPECT_EQ(shown.pixelColor(mark.left() + 2, mark.center().y()),
                  m_box->palette().color(QPalette::ToolTipBase))
            << "the mark is drawn";
        QTest::mouseClick(m_box->viewport(), Qt::LeftButton, {}, mark.center());
        EXPECT_FALSE(m_box->HeldMarkShown());
        EXPECT_EQ(m_box->GetSel().start, m_box->GetSel().end);
        EXPECT_EQ(bar->value(), bar->maximum());
        const int before = m_box->GetTextLength();
        ASSERT_TRUE(Arrives(400));
        ASSERT_TRUE(WaitUntil([&] { return bar->value() == bar->maximum(); }));
        EXPECT_GT(m_box->GetSel().start, before) << "the caret follows the stream again";
    }
}

// F5 while a flood arrives: one reset of the model, the scratch file included, and what
// arrives afterwards shown in order.
TEST_F(RecvBoxStream, F5DuringAFloodGivesMemoryAndScratchBack) {
    QTemporaryDir spill;
    ASSERT_TRUE(spill.isValid());
    qputenv("NIVRA_SPILL_DIR", QFile::encodeName(spill.path()));
    m_box->SetResidentBudget(1 << 20);
    constexpr int kBlocks = 600; // 100 lines each, 2.1 MB in all
    QByteArray sent;
    for (int block = 0; block < kBlocks; ++block) {
        sent += NumberedLines(block * 100, 100, false);
    }
    const QString shown = Displayed(sent, false);
    constexpr int kBeforeF5 = 1500000;
    m_box->setFocus();
    // Whatever the box held before the flood (a line of the open) does not count as flood.
    const int before = m_box->GetTextLength();
    {
        CFarWriter writer(m_rig.pair.FarFd(), 0, [](int block) {
            return block < kBlocks ? NumberedLines(block * 100, 100, false) : QByteArray();
        });
        ASSERT_TRUE(WaitUntil(
            [&] {
                return m_box->GetTextLength() - before >= kBeforeF5 && m_box->SpilledBytes() > 0;
            },
            probe::Scaled(20000)));
        QTest::keyClick(m_box, Qt::Key_F5);
        ASSERT_TRUE(WaitUntil([&] { return m_rig.Recv().endsWith(shown.right(40)); },
                              probe::Scaled(20000)));
    }
    qunsetenv("NIVRA_SPILL_DIR");
    const QString rest = m_rig.Recv();
    ASSERT_LE(rest.size(), shown.size() - kBeforeF5) << "F5 emptied the box";
    EXPECT_TRUE(shown.endsWith(rest)) << "what came after F5 is all there, in order";
    EXPECT_EQ(m_box->SpilledBytes(), 0) << "no dead text left in the scratch file";
    EXPECT_LT(m_box->ResidentBytes(), kBeforeF5) << "nor in memory";
}

} // namespace
