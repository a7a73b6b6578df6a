// A capture past the int range of the box interface (more than 2^31 characters, as a hex
// view of about 700 MB received holds), spilled to disk: "保存文本..." saves it whole, a
// selection send sends it whole, a copy is refused with one line offering the save, and no
// chunk is made resident by any of them. Minutes of work: left out of plain ctest runs
// (DISABLED_), tools/test.sh runs it on its own.
#include "app/CMainDlg.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "display/CDisplayController.h"
#include "persist/CPersistController.h"
#include "platform/ui/CTextBox.h"
#include "res/Texts.h"
#include "support/DialogRig.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

// One hex-view line's worth of bytes, repeated: every position's character is known.
const QByteArray kPattern = "41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 ";

bool MatchesPattern(const char* data, qsizetype n, std::int64_t at) {
    const qsizetype period = kPattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (data[i] != kPattern[static_cast<qsizetype>((at + i) % period)]) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(HugeCapture, DISABLED_SavedAndSentWholePastTheIntRange) {
    QTemporaryDir spill;
    ASSERT_TRUE(spill.isValid());
    qputenv("NIVRA_SPILL_DIR", QFile::encodeName(spill.path()));
    rig::CDialogRig dialog;
    ASSERT_TRUE(dialog.Start());
    ASSERT_TRUE(dialog.SelectAndOpen());
    auto* box = qobject_cast<CTextBox*>(dialog.dlg->Item(ids::IDC_RECV));
    ASSERT_NE(box, nullptr);
    box->SetText(QString()); // the lines of the open

    // Filled the fastest honest way: the box's own append, a megabyte at a time, on its thread.
    QString block;
    while (block.size() < (1 << 20)) {
        block += QString::fromLatin1(kPattern);
    }
    const std::int64_t total = std::int64_t{INT_MAX} + 64 * block.size();
    std::int64_t filled = 0;
    while (filled < total) {
        box->AppendText(block, true);
        filled += block.size();
    }
    ASSERT_EQ(box->GetTextLength64(), filled);
    EXPECT_EQ(box->GetTextLength(), INT_MAX) << "the int interface saturates";
    ASSERT_GT(box->SpilledBytes(), std::int64_t{1} << 30);
    const std::size_t resident = box->ResidentChunks();

    // Saved whole (UTF-8 layout: one byte a character here), on the save's own thread.
    QTemporaryDir out;
    const QString path = out.filePath("capture.txt");
    g_state.Extended.SaveTextUtf8 = true;
    g_state.ContextCtrlId = ids::IDC_RECV;
    box->SetSel(-1, -1);
    dialog.prompts.fileAnswers.push_back(path);
    dialog.dlg->SendCommand(0, ids::kCmdSaveText);
    ASSERT_TRUE(WaitUntil([&] { return !dialog.dlg->Persist().IsTextSaveRunning(); },
                          probe::Scaled(600000)));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    ASSERT_EQ(saved.size(), filled);
    std::int64_t at = 0;
    for (QByteArray piece = saved.read(1 << 22); !piece.isEmpty(); piece = saved.read(1 << 22)) {
        ASSERT_TRUE(MatchesPattern(piece.constData(), piece.size(), at)) << at;
        at += piece.size();
    }
    EXPECT_EQ(at, filled);
    saved.close();
    QFile::remove(path);
    EXPECT_EQ(box->ResidentChunks(), resident) << "no chunk made resident by the save";

    // Sent whole as a selection; the device receives every character in order.
    std::atomic<std::int64_t> received{0};
    std::atomic<bool> good{true};
    std::atomic<bool> stop{false};
    const int far = dialog.pair.FarFd();
    ASSERT_GE(far, 0);
    std::thread device([&] {
        std::vector<char> buffer(1 << 20);
        while (!stop && received < filled) {
            pollfd p{far, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) {
                continue;
            }
            const ssize_t n = read(far, buffer.data(), buffer.size());
            if (n > 0) {
                if (!MatchesPattern(buffer.data(), n, received)) {
                    good = false;
                }
                received += n;
            }
        }
    });
    box->SetSel(0, -1);
    g_state.ContextCtrlId = ids::IDC_RECV;
    g_state.ContextSelEmpty = false;
    ASSERT_TRUE(WaitUntil([] { return g_state.AllSendersReady(); }));
    dialog.dlg->SendCommand(0, ids::kCmdSendSelection);
    const bool whole = WaitUntil([&] { return received >= filled; }, probe::Scaled(1200000));
    stop = true;
    device.join();
    ASSERT_TRUE(whole) << received << " of " << filled;
    EXPECT_TRUE(good);
    EXPECT_EQ(received, filled);
    EXPECT_TRUE(WaitUntil([] { return g_state.AllSendersReady(); }));
    EXPECT_EQ(box->ResidentChunks(), resident) << "no chunk made resident by the send";

    // A copy of it all is refused with one line, and a cut removes nothing.
    dialog.dlg->Display().CopyOrCut(true);
    ASSERT_TRUE(WaitUntil([&] { return box->GetTextLength64() > filled; }));
    const std::unique_ptr<ITextSource> tail = box->ReadText(filled, box->GetTextLength64());
    const QString line = tail->Next().toString();
    EXPECT_TRUE(line.startsWith(QString::fromUtf16(texts::kCopyTooLarge).section(u'(', 0, 0)))
        << line.toStdString();
    qunsetenv("NIVRA_SPILL_DIR");
}
