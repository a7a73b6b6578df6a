// The extended options on the real dialog (offscreen) over a real socat pty pair, with the
// real settings file: bytes at the far end, text in the box, files on disk.
#include "app/CMainDlg.h"
#include "app/ExtendedMenu.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "display/CReceiveLog.h"
#include "persist/CPersistController.h"
#include "persist/CRegSettingsKey.h"
#include "platform/ui/CTextBox.h"
#include "res/Texts.h"
#include "serial/CSerialController.h"
#include "serial/CSerialPort.h"
#include "support/DialogRig.h"
#include "support/PtyPair.h"
#include "support/QtPrint.h"
#include "support/ScriptedPrompts.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

using CMainDlgPtr = std::unique_ptr<CMainDlg>;

QString U(const char16_t* text) {
    return QString::fromUtf16(text);
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExtendedOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStateAndStore();
        ASSERT_TRUE(m_rig.Start());
    }
    void TearDown() override { m_rig.Shut(); }

    // A new start of the program on the same store: state from its defaults, then loaded.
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
        Recv().SetText(QString());
    }
    ITextBox& Recv() { return m_dlg->Box(ids::IDC_RECV); }
    bool RecvBecomes(const QString& text) {
        return WaitUntil([&] { return Recv().GetText() == text; });
    }
    void Choose(int id) { m_dlg->SendCommand(0, id); }
    // Writes everything at the far end while the dialog keeps serving the receive box (the
    // receive thread waits for the box when it falls behind, and the box is this thread's).
    bool FarWrite(const QByteArray& bytes) {
        qsizetype done = 0;
        return WaitUntil(
            [&] {
                while (done < bytes.size()) {
                    const ssize_t n = ::write(
                        m_pair.FarFd(), bytes.constData() + done,
                        static_cast<std::size_t>(std::min<qsizetype>(4096, bytes.size() - done)));
                    if (n <= 0) {
                        return false;
                    }
                    done += n;
                }
                return true;
            },
            30000);
    }
    // Starts a text send once the previous send has ended (a kind starts only when idle).
    void SendText() {
        ASSERT_TRUE(WaitUntil([] { return g_state.AllSendersReady(); }));
        m_dlg->SendCommand(0, ids::IDC_SEND_TEXT);
    }
    // What the far end receives until count bytes came, the dialog serving its workers
    // meanwhile (a send worker's calls into the dialog wait for this thread).
    QByteArray FarBytes(qsizetype count, int timeoutMs = 10000) {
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

TEST_F(ExtendedOptionsTest, ReceiveOptionsShowWhatArrivesAndSurviveARestart) {
    SelectAndOpen();
    // UTF-8 with a character cut between two writes.
    Choose(ids::kExtEncodingUtf8);
    ASSERT_TRUE(m_pair.WriteFar("u:\xE4\xB8"));
    ASSERT_TRUE(WaitUntil([&] { return Recv().GetText() == QStringLiteral("u:"); }));
    ASSERT_TRUE(m_pair.WriteFar("\xAD\xFFok\n"));
    EXPECT_TRUE(RecvBecomes(U(u"u:中\uFFFDok\r"))) << Recv().GetText().toStdString();

    // Escape sequences removed (applied leaves the same text; its colours are the box's).
    Choose(ids::kExtAnsiApply);
    Recv().SetText(QString());
    ASSERT_TRUE(m_pair.WriteFar("\x1b[1;31mred\x1b[0m \x1b]0;title\x07plain\x1b[2K\n"));
    EXPECT_TRUE(RecvBecomes(QStringLiteral("red plain\r"))) << Recv().GetText().toStdString();

    // Timestamps at the start of each line.
    Choose(ids::kExtTimestamps);
    Recv().SetText(QString());
    ASSERT_TRUE(m_pair.WriteFar("one\ntwo\n"));
    const QRegularExpression stamped(QStringLiteral(
        "^\\[\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] one\\r\\[\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] "
        "two\\r$"));
    EXPECT_TRUE(WaitUntil([&] { return stamped.match(Recv().GetText()).hasMatch(); }))
        << Recv().GetText().toStdString();
    Choose(ids::kExtTimestamps);

    // Hex lines of 16 with offset and ASCII; the rest of a frame after its idle gap. How
    // the pty cuts the bytes into reads (and so into frames) is not ours to know: every line
    // is a whole line, and the lines together hold every byte in order.
    Choose(ids::kExtHexLines);
    m_dlg->SendCommand(0, ids::IDC_VIEW_MODE);
    Recv().SetText(QString());
    const QByteArray sent = "0123456789ABCDEFxyz";
    ASSERT_TRUE(FarWrite(sent));
    const QRegularExpression line(
        QStringLiteral("^([0-9A-F]{8})  ((?:[0-9A-F]{2} |   ){16}) ([ -~]{1,16})$"));
    QByteArray shownBytes;
    QByteArray shownAscii;
    const auto parse = [&] {
        shownBytes.clear();
        shownAscii.clear();
        const QString text = Recv().GetText();
        if (!text.endsWith(u'\r')) {
            return false;
        }
        for (const QString& row : text.chopped(1).split(u'\r')) {
            const QRegularExpressionMatch m = line.match(row);
            if (!m.hasMatch()) {
                return false;
            }
            const QByteArray bytes = QByteArray::fromHex(m.captured(2).toLatin1());
            if (bytes.size() != m.captured(3).size()) {
                return false;
            }
            shownBytes += bytes;
            shownAscii += m.captured(3).toLatin1();
        }
        return shownBytes == sent;
    };
    EXPECT_TRUE(WaitUntil(parse)) << Recv().GetText().toStdString();
    EXPECT_EQ(shownAscii, sent);
    EXPECT_TRUE(Recv().GetText().startsWith(QStringLiteral("00000000  30 31 ")));

    // Each choice was stored at once and is back after a restart, checked in the menu.
    Restart();
    EXPECT_EQ(g_state.Extended.Encoding, TextEncoding::Utf8);
    EXPECT_EQ(g_state.Extended.Ansi, AnsiMode::Apply);
    EXPECT_FALSE(g_state.Extended.Timestamps);
    EXPECT_EQ(g_state.Extended.HexLayout, HexLayout::Lines16);
    const MenuItem menu = BuildExtendedMenu(g_state);
    EXPECT_TRUE(FindMenuItem(menu.submenu, ids::kExtEncodingUtf8)->checked);
    EXPECT_TRUE(FindMenuItem(menu.submenu, ids::kExtHexLines)->checked);
    EXPECT_FALSE(FindMenuItem(menu.submenu, ids::kExtEncodingGbk)->checked);
}

TEST_F(ExtendedOptionsTest, TextAndSelectionSendsTakeTheLineEndingAndEncoding) {
    SelectAndOpen();
    ITextBox& text = m_dlg->Box(ids::IDC_TEXT_INPUT);
    // Defaults: LF between lines only, GBK.
    text.SetText(U(u"AT\r中"));
    SendText();
    EXPECT_EQ(FarBytes(5), QByteArray("AT\n\xD6\xD0"));

    Choose(ids::kExtLineCrLf);
    Choose(ids::kExtEncodingUtf8);
    SendText();
    EXPECT_EQ(FarBytes(9), QByteArray("AT\r\n\xE4\xB8\xAD\r\n"));

    Choose(ids::kExtLineCr);
    text.SetText(QStringLiteral("AT"));
    SendText();
    EXPECT_EQ(FarBytes(3), QByteArray("AT\r"));

    // The selection send of the receive box too.
    Recv().SetText(QStringLiteral("x\ry"));
    Recv().SetSel(0, 3);
    g_state.ContextCtrlId = ids::IDC_RECV;
    g_state.ContextSelEmpty = false;
    ASSERT_TRUE(WaitUntil([] { return g_state.AllSendersReady(); }));
    m_dlg->SendCommand(0, ids::kCmdSendSelection);
    EXPECT_EQ(FarBytes(4), QByteArray("x\ry\r"));
    EXPECT_TRUE(WaitUntil([] { return g_state.AllSendersReady(); }));
    EXPECT_EQ(FarBytes(1, 300), QByteArray()) << "nothing more";
}

TEST_F(ExtendedOptionsTest, ContinuousLogsKeepEveryByteAcrossCloseAndReopen) {
    SelectAndOpen();
    const QString raw = m_files.filePath("capture.bin");
    m_prompts.fileAnswers.push_back(raw);
    Choose(ids::kExtLogRaw);
    ASSERT_TRUE(g_state.Extended.LogOn);
    EXPECT_TRUE(m_dlg->windowTitle().endsWith(U(texts::kExtTitleLogging)));
    EXPECT_TRUE(Recv().GetText().contains(raw));

    std::mt19937 random(5);
    QByteArray sent(48 * 1024, '\0');
    for (char& c : sent) {
        c = static_cast<char>(random());
    }
    m_dlg->SendCommand(0, ids::IDC_VIEW_MODE); // hex view: every byte shows
    ASSERT_TRUE(FarWrite(sent.first(20000)));
    ASSERT_TRUE(WaitUntil([&] { return ReadAll(raw).size() == 20000; }, 20000));
    // Closing and reopening the port keeps the log running.
    m_dlg->OnOpenClose();
    m_dlg->OnOpenClose();
    ASSERT_TRUE(g_state.PortOpen);
    ASSERT_TRUE(FarWrite(sent.sliced(20000)));
    ASSERT_TRUE(WaitUntil([&] { return ReadAll(raw).size() == sent.size(); }, 20000));
    Choose(ids::kExtLogStop);
    EXPECT_FALSE(g_state.Extended.LogOn);
    ASSERT_TRUE(CReceiveLog::WaitForStoppedWriters(10000));
    EXPECT_EQ(ReadAll(raw), sent);
    EXPECT_FALSE(m_dlg->windowTitle().contains(U(texts::kExtTitleLogging)));

    // The shown text as UTF-8, appended to what the file held, with the timestamps.
    m_dlg->SendCommand(0, ids::IDC_VIEW_MODE);
    const QString shown = m_files.filePath("shown");
    {
        QFile f(shown + ".log");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("before\n");
    }
    m_prompts.fileAnswers.push_back(shown + ".log");
    Choose(ids::kExtLogText);
    ASSERT_TRUE(g_state.Extended.LogOn);
    ASSERT_TRUE(m_pair.WriteFar("\xC4\xE3\xBA\xC3\r\nend"));
    ASSERT_TRUE(WaitUntil([&] { return ReadAll(shown + ".log").size() == 7 + 11; }))
        << ReadAll(shown + ".log").toHex(' ').toStdString();
    // A log survives a restart too.
    Restart();
    EXPECT_TRUE(g_state.Extended.LogOn);
    SelectAndOpen();
    ASSERT_TRUE(m_pair.WriteFar("!"));
    ASSERT_TRUE(WaitUntil([&] { return ReadAll(shown + ".log").size() == 7 + 12; }));
    Choose(ids::kExtLogStop);
    ASSERT_TRUE(CReceiveLog::WaitForStoppedWriters(10000));
    EXPECT_EQ(ReadAll(shown + ".log"), QByteArray("before\n\xE4\xBD\xA0\xE5\xA5\xBD \nend!"));
}

// A log target the log refuses gets one line saying why in words, not an errno text.
TEST_F(ExtendedOptionsTest, ARefusedLogTargetSaysWhy) {
    const QString fifo = m_files.filePath("pipe.log");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    m_prompts.fileAnswers.push_back(fifo);
    Choose(ids::kExtLogText);
    EXPECT_FALSE(g_state.Extended.LogOn);
    const QString recv = Recv().GetText();
    EXPECT_TRUE(recv.contains(QString::fromUtf16(texts::kExtLogOpenFailed)
                                  .arg(fifo, QString::fromUtf16(texts::kExtLogNotRegular))
                                  .chopped(1)))
        << recv.toStdString();
}

TEST_F(ExtendedOptionsTest, AFullDiskStopsTheLogWithOneLineAndTheBoxKeepsEverything) {
    const QString dir = m_files.filePath("small");
    ASSERT_TRUE(QDir().mkpath(dir));
    // In a mount namespace of this test's own (each test runs as a process of its own): a
    // disk appearing for every process would show in the dialogs of tests running beside it.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=32k") != 0) {
        GTEST_SKIP() << "a small tmpfs cannot be mounted here";
    }
    struct Unmount {
        QByteArray path;
        CMainDlgPtr& dlg;
        ~Unmount() {
            CloseDialogForTest(dlg);
            ::umount2(path.constData(), MNT_DETACH);
        }
    } unmount{QFile::encodeName(dir), m_dlg};
    // A start after the mount, so the drive watch does not announce it in the box.
    Restart();
    SelectAndOpen();
    m_prompts.fileAnswers.push_back(dir + "/full.log");
    Choose(ids::kExtLogText);
    ASSERT_TRUE(g_state.Extended.LogOn);
    Recv().SetText(QString());
    QByteArray sent;
    for (int i = 0; i < 1500; ++i) {
        sent += QByteArray::number(i).rightJustified(60, '.') + '\n';
    }
    ASSERT_TRUE(FarWrite(sent));
    EXPECT_TRUE(WaitUntil([&] { return !g_state.Extended.LogOn; }, 30000));
    // One line says why; apart from it the box holds exactly what was received.
    QString failed = U(texts::kExtLogWriteFailed)
                         .arg(dir + "/full.log", QString::fromLocal8Bit(std::strerror(ENOSPC)));
    failed.replace(u'\n', u'\r');
    QString expected = QString::fromLatin1(sent);
    expected.replace(u'\n', u'\r');
    EXPECT_TRUE(WaitUntil(
        [&] {
            const QString text = Recv().GetText();
            return text.count(failed) == 1 && QString(text).remove(failed) == expected;
        },
        30000))
        << [&] {
               const QString text = Recv().GetText();
               qsizetype i = 0;
               while (i < text.size() && i < expected.size() && text[i] == expected[i]) {
                   ++i;
               }
               return text.mid(i, 300).toStdString();
           }();
    EXPECT_FALSE(m_dlg->windowTitle().contains(U(texts::kExtTitleLogging)));
}

