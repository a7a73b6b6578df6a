// The real program on a private X server, driven only from outside: xdotool keys and clicks,
// a socat pty pair as the serial line, the title, the window's pixels and the clipboard as
// what the user sees.
#include "core/ControlIds.h"
#include "e2e/CAppSession.h"
#include "support/FarEnd.h"
#include "support/PtyPair.h"
#include "support/WaitUntil.h"
#include "support/XServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kWaitMs = 10000;

// "你好，世界" and "中文" in GBK.
const QByteArray kHelloWorldGbk = QByteArray::fromHex("c4e3bac3a3accac0bde7");
const QByteArray kChineseGbk = QByteArray::fromHex("d6d0cec4");
const QString kHelloWorld = QString::fromUtf8("你好，世界");

bool IsSpinner(QChar c) {
    return c == u'-' || c == u'\\' || c == u'|' || c == u'/';
}

// Pixels of the image unlike its top-left corner (the box background).
int InkPixels(const QImage& image) {
    if (image.isNull()) {
        return -1;
    }
    const QRgb background = image.pixel(0, 0);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) != background;
        }
    }
    return count;
}

class GuiEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XServer::IsInstalled() || !IsOnPath("xdotool")) {
            GTEST_SKIP() << "Xvfb or xdotool is not installed (tools/setup.sh installs both)";
        }
        m_server = std::make_unique<XServer>();
        ASSERT_TRUE(m_server->IsRunning()) << m_server->Error().toStdString();
        ASSERT_TRUE(m_ports.isValid());
        m_pair = std::make_unique<PtyPair>(m_ports.path(), QStringLiteral("board"));
        ASSERT_TRUE(m_pair->IsRunning());
        StartApp();
    }

    void TearDown() override {
        if (HasFailure() && m_app) {
            std::fprintf(stderr, "last title: %s\nprogram output:\n%s\n",
                         m_app->IsRunning() ? qPrintable(m_app->Title()) : "(ended)",
                         qPrintable(m_app->Log()));
        }
        // The program first, while its port and display still exist.
        m_app.reset();
        m_pair.reset();
        m_server.reset();
    }

    // storedPort: the pair's port is the selected one from the start, as a stored setting.
    void StartApp(bool storedPort = true) {
        m_app = std::make_unique<CAppSession>(*m_server, m_ports.path());
        if (storedPort) {
            m_app->SetStoredSettings("[SOFTWARE\\Brightloom]\n\"SelectedPortFileName\"=\"" +
                                     m_pair->PortPath().toUtf8() + "\"\n");
        }
        ASSERT_TRUE(m_app->Start()) << m_app->Error().toStdString();
    }

    // The open button opens the selected port: the title's activity character starts turning.
    void OpenPort() {
        QString title;
        ASSERT_TRUE(m_app->WaitForTitle(
            [&](const TitleParts& t) { return t.port == m_pair->PortPath(); }, kWaitMs, &title))
            << title.toStdString();
        ASSERT_TRUE(m_app->Click(ids::IDC_OPEN));
        ASSERT_TRUE(m_app->WaitForTitle([](const TitleParts& t) { return IsSpinner(t.activity); },
                                        kWaitMs, &title))
            << title.toStdString();
    }

    std::unique_ptr<XServer> m_server;
    QTemporaryDir m_ports;
    std::unique_ptr<PtyPair> m_pair;
    std::unique_ptr<CAppSession> m_app;
};

