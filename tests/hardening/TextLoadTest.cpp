// "载入文本..." of files of megabytes while a far end writes: the window keeps answering, the
// loaded text lands whole and in one piece, every received line shows once and in order, and
// the user may clear the box or close the window during the load.
#include "persist/CPersistController.h"
#include "persist/TextFile.h"
#include "res/Texts.h"
#include "support/DialogRig.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace rig;

// GBK lines with CR LF breaks, about size bytes.
QByteArray GbkLines(int size) {
    QByteArray bytes;
    for (int i = 0; bytes.size() < size; ++i) {
        bytes += "L" + QByteArray::number(i).rightJustified(7, '0') +
                 " \xD6\xD0\xCE\xC4 loaded text\r\n";
    }
    return bytes;
}

QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    QFile f(QDir(dir.path()).filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_EQ(f.write(bytes), bytes.size());
    return f.fileName();
}

// A file's text as the box hands it out: each break is one CR.
QString AsInBox(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace(u'\n', u'\r');
    return text;
}

// The far end writes numbered lines until told to stop, then a few more.
class CLineWriter {
public:
    explicit CLineWriter(PtyPair& pair) : m_pair(pair) {
        m_thread = std::thread([this] {
            int tail = 20;
            while (tail > 0) {
                if (m_stop) {
                    --tail;
                }
                const QByteArray line =
                    "R" + QByteArray::number(m_lines).rightJustified(6, '0') + "\n";
                if (!m_pair.WriteFar(line)) {
                    break;
                }
                ++m_lines;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~CLineWriter() { Finish(); }
    // Writes the last lines and waits for the thread; the number of lines written.
    int Finish() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        return m_lines;
    }

private:
    PtyPair& m_pair;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_lines{0};
};

bool LoadRunning(CDialogRig& rig) {
    return rig.dlg->Persist().IsTextLoadRunning();
}

void StartLoad(CDialogRig& rig, int ctrl, const QString& path) {
    g_state.ContextCtrlId = ctrl;
    rig.prompts.fileAnswers.push_back(path);
    rig.dlg->SendCommand(0, ids::kCmdLoadText);
}

} // namespace

TEST(TextLoad, LargeFileIntoTheReceiveBoxWhileLinesArrive) {
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "big.txt", GbkLines(4 * 1024 * 1024));
    const QString loaded = AsInBox(LoadTextFile(path).text);
    ASSERT_GT(loaded.size(), 3'000'000);

    CDialogRig rig;
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.SelectAndOpen());
    const QString before = rig.Recv();
    CLineWriter writer(rig.pair);
    ASSERT_TRUE(WaitUntil([&] { return rig.Recv().contains(u'R'); }, probe::Scaled(5000)));

    probe::CUiLatencyProbe ui(20);
    StartLoad(rig, ids::IDC_RECV, path);
    EXPECT_TRUE(LoadRunning(rig)) << "a file of megabytes loads beside the event loop";
    // Neither a second load nor a save starts meanwhile: no file dialog is asked for.
    const std::size_t asked = rig.prompts.asked.size();
    rig.dlg->SendCommand(0, ids::kCmdLoadText);
    rig.dlg->SendCommand(0, ids::kCmdSaveText);
    EXPECT_EQ(rig.prompts.asked.size(), asked);
    ASSERT_TRUE(WaitUntil([&] { return !LoadRunning(rig); }, probe::Scaled(120000)));
    ui.Stop();
    EXPECT_LT(ui.MaxMs(), probe::Scaled(2000)) << "the window did not answer during the load";
    EXPECT_EQ(rig.prompts.asked.size(), asked) << "a successful load shows no message";

    const int lines = writer.Finish();
    QString expected;
    for (int i = 0; i < lines; ++i) {
        expected += QStringLiteral("R%1\r").arg(i, 6, 10, QChar(u'0'));
    }
    const QString last = expected.right(8);
    ASSERT_TRUE(WaitUntil([&] { return rig.Recv().endsWith(last); }, probe::Scaled(20000)))
        << "the last line never showed";

    // The box: what was there, received text, the whole file in one piece, received text.
    const QString box = rig.Recv();
    ASSERT_TRUE(box.startsWith(before));
    const qsizetype at = box.indexOf(loaded);
    ASSERT_GE(at, before.size()) << "the loaded text is not in the box whole and in one piece";
    EXPECT_EQ(box.indexOf(loaded, at + 1), -1);
    const QString received =
        box.mid(before.size(), at - before.size()) + box.mid(at + loaded.size());
    EXPECT_EQ(received, expected) << "received lines lost, doubled or out of order";
    EXPECT_FALSE(g_state.RecvHoldForLoad);
}

