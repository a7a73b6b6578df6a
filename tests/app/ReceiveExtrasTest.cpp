// The receive-view extras of the extended options on the real dialog (offscreen) over a real
// socat pty pair, with the real settings file: the text and its colours in the receive box.
#include "app/CMainDlg.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "display/CReceiveLog.h"
#include "display/ControlPictures.h"
#include "display/ReceivePipeline.h"
#include "persist/CRegSettingsKey.h"
#include "platform/ui/CTextBox.h"
#include "support/DialogRig.h"
#include "support/PtyPair.h"
#include "support/QtPrint.h"
#include "support/ScriptedPrompts.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <unistd.h>

namespace {

QString U(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Each test drives the dialog through menu and button commands, writes bytes at the far end of the
// pty pair and then polls the receive box. Input arrives asynchronously, so a check made right
// after a write has to wait for the text first.
class ReceiveExtrasTest : public ::testing::Test {
protected:
    // The reset comes before Start because the tests choose options as toggles: one Choose turns
    // an option on only if it began off.
    void SetUp() override {
        ResetStateAndStore();
        ASSERT_TRUE(m_rig.Start());
    }
    void TearDown() override { m_rig.Shut(); }

    // Empties the box after opening, so that the tests can compare its whole text and count
    // character positions from 0.
    void SelectAndOpen() {
        ASSERT_TRUE(m_rig.SelectAndOpen());
        Recv().SetText(QString());
    }
    void Choose(int id) { m_dlg->SendCommand(0, id); }
    ITextBox& Recv() { return m_dlg->Box(ids::IDC_RECV); }
    // Compares the whole text, so a partly arrived line keeps it waiting and any extra character
    // makes it fail when the wait runs out.
    bool RecvBecomes(const QString& text) {
        return WaitUntil([&] { return Recv().GetText() == text; });
    }
    // The format of the character at position in the receive box.
    CharFormat FormatAt(int position) {
        return m_dlg->TextBox(ids::IDC_RECV)->CharFormatAt(position);
    }

    rig::CDialogRig m_rig;
    // These references are bound while the fixture is constructed, so m_rig must stay declared
    // above them. m_dlg refers to the rig's owning pointer, not to the dialog, and so follows
    // whatever that pointer holds later.
    PtyPair& m_pair = m_rig.pair;
    ScriptedPrompts& m_prompts = m_rig.prompts;
    std::unique_ptr<CMainDlg>& m_dlg = m_rig.dlg;
    QTemporaryDir m_files;
};

// A file that cannot be opened reads as empty, which fails a comparison with expected content.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(ReceiveExtrasTest, ControlPicturesShowInTheBoxWhileTheLogKeepsTheCharacters) {
    SelectAndOpen();
    Choose(ids::kExtControlPictures);
    ASSERT_TRUE(g_state.Extended.ShowControls);
    EXPECT_EQ(g_mainKey.ReadDword(u"RecvControlPictures"), std::optional<std::uint32_t>(1));
    const QString log = m_files.filePath("shown.log");
    m_prompts.fileAnswers.push_back(log);
    Choose(ids::kExtLogText);
    ASSERT_TRUE(g_state.Extended.LogOn);
    Recv().SetText(QString());

    // The length is given because the NUL at index 1 would otherwise end the array after "a".
    const QByteArray sent("a\0\x1b[1mb\x07\r\n", 10);
    ASSERT_TRUE(m_pair.WriteFar(sent));
    // Ten bytes give ten characters: the CR shows as a space and the LF as the box's line break
    // \r. The pictures therefore stand at 1, 2 and 7, while the "[" at 3 keeps the plain colour.
    EXPECT_TRUE(RecvBecomes(U(u"a␀␛[1mb␇ \r"))) << Recv().GetText().toStdString();
    const CharFormat plain = FormatAt(0);
    EXPECT_EQ(FormatAt(1).textColour, kControlPictureColour);
    EXPECT_EQ(FormatAt(2).textColour, kControlPictureColour);
    EXPECT_EQ(FormatAt(3).textColour, plain.textColour);
    EXPECT_EQ(FormatAt(7).textColour, kControlPictureColour);

    Choose(ids::kExtLogStop);
    // The writer finishes after the stop command returns, so the file is read only once it is
    // done.
    ASSERT_TRUE(CReceiveLog::WaitForStoppedWriters(10000));
    // The log has the same CR to space change as the box, but keeps LF and the raw control bytes.
    EXPECT_EQ(ReadAll(log), QByteArray("a\0\x1b[1mb\x07 \n", 10));

    // The hex view shows the values as ever.
    m_dlg->SendCommand(0, ids::IDC_VIEW_MODE);
    Recv().SetText(QString());
    ASSERT_TRUE(m_pair.WriteFar(QByteArray("\0\x1b", 2)));
    EXPECT_TRUE(RecvBecomes(QStringLiteral("00 1B "))) << Recv().GetText().toStdString();

    // Off again: the text view drops the NUL and shows the escape as it came.
    m_dlg->SendCommand(0, ids::IDC_VIEW_MODE);
    Choose(ids::kExtControlPictures);
    Recv().SetText(QString());
    ASSERT_TRUE(m_pair.WriteFar(QByteArray("x\0y\x1b", 4)));
    EXPECT_TRUE(RecvBecomes(QStringLiteral("xy\x1b"))) << Recv().GetText().toStdString();
}

TEST_F(ReceiveExtrasTest, TimestampsShowTheDateOrTheGapSinceTheLineBefore) {
    SelectAndOpen();
    Choose(ids::kExtTimestamps);
    Choose(ids::kExtStampIso);
    ASSERT_EQ(g_state.Extended.TimestampFormat, TimestampFormat::Iso8601);
    ASSERT_TRUE(m_pair.WriteFar("one\n"));
    // The time cannot be known beforehand, so the shape is matched, for example
    // "[2024-01-02T03:04:05.678+01:00] one" and a line break. The anchors rule out a second stamp
    // or stray text.
    const QRegularExpression iso(QStringLiteral(
        "^\\[\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d\\] one\\r$"));
    EXPECT_TRUE(WaitUntil([&] { return iso.match(Recv().GetText()).hasMatch(); }))
        << Recv().GetText().toStdString();

    Choose(ids::kExtStampDelta);
    Recv().SetText(QString());
    ASSERT_TRUE(m_pair.WriteFar("two\n"));
    // Matches a gap such as "[+0.123] two"; the line "one" received above is the one before it.
    const QRegularExpression delta(QStringLiteral("^\\[\\+\\d+\\.\\d{3}\\] two\\r$"));
    EXPECT_TRUE(WaitUntil([&] { return delta.match(Recv().GetText()).hasMatch(); }))
        << Recv().GetText().toStdString();
    EXPECT_EQ(g_mainKey.ReadDword(u"RecvTimestampFormat"), std::optional<std::uint32_t>(2));
}

// A line cut by F5 is gone with the box: what comes next starts a line with its time.
TEST_F(ReceiveExtrasTest, AfterF5TheNextLineStartsWithItsTimestamp) {
    SelectAndOpen();
    Choose(ids::kExtTimestamps);
    const QRegularExpression stamped(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] "));
    // Sent without a line end, so the line is still open when the box is cleared. The wait below
    // keeps these bytes from arriving after the clear.
    ASSERT_TRUE(m_pair.WriteFar("no end"));
    ASSERT_TRUE(WaitUntil([&] { return Recv().GetText().endsWith(u"no end"); }));
    // The first pass runs in the text view and the second in the hex view, since each pass ends by
    // switching. The "next" of the first pass is the open line that the second one cuts.
    for (const bool hex : {false, true}) {
        m_dlg->SendCommand(0, ids::IDC_CLEAR);
        ASSERT_TRUE(Recv().GetText().isEmpty());
        ASSERT_TRUE(m_pair.WriteFar("next"));
        ASSERT_TRUE(WaitUntil([&] {
            return Recv().GetText().endsWith(hex ? QStringLiteral("6E 65 78 74 ")
                                                 : QStringLiteral("next"));
        })) << Recv().GetText().toStdString();
        EXPECT_TRUE(stamped.match(Recv().GetText()).hasMatch()) << Recv().GetText().toStdString();
        m_dlg->SendCommand(0, ids::IDC_VIEW_MODE);
    }
}

TEST_F(ReceiveExtrasTest, LocalEchoShowsWhatWasSentInItsColourAmongWhatArrives) {
    SelectAndOpen();
    Choose(ids::kExtLocalEcho);
    ASSERT_TRUE(g_state.Extended.LocalEcho);
    EXPECT_EQ(g_mainKey.ReadDword(u"LocalEcho"), std::optional<std::uint32_t>(1));
    // Collects what reached the far end until at least count bytes are there or the wait runs out.
    // The inner loop drains until read returns 0 or less, so it relies on a descriptor that does
    // not block. Surplus bytes are returned too and fail the caller's comparison.
    const auto farBytes = [&](qsizetype count) {
        QByteArray got;
        WaitUntil([&] {
            char buffer[256];
            ssize_t n = 0;
            while ((n = ::read(m_pair.FarFd(), buffer, sizeof buffer)) > 0) {
                got.append(buffer, n);
            }
            return got.size() >= count;
        });
        return got;
    };

    // A far side that answers after the command: the command first, in the echo's colour.
    ASSERT_TRUE(m_pair.WriteFar("> "));
    ASSERT_TRUE(RecvBecomes(QStringLiteral("> ")));
    m_dlg->Box(ids::IDC_TEXT_INPUT).SetText(QString::fromUtf16(u"AT中"));
    m_dlg->SendCommand(0, ids::IDC_SEND_TEXT);
    // Three characters go out as four bytes, 中 being D6 D0 in GBK. Reading them before answering
    // makes sure the command has left before "OK" is sent.
    EXPECT_EQ(farBytes(4), QByteArray("AT\xD6\xD0"));
    ASSERT_TRUE(RecvBecomes(U(u"> AT中"))) << Recv().GetText().toStdString();
    ASSERT_TRUE(m_pair.WriteFar("OK\n"));
    ASSERT_TRUE(RecvBecomes(U(u"> AT中OK\r"))) << Recv().GetText().toStdString();
    EXPECT_NE(FormatAt(0).textColour, kLocalEchoColour);
    // Positions 0 and 1 hold the prompt, 2 to 4 the echoed "AT中", and 5 starts the answer.
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(FormatAt(i).textColour, kLocalEchoColour) << i;
    }
    EXPECT_NE(FormatAt(5).textColour, kLocalEchoColour);