TEST_F(GuiEndToEndTest, TypedTextAndHexGoOutAsTheirBytes) {
    ASSERT_NO_FATAL_FAILURE(OpenPort());

    // Text box: lines go out ending in one LF, the last line as typed, Chinese in GBK.
    ASSERT_TRUE(m_app->Click(ids::IDC_TEXT_INPUT));
    ASSERT_TRUE(m_app->Type(QStringLiteral("AT+GMR")));
    ASSERT_TRUE(m_app->Key({QStringLiteral("Return")}));
    ASSERT_TRUE(m_app->Type(QString::fromUtf8("中文 ok")));
    ASSERT_TRUE(m_app->Click(ids::IDC_SEND_TEXT));
    const QByteArray text = "AT+GMR\n" + kChineseGbk + " ok";
    EXPECT_EQ(m_pair->ReadFarCount(text.size(), kWaitMs).toHex(' '), text.toHex(' '));

    // Hex box: each pair of digits one byte.
    ASSERT_TRUE(m_app->Click(ids::IDC_HEX_INPUT));
    ASSERT_TRUE(m_app->Type(QStringLiteral("A1 B2 C3 0D")));
    ASSERT_TRUE(m_app->Click(ids::IDC_SEND_HEX));
    const QByteArray hex = QByteArray::fromHex("a1b2c30d");
    EXPECT_EQ(m_pair->ReadFarCount(hex.size(), kWaitMs).toHex(' '), hex.toHex(' '));

    // Nothing more than that arrives.
    EXPECT_EQ(m_pair->ReadFar(300, 1000).toHex(' '), QByteArray());
}