// F5 during a load ends it: the box is emptied and the rest of the file never comes, while
// received text goes on showing.
TEST(TextLoad, ClearDuringALoadEndsIt) {
    QTemporaryDir dir;
    const QByteArray bytes = GbkLines(6 * 1024 * 1024);
    const QString path = WriteFile(dir, "big.txt", bytes);
    const QString lastFileLine =
        QStringLiteral("L%1").arg(bytes.count("\r\n") - 1, 7, 10, QChar(u'0'));

    CDialogRig rig;
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.SelectAndOpen());
    for (int ctrl : {ids::IDC_RECV, ids::IDC_TEXT_INPUT}) {
        ITextBox& box = rig.dlg->Box(ctrl);
        StartLoad(rig, ctrl, path);
        ASSERT_TRUE(LoadRunning(rig));
        ASSERT_TRUE(WaitUntil([&] { return box.GetText().contains(u'L'); }, probe::Scaled(20000)));
        g_state.ContextCtrlId = ctrl;
        rig.dlg->SendCommand(0, ids::kCmdClearBox);
        EXPECT_FALSE(LoadRunning(rig));
        EXPECT_FALSE(g_state.RecvHoldForLoad);
        EXPECT_EQ(box.GetText(), QString()) << ctrl;
        ASSERT_TRUE(rig.pair.WriteFar("after\n"));
        ASSERT_TRUE(WaitUntil([&] { return rig.Recv().contains(QStringLiteral("after")); },
                              probe::Scaled(5000)));
        EXPECT_FALSE(box.GetText().contains(QStringLiteral("L0"))) << ctrl;
        EXPECT_FALSE(box.GetText().contains(lastFileLine)) << ctrl;
        rig.dlg->Box(ids::IDC_RECV).SetText(QString());
    }
    // The command is free again.
    StartLoad(rig, ids::IDC_HEX_INPUT, WriteFile(dir, "small.txt", "small"));
    EXPECT_EQ(rig.dlg->Box(ids::IDC_HEX_INPUT).GetText(), QStringLiteral("small"));
}

// A file the loader thread refuses (larger than the limit) shows "打开出错" once the load has
// ended, and the box stays as it was.
TEST(TextLoad, RefusedLargeFileShowsTheOpenError) {
    QTemporaryDir dir;
    const QString big = QDir(dir.path()).filePath("huge.txt");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(static_cast<qint64>(kTextLoadLimit) + 1)); // sparse
    }
    CDialogRig rig;
    ASSERT_TRUE(rig.Start());
    rig.dlg->Box(ids::IDC_TEXT_INPUT).SetText(QStringLiteral("kept"));
    rig.prompts.asked.clear();
    StartLoad(rig, ids::IDC_TEXT_INPUT, big);
    ASSERT_TRUE(WaitUntil([&] { return !LoadRunning(rig); }, probe::Scaled(20000)));
    ASSERT_EQ(rig.prompts.asked.size(), 2u);
    EXPECT_EQ(rig.prompts.asked.back().text, QString::fromUtf16(texts::kOpenErrorText));
    EXPECT_EQ(rig.prompts.asked.back().caption, QString::fromUtf16(texts::kOpenErrorCaption));
    EXPECT_EQ(rig.dlg->Box(ids::IDC_TEXT_INPUT).GetText(), QStringLiteral("kept"));
}

// The window closed, or the dialog destroyed, while a load runs and lines arrive: the loader
// ends first and nothing is used after it is gone (run under AddressSanitizer).
TEST(TextLoad, WindowGoesDuringALoad) {
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "big.txt", GbkLines(8 * 1024 * 1024));
    for (const bool viaClose : {true, false}) {
        CDialogRig rig;
        ASSERT_TRUE(rig.Start());
        ASSERT_TRUE(rig.SelectAndOpen());
        CLineWriter writer(rig.pair);
        StartLoad(rig, ids::IDC_RECV, path);
        ASSERT_TRUE(LoadRunning(rig));
        ASSERT_TRUE(WaitUntil([&] { return rig.Recv().contains(u'L'); }, probe::Scaled(20000)));
        if (viaClose) {
            QTimer::singleShot(0, rig.dlg.get(), [&] { rig.dlg->close(); });
            EXPECT_EQ(QApplication::exec(), CMainDlg::kExitCodeClosed);
            EXPECT_FALSE(LoadRunning(rig));
            EXPECT_TRUE(rig.dlg->WorkersIdle());
        }
        rig.Shut();
        EXPECT_FALSE(g_state.RecvHoldForLoad);
        writer.Finish();
    }
}