TEST_F(ExtendedOptionsTest, ReconnectReopensTheReplugggedPortOnlyWhenOn) {
    SelectAndOpen();
    // The arrival lines since the box was last emptied (the reopen, when on, comes first).
    const QString arrived = U(texts::kPortArrived).arg(m_pair.PortPath()).chopped(1);
    const auto Arrivals = [&] { return Recv().GetText().count(arrived); };
    // Off: a replug leaves the port closed, as always.
    m_pair.Kill(SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return !g_state.PortOpen; }));
    Recv().SetText(QString());
    ASSERT_TRUE(m_pair.Restart());
    ASSERT_TRUE(WaitUntil([&] { return Arrivals() == 1; }));
    EXPECT_FALSE(g_state.PortOpen);

    Choose(ids::kExtReconnect);
    m_dlg->OnOpenClose();
    ASSERT_TRUE(g_state.PortOpen);
    Recv().SetText(QString());
    m_pair.Kill(SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return !g_state.PortOpen; }));
    ASSERT_TRUE(m_pair.Restart());
    EXPECT_TRUE(WaitUntil([&] { return g_state.PortOpen.load(); }, 10000));
    const QString reopened = U(texts::kExtReopened).arg(m_pair.PortPath());
    EXPECT_TRUE(WaitUntil([&] { return Recv().GetText().count(reopened.chopped(1)) == 1; }))
        << Recv().GetText().toStdString();
    Recv().SetText(QString());
    ASSERT_TRUE(m_pair.WriteFar("back"));
    EXPECT_TRUE(RecvBecomes(QStringLiteral("back")));

    // The user closing the port ends the wait.
    m_dlg->OnOpenClose();
    Recv().SetText(QString());
    m_pair.Kill(SIGTERM);
    ASSERT_TRUE(m_pair.Restart());
    ASSERT_TRUE(WaitUntil([&] { return Arrivals() == 1; }));
    EXPECT_FALSE(g_state.PortOpen);
}