TEST_F(GuiEndToEndTest, ReceivedGbkLineIsDrawnAndCopiesToTheClipboard) {
    ASSERT_NO_FATAL_FAILURE(OpenPort());
    const QRect recv = m_app->ControlRect(ids::IDC_RECV).adjusted(4, 4, -24, -4);

    // Emptied, with the focus elsewhere so that no caret blinks in it, the box is blank.
    ASSERT_TRUE(m_app->Click(ids::IDC_CLEAR));
    ASSERT_TRUE(m_app->Click(ids::IDC_TEXT_INPUT));
    ASSERT_TRUE(PollUntil([&] { return InkPixels(m_app->Grab(recv)) == 0; }))
        << "ink left: " << InkPixels(m_app->Grab(recv));

    ASSERT_TRUE(m_pair->WriteFar(kHelloWorldGbk + "\r\n"));
    EXPECT_TRUE(PollUntil([&] { return InkPixels(m_app->Grab(recv)) > 100; }))
        << "ink: " << InkPixels(m_app->Grab(recv));

    // Selected with Ctrl+A, copied with the context menu's copy item: with a selection the
    // menu starts with send-selection, clear, cut, copy.
    ASSERT_TRUE(m_app->Click(ids::IDC_RECV));
    ASSERT_TRUE(m_app->Key({QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(m_app->ContextMenu(ids::IDC_RECV, {QStringLiteral("Down"), QStringLiteral("Down"),
                                                   QStringLiteral("Down"), QStringLiteral("Down"),
                                                   QStringLiteral("Return")}));
    QString clip;
    EXPECT_TRUE(PollUntil([&] { return (clip = m_app->Clipboard()).contains(kHelloWorld); }))
        << clip.toStdString();

    // Number view, copied with Ctrl+C: each byte shows each byte as two digits and a space.
    ASSERT_TRUE(m_app->Click(ids::IDC_VIEW_MODE));
    ASSERT_TRUE(m_pair->WriteFar(QByteArray::fromHex("01ab")));
    ASSERT_TRUE(m_app->Click(ids::IDC_RECV));
    EXPECT_TRUE(PollUntil([&] {
        m_app->Key({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
        return (clip = m_app->Clipboard()).contains(QStringLiteral("01 AB "));
    })) << clip.toStdString();
}

// The Alt keys from the first start: next port, open, hex and text send, view switch.
TEST_F(GuiEndToEndTest, AltKeysSelectOpenSendAndSwitchTheView) {
    m_app.reset();
    ASSERT_NO_FATAL_FAILURE(StartApp(false));
    QString title;
    ASSERT_TRUE(m_app->WaitForTitle([](const TitleParts& t) { return t.port == u"COM100"; },
                                    kWaitMs, &title))
        << title.toStdString();
    ASSERT_TRUE(m_app->Key({QStringLiteral("alt+c")}));
    ASSERT_TRUE(m_app->WaitForTitle(
        [&](const TitleParts& t) { return t.port == m_pair->PortPath(); }, kWaitMs, &title))
        << title.toStdString();
    ASSERT_TRUE(m_app->Key({QStringLiteral("alt+x")}));
    ASSERT_TRUE(m_app->WaitForTitle([](const TitleParts& t) { return IsSpinner(t.activity); },
                                    kWaitMs, &title))
        << title.toStdString();

    // Typed into the hex box, lower case becomes upper case, pairs get their spaces, '+' is
    // a separator and letters past F are refused.
    ASSERT_TRUE(m_app->Click(ids::IDC_HEX_INPUT));
    ASSERT_TRUE(m_app->Type(QStringLiteral("a1b2zc3+0d")));
    ASSERT_TRUE(m_app->Key({QStringLiteral("alt+s")}));
    const QByteArray hex = QByteArray::fromHex("a1b2c30d");
    EXPECT_EQ(m_pair->ReadFarCount(hex.size(), kWaitMs).toHex(' '), hex.toHex(' '));

    ASSERT_TRUE(m_app->Click(ids::IDC_TEXT_INPUT));
    ASSERT_TRUE(m_app->Type(QString::fromUtf8("hi 中文")));
    ASSERT_TRUE(m_app->Key({QStringLiteral("alt+a")}));
    const QByteArray text = "hi " + kChineseGbk;
    EXPECT_EQ(m_pair->ReadFarCount(text.size(), kWaitMs).toHex(' '), text.toHex(' '));

    ASSERT_TRUE(m_app->Key({QStringLiteral("alt+z")}));
    ASSERT_TRUE(m_pair->WriteFar(QByteArray::fromHex("5aa5")));
    ASSERT_TRUE(m_app->Click(ids::IDC_RECV));
    QString clip;
    EXPECT_TRUE(PollUntil([&] {
        m_app->Key({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
        return (clip = m_app->Clipboard()).contains(QStringLiteral("5A A5 "));
    })) << clip.toStdString();
}

// Ctrl+Shift+Q turns the receive box into a terminal; F5 empties it; Shift+Tab there shows
// what is typed; Enter sends the caret line, with a carriage return added to an AT command.
TEST_F(GuiEndToEndTest, TerminalModeSendsTheCaretLine) {
    ASSERT_NO_FATAL_FAILURE(OpenPort());
    QString title;
    ASSERT_TRUE(m_app->WaitForTitle([](const TitleParts& t) { return t.terminal == u'X'; }, kWaitMs,
                                    &title))
        << title.toStdString();
    ASSERT_TRUE(
        m_app->Chord({QStringLiteral("ctrl"), QStringLiteral("shift")}, QStringLiteral("q")));
    ASSERT_TRUE(m_app->WaitForTitle([](const TitleParts& t) { return t.terminal == u'R'; }, kWaitMs,
                                    &title))
        << title.toStdString();

    const QRect recv = m_app->ControlRect(ids::IDC_RECV).adjusted(4, 4, -24, -4);
    ASSERT_GT(InkPixels(m_app->Grab(recv)), 100); // the port list
    ASSERT_TRUE(m_app->Click(ids::IDC_TEXT_INPUT));
    ASSERT_TRUE(m_app->Key({QStringLiteral("F5")}));
    ASSERT_TRUE(PollUntil([&] { return InkPixels(m_app->Grab(recv)) == 0; }))
        << "ink left: " << InkPixels(m_app->Grab(recv));

    ASSERT_TRUE(m_app->Click(ids::IDC_RECV));
    ASSERT_TRUE(m_app->Key({QStringLiteral("shift+Tab")}));
    ASSERT_TRUE(m_app->WaitForTitle([](const TitleParts& t) { return t.echo; }, kWaitMs, &title))
        << title.toStdString();
    ASSERT_TRUE(m_app->Type(QStringLiteral("at+rst")));
    ASSERT_TRUE(m_app->Key({QStringLiteral("Return")}));
    const QByteArray line = "at+rst\r";
    EXPECT_EQ(m_pair->ReadFarCount(line.size(), kWaitMs), line);
    EXPECT_EQ(m_pair->ReadFar(300, 1000), QByteArray());
}

// The window's name is the title the program builds, nothing added.
TEST_F(GuiEndToEndTest, TitleFollowsCapsLock) {
    QString title;
    ASSERT_TRUE(m_app->WaitForTitle([](const TitleParts& t) { return t.caseIndicator == u'L'; },
                                    kWaitMs, &title))
        << title.toStdString();
    EXPECT_EQ(title, QStringLiteral("Nivra (") + m_pair->PortPath() + QStringLiteral(") (LX)   "));
    ASSERT_TRUE(m_app->WaitForTitle([](const TitleParts& t) { return t.caseIndicator == u'L'; },
                                    kWaitMs, &title))
        << title.toStdString();
    ASSERT_TRUE(m_app->Key({QStringLiteral("Caps_Lock")}));
    EXPECT_TRUE(m_app->WaitForTitle([](const TitleParts& t) { return t.caseIndicator == u'U'; },
                                    kWaitMs, &title))
        << title.toStdString();
    ASSERT_TRUE(m_app->Key({QStringLiteral("Caps_Lock")}));
    EXPECT_TRUE(m_app->WaitForTitle([](const TitleParts& t) { return t.caseIndicator == u'L'; },
                                    kWaitMs, &title))
        << title.toStdString();
}

// Left alone, the program waits for input instead of running: no paint loop with the port
// closed, no reading loop with it open. Quiet means under 100 ms of processor time in a
// second; a program that never gets there within the timeout is busy for good.
TEST_F(GuiEndToEndTest, IdleProgramGoesQuiet) {
    for (const bool portOpen : {false, true}) {
        SCOPED_TRACE(portOpen ? "port open" : "port closed");
        if (portOpen) {
            ASSERT_NO_FATAL_FAILURE(OpenPort());
        }
        QElapsedTimer window;
        window.start();
        long long start = m_app->CpuTimeMs();
        long long used = -1;
        EXPECT_TRUE(PollUntil(
            [&] {
                if (window.elapsed() < 1000) {
                    return false;
                }
                const long long now = m_app->CpuTimeMs();
                used = now - start;
                start = now;
                window.restart();
                return used >= 0 && used < 100;
            },
            15000))
            << "processor time in the last second: " << used << " ms";
    }
}

// Esc and Alt+F4 leave the dialog open; the close box ends the program with exit code 0,
// also while the port is open and its receive thread runs.
TEST_F(GuiEndToEndTest, OnlyTheCloseBoxEndsTheProgramWithExitCode0) {
    for (const bool portOpen : {false, true}) {
        SCOPED_TRACE(portOpen ? "port open" : "port closed");
        if (portOpen) {
            ASSERT_NO_FATAL_FAILURE(OpenPort());
        }
        ASSERT_TRUE(m_app->Click(ids::IDC_TEXT_INPUT));
        ASSERT_TRUE(m_app->Key({QStringLiteral("Escape"), QStringLiteral("alt+F4")}));
        // Keys are handled in order: once the Caps Lock after them shows in the title,
        // Esc and Alt+F4 have been handled too.
        ASSERT_TRUE(m_app->Key({QStringLiteral("Caps_Lock")}));
        ASSERT_TRUE(m_app->WaitForTitle([](const TitleParts& t) { return t.caseIndicator == u'U'; },
                                        kWaitMs));
        ASSERT_TRUE(m_app->Key({QStringLiteral("Caps_Lock")}));
        EXPECT_TRUE(m_app->IsRunning());

        ASSERT_TRUE(m_app->RequestClose());
        EXPECT_EQ(m_app->WaitForExit(kWaitMs), std::optional<int>(0)) << m_app->Log().toStdString();
        if (!portOpen) {
            ASSERT_NO_FATAL_FAILURE(StartApp());
        }
    }
}

} // namespace

namespace {

// A stored 32-bit value of the program's settings file; -1 when absent.
long long StoredDword(const QString& path, const QByteArray& name) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray prefix = "\"" + name + "\"=dword:";
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed().toLongLong(nullptr, 16);
        }
    }
    return -1;
}

} // namespace

// Real wheel notches from the X server with the right button held over the status strip,
// while the port is open: each notch steps the baud rate once.
TEST_F(GuiEndToEndTest, OneWheelNotchStepsTheBaudRateOnce) {
    ASSERT_NO_FATAL_FAILURE(OpenPort());
    const QRect strip = m_app->ControlRect(ids::IDC_STATUS);
    const QString window = QString::number(m_app->WindowId());
    const QString display = m_server->DisplayName();
    ASSERT_EQ(RunTool(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                       QString::number(strip.center().x()), QString::number(strip.center().y()),
                       QStringLiteral("mousedown"), QStringLiteral("3")},
                      display)
                  .exitCode,
              0);
    // The first notch stores the rate it stepped to; the rest count from there.
    ASSERT_EQ(
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("5")}, display)
            .exitCode,
        0);
    const QString settings = m_app->SettingsPath();
    ASSERT_TRUE(PollUntil([&] { return StoredDword(settings, "Selected_BaudRate") > 0; }));
    const long long first = StoredDword(settings, "Selected_BaudRate");
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(RunTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("5")},
                          display)
                      .exitCode,
                  0);
    }
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("3")}, display);
    EXPECT_TRUE(PollUntil([&] { return StoredDword(settings, "Selected_BaudRate") >= first + 3; }));
    // Copies of a notch arriving later would step further.
    QThread::msleep(500);
    EXPECT_EQ(StoredDword(settings, "Selected_BaudRate"), first + 3);
    EXPECT_TRUE(PollUntil([&] { return IsSpinner(ParseTitle(m_app->Title()).activity); }))
        << "the port did not stay open";
}