    // The hex box's bytes, also shown as values in the hex view.
    ASSERT_TRUE(WaitUntil([] { return g_state.AllSendersReady(); }));
    m_dlg->SendCommand(0, ids::IDC_VIEW_MODE);
    Recv().SetText(QString());
    m_dlg->Box(ids::IDC_HEX_INPUT).SetText(QStringLiteral("41 00 0D"));
    m_dlg->SendCommand(0, ids::IDC_SEND_HEX);
    EXPECT_EQ(farBytes(3), QByteArray("A\0\r", 3));
    EXPECT_TRUE(RecvBecomes(QStringLiteral("41 00 0D "))) << Recv().GetText().toStdString();
    EXPECT_EQ(FormatAt(0).textColour, kLocalEchoColour);

    // Off: nothing sent shows.
    ASSERT_TRUE(WaitUntil([] { return g_state.AllSendersReady(); }));
    Choose(ids::kExtLocalEcho);
    Recv().SetText(QString());
    // The hex box still holds "41 00 0D", so the same three bytes go out again.
    m_dlg->SendCommand(0, ids::IDC_SEND_HEX);
    EXPECT_EQ(farBytes(3), QByteArray("A\0\r", 3));
    // A missing echo cannot be waited for, so a received byte marks the end: an echo would have
    // put "41 00 0D " beside the "21 ".
    ASSERT_TRUE(m_pair.WriteFar("!"));
    EXPECT_TRUE(RecvBecomes(QStringLiteral("21 "))) << Recv().GetText().toStdString();
}