TEST_F(ExtendedOptionsTest, SaveAsUtf8AndUtf8TextLoad) {
    const QString path = m_files.filePath("box.txt");
    Recv().SetText(U(u"第一行\r second"));
    g_state.ContextCtrlId = ids::IDC_RECV;
    Choose(ids::kExtSaveUtf8);
    m_prompts.fileAnswers.push_back(path);
    m_dlg->SendCommand(0, ids::kCmdSaveText);
    ASSERT_TRUE(WaitUntil([&] { return !m_dlg->Persist().IsTextSaveRunning(); }));
    EXPECT_EQ(ReadAll(path), QByteArray("\xE7\xAC\xAC\xE4\xB8\x80\xE8\xA1\x8C\n second"));

    // Loaded back in either encoding mode it reads as the text it was.
    Recv().SetText(QString());
    m_prompts.fileAnswers.push_back(path);
    m_dlg->SendCommand(0, ids::kCmdLoadText);
    EXPECT_EQ(Recv().GetText(), U(u"第一行\r second"));

    // Off again: the saved layout is the UTF-16 one.
    Choose(ids::kExtSaveUtf8);
    m_prompts.fileAnswers.push_back(path);
    m_dlg->SendCommand(0, ids::kCmdSaveText);
    ASSERT_TRUE(WaitUntil([&] { return !m_dlg->Persist().IsTextSaveRunning(); }));
    EXPECT_TRUE(ReadAll(path).startsWith("\xFF\xFE"));
}