// On a real X server the middle button has only its own meaning on the boxes: a middle
// double-click empties the HEX box, a middle click on the delay box pastes nothing there
// (the primary selection holds text).
TEST_F(GuiEndToEndTest, MiddleButtonNeverPastesTheSelectionIntoTheBoxes) {
    if (!IsOnPath("xclip")) {
        GTEST_SKIP() << "xclip is not installed (tools/test.sh installs it)";
    }
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QFile primary(scratch.filePath(QStringLiteral("primary")));
    ASSERT_TRUE(primary.open(QIODevice::WriteOnly));
    primary.write("xyz9");
    primary.close();
    const QString display = m_server->DisplayName();
    ASSERT_EQ(RunTool(QStringLiteral("xclip"),
                      {QStringLiteral("-selection"), QStringLiteral("primary"),
                       QStringLiteral("-i"), primary.fileName()},
                      display)
                  .exitCode,
              0);
    ASSERT_TRUE(m_app->Click(ids::IDC_HEX_INPUT));
    ASSERT_TRUE(m_app->Type(QStringLiteral("ab")));
    // A middle double-click on the HEX box empties it.
    const QRect hex = m_app->ControlRect(ids::IDC_HEX_INPUT);
    ASSERT_EQ(RunTool(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("--window"),
                       QString::number(m_app->WindowId()), QString::number(hex.center().x()),
                       QString::number(hex.center().y()), QStringLiteral("click"),
                       QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                       QStringLiteral("40"), QStringLiteral("2")},
                      display)
                  .exitCode,
              0);
    // A middle click on the delay box.
    ASSERT_TRUE(m_app->Click(ids::IDC_DELAY, 0.5, 0.5, 2));
    // What the HEX box holds now, by the clipboard.
    ASSERT_TRUE(m_app->Click(ids::IDC_HEX_INPUT));
    ASSERT_TRUE(m_app->Type(QStringLiteral("cd")));
    ASSERT_TRUE(m_app->Key({QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(m_app->Key({QStringLiteral("ctrl+c")}));
    EXPECT_TRUE(PollUntil([&] { return m_app->Clipboard() == QStringLiteral("CD"); }))
        << m_app->Clipboard().toStdString();
    // The delay box took nothing: no delay was stored.
    EXPECT_LE(StoredDword(m_app->SettingsPath(), "DelayTime"), 0);
}

// A mouse selection is the primary selection another program pastes; past a sensible size
// there is none (the text of a whole capture was made, and held, on every release).
TEST_F(GuiEndToEndTest, AMouseSelectionIsThePrimarySelectionUpToASensibleSize) {
    ASSERT_NO_FATAL_FAILURE(OpenPort());
    const QByteArray few = rig::NumberedLines(0, 40, false);
    ASSERT_TRUE(m_pair->WriteFar(few));
    // All of it shown first (the whole box by the clipboard), then dragged over.
    ASSERT_TRUE(m_app->Click(ids::IDC_RECV));
    QString shown;
    ASSERT_TRUE(PollUntil([&] {
        m_app->Key({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
        return (shown = m_app->Clipboard()).endsWith(QString::fromLatin1(few.right(37)));
    })) << shown.toStdString();
    QString primary;
    EXPECT_TRUE(PollUntil([&] {
        m_app->Drag(ids::IDC_RECV, QPointF(0.02, 0.05), QPointF(0.6, 0.5));
        primary = m_app->Primary();
        return primary.size() > 37 && primary.contains(u'\n');
    })) << primary.toStdString();
    EXPECT_TRUE(shown.contains(primary)) << primary.toStdString();

    // Past 8 M characters no selection is offered.
    QByteArray many;
    for (int block = 0; block < 250; ++block) {
        many += rig::NumberedLines(block * 1000, 1000, false); // 9.25 MB in all
    }
    ASSERT_TRUE(m_pair->WriteFar(many, 60000));
    const QString last = QString::fromLatin1(rig::NumberedLines(249999, 1, false));
    ASSERT_TRUE(m_app->Click(ids::IDC_RECV));
    QString clip;
    ASSERT_TRUE(PollUntil(
        [&] {
            m_app->Key({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
            return (clip = m_app->Clipboard()).endsWith(last);
        },
        60000))
        << clip.right(80).toStdString();
    clip.clear();
    ASSERT_TRUE(m_app->Key({QStringLiteral("ctrl+End"), QStringLiteral("ctrl+shift+Home")}));
    ASSERT_TRUE(m_app->Drag(ids::IDC_RECV, QPointF(0.02, 0.05), QPointF(0.02, 0.05),
                            {QStringLiteral("shift")}));
    EXPECT_EQ(m_app->Primary().size(), 0);
}

// A selection in the text box dragged to another place moves there; with Ctrl held it is
// copied.
TEST_F(GuiEndToEndTest, ASelectionDraggedInTheTextBoxMovesOrWithCtrlCopies) {
    const QRect box = m_app->ControlRect(ids::IDC_TEXT_INPUT);
    ASSERT_TRUE(m_app->Click(ids::IDC_TEXT_INPUT));
    ASSERT_TRUE(m_app->Type(QStringLiteral("alpha beta gamma")));
    // Columns of the monospaced text: the margin and the first line's middle.
    const QString sample = QStringLiteral("alpha beta gamma");
    const auto at = [&](double column) {
        return QPointF((4 + column * 7.8125) / box.width(), (4 + 8.0) / box.height());
    };
    QString clip;
    const auto text = [&] {
        m_app->Key({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
        return clip = m_app->Clipboard();
    };
    ASSERT_TRUE(PollUntil([&] { return text() == sample; })) << clip.toStdString();
    // "beta " selected by the keys, then dragged past the end.
    ASSERT_TRUE(PollUntil([&] {
        m_app->Key({QStringLiteral("Home"), QStringLiteral("ctrl+Right"),
                    QStringLiteral("ctrl+shift+Right")});
        m_app->Drag(ids::IDC_TEXT_INPUT, at(7.5), at(20));
        return text() != sample;
    })) << clip.toStdString();
    EXPECT_EQ(clip, QStringLiteral("alpha gammabeta ")) << clip.toStdString();
    ASSERT_TRUE(m_app->Key({QStringLiteral("ctrl+z"), QStringLiteral("ctrl+z")}));
    ASSERT_TRUE(PollUntil([&] { return text() == sample; })) << clip.toStdString();
    ASSERT_TRUE(m_app->Key({QStringLiteral("Home"), QStringLiteral("ctrl+shift+Right")}));
    ASSERT_TRUE(m_app->Drag(ids::IDC_TEXT_INPUT, at(2), at(20), {QStringLiteral("ctrl")}));
    EXPECT_TRUE(PollUntil([&] { return text() == QStringLiteral("alpha beta gammaalpha "); }))
        << clip.toStdString();
}