TEST_F(ExtendedOptionsTest, ModemLinesOnAPtyShowNothingAndStayStored) {
    SelectAndOpen();
    const QString before = m_dlg->Box(ids::IDC_STATUS).GetText();
    EXPECT_FALSE(before.contains(QStringLiteral("CTS:")));
    Choose(ids::kExtDtr);
    EXPECT_TRUE(g_state.Extended.DtrOn);
    EXPECT_TRUE(g_state.PortOpen) << "a pty without modem lines keeps working";
    ASSERT_TRUE(m_pair.WriteFar("still"));
    EXPECT_TRUE(RecvBecomes(QStringLiteral("still")));
    EXPECT_EQ(g_mainKey.ReadDword(u"ModemDtrOn"), std::optional<std::uint32_t>(1));
    EXPECT_FALSE(m_dlg->Box(ids::IDC_STATUS).GetText().contains(QStringLiteral("CTS:")));
}

TEST_F(ExtendedOptionsTest, AppliedEscapeSequencesColourTheReceivedText) {
    SelectAndOpen();
    Choose(ids::kExtAnsiApply);
    ASSERT_TRUE(m_pair.WriteFar("a\x1b[1;31mred\x1b[0mb\x1b[44mc\x1b[m\n"));
    ASSERT_TRUE(RecvBecomes(QStringLiteral("aredbc\r"))) << Recv().GetText().toStdString();
    // The format of the character before each position, as the box keeps it.
    CTextBox* box = m_dlg->TextBox(ids::IDC_RECV);
    const auto formatAt = [&](int position) { return box->CharFormatAt(position - 1); };
    const CharFormat plain = formatAt(1);
    const CharFormat red = formatAt(3);
    EXPECT_EQ(red.textColour, Rgb(205, 0, 0));
    EXPECT_EQ(red.bold, true);
    EXPECT_NE(plain.textColour, Rgb(205, 0, 0));
    EXPECT_NE(plain.bold, true);
    EXPECT_EQ(formatAt(5).textColour, plain.textColour) << "reset";
    EXPECT_EQ(formatAt(6).backColour, Rgb(0, 0, 238));
}
