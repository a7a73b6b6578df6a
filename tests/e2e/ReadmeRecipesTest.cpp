// The README's recipes, followed literally on the real program: the keys it names, the
// commands it gives, and what the far end of the virtual port gets. A recipe that stops
// working fails here.
#include "core/ControlIds.h"
#include "e2e/CAppSession.h"
#include "support/PtyPair.h"
#include "support/WaitUntil.h"
#include "support/XServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kWaitMs = 10000;

// The README as it is in the tree: each test first checks that the recipe still gives the
// steps it follows.
QString Readme() {
    QFile f(QDir::cleanPath(QStringLiteral(NIVRA_TEST_DATA_DIR "/../../README.md")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).simplified() : QString();
}

// "Trying it without hardware": the socat pair as /tmp/ports/board and /tmp/board-far (here
// in a directory of the test's own), the program started with NIVRA_SYSTEM_PORTS=0 and
// NIVRA_PORT_DIR, nothing chosen before.
class ReadmeRecipes : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XServer::IsInstalled() || !IsOnPath("xdotool") || !IsOnPath("xclip")) {
            GTEST_SKIP() << "Xvfb, xdotool or xclip is not installed (tools/setup.sh --tests)";
        }
        m_server = std::make_unique<XServer>();
        ASSERT_TRUE(m_server->IsRunning()) << m_server->Error().toStdString();
        ASSERT_TRUE(m_ports.isValid());
        m_pair = std::make_unique<PtyPair>(m_ports.path(), QStringLiteral("board"));
        ASSERT_TRUE(m_pair->IsRunning());
        m_app = std::make_unique<CAppSession>(*m_server, m_ports.path());
        ASSERT_TRUE(m_app->Start()) << m_app->Error().toStdString();
    }
    void TearDown() override {
        if (HasFailure() && m_app) {
            std::fprintf(stderr, "last title: %s\nprogram output:\n%s\n",
                         m_app->IsRunning() ? qPrintable(m_app->Title()) : "(ended)",
                         qPrintable(m_app->Log()));
        }
        m_app.reset();
        m_pair.reset();
        m_server.reset();
    }

    // "select the port: press Alt+C", "Then open it: Alt+X".
    void SelectAndOpenByTheRecipe() {
        QString title;
        ASSERT_TRUE(m_app->Key({QStringLiteral("alt+c")}));
        ASSERT_TRUE(m_app->WaitForTitle(
            [&](const TitleParts& t) { return t.port == m_pair->PortPath(); }, kWaitMs, &title))
            << "the first Alt+C selects the board: " << title.toStdString();
        ASSERT_TRUE(m_app->Key({QStringLiteral("alt+x")}));
        ASSERT_TRUE(m_app->WaitForTitle(
            [](const TitleParts& t) {
                return t.activity == u'-' || t.activity == u'\\' || t.activity == u'|' ||
                       t.activity == u'/';
            },
            kWaitMs, &title))
            << "Alt+X opens it: " << title.toStdString();
    }

    std::unique_ptr<XServer> m_server;
    QTemporaryDir m_ports;
    std::unique_ptr<PtyPair> m_pair;
    std::unique_ptr<CAppSession> m_app;
};

TEST_F(ReadmeRecipes, VirtualPort) {
    const QString readme = Readme();
    EXPECT_TRUE(readme.contains("NIVRA_SYSTEM_PORTS=0 NIVRA_PORT_DIR=/tmp/ports build/nivra"));
    EXPECT_TRUE(readme.contains("press Alt+C"));
    EXPECT_TRUE(readme.contains("Alt+X"));
    EXPECT_TRUE(readme.contains("echo \"hello from the board\" > /tmp/board-far"));
    ASSERT_NO_FATAL_FAILURE(SelectAndOpenByTheRecipe());
    // echo "hello from the board" > /tmp/board-far
    ASSERT_TRUE(m_pair->WriteFar("hello from the board\n"));
    QString shown;
    EXPECT_TRUE(PollUntil([&] {
        m_app->Click(ids::IDC_RECV);
        m_app->Key({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
        return (shown = m_app->Clipboard()).contains(QStringLiteral("hello from the board"));
    })) << shown.toStdString();
}

// "Terminal mode of the receive box": Ctrl+Shift+Q, F5, a click into the receive box,
// Shift+Tab, AT+GMR and Enter; the board gets the line with a CR.
TEST_F(ReadmeRecipes, AtCommandInTerminalMode) {
    EXPECT_TRUE(Readme().contains("press Ctrl+Shift+Q to turn the terminal on (the title shows R "
                                  "instead of X), press F5 to empty the receive box, click into "
                                  "it, press Shift+Tab so that typed keys are shown"));
    EXPECT_TRUE(Readme().contains("type `AT+GMR` and press Enter"));
    ASSERT_NO_FATAL_FAILURE(SelectAndOpenByTheRecipe());
    QString title;
    ASSERT_TRUE(
        m_app->Chord({QStringLiteral("ctrl"), QStringLiteral("shift")}, QStringLiteral("q")));
    ASSERT_TRUE(m_app->WaitForTitle([](const TitleParts& t) { return t.terminal == u'R'; }, kWaitMs,
                                    &title))
        << title.toStdString();
    ASSERT_TRUE(m_app->Key({QStringLiteral("F5")}));
    ASSERT_TRUE(m_app->Click(ids::IDC_RECV));
    ASSERT_TRUE(m_app->Key({QStringLiteral("shift+Tab")}));
    ASSERT_TRUE(m_app->WaitForTitle([](const TitleParts& t) { return t.echo; }, kWaitMs, &title))
        << title.toStdString();
    ASSERT_TRUE(m_app->Type(QStringLiteral("AT+GMR")));
    ASSERT_TRUE(m_app->Key({QStringLiteral("Return")}));
    const QByteArray line = "AT+GMR\r";
    EXPECT_EQ(m_pair->ReadFarCount(line.size(), kWaitMs), line);
}

// "The hex box": 41 54 0D and Alt+S.
TEST_F(ReadmeRecipes, AtCommandFromTheHexBox) {
    EXPECT_TRUE(Readme().contains("type the bytes, `41 54 0D` is \"AT\" followed by CR, and press "
                                  "Alt+S"));
    ASSERT_NO_FATAL_FAILURE(SelectAndOpenByTheRecipe());
    ASSERT_TRUE(m_app->Click(ids::IDC_HEX_INPUT));
    ASSERT_TRUE(m_app->Type(QStringLiteral("41 54 0D")));
    ASSERT_TRUE(m_app->Key({QStringLiteral("alt+s")}));
    EXPECT_EQ(m_pair->ReadFarCount(3, kWaitMs), QByteArray("AT\r"));
}

// "The text box with a CR line end": the menu by keys (Up from nothing chosen is the last
// item, 扩展功能; 文本发送行尾 is its fifth; CR the second choice), then two lines and Alt+A.
TEST_F(ReadmeRecipes, CrLineEndFromTheTextBox) {
    EXPECT_TRUE(Readme().contains(QString::fromUtf8(
        "right click → 扩展功能 → 文本发送行尾 → \"CR(\\r,0x0d)\"; every line of the text box then "
        "goes out ending in CR, the last one too, when Alt+A sends it.")));
    ASSERT_NO_FATAL_FAILURE(SelectAndOpenByTheRecipe());
    const qsizetype windows = m_app->VisibleWindows().size();
    // Each submenu is waited for, so that the next keys go to it.
    const auto openSubmenu = [&] {
        const qsizetype before = m_app->VisibleWindows().size();
        return m_app->Key({QStringLiteral("Right")}) &&
               PollUntil([&] { return m_app->VisibleWindows().size() > before; });
    };
    ASSERT_TRUE(m_app->ContextMenu(ids::IDC_TEXT_INPUT, {QStringLiteral("Up")}));
    ASSERT_TRUE(openSubmenu()) << "扩展功能";
    ASSERT_TRUE(m_app->Key({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                            QStringLiteral("Down")}));
    ASSERT_TRUE(openSubmenu()) << "文本发送行尾";
    ASSERT_TRUE(m_app->Key({QStringLiteral("Down"), QStringLiteral("Return")}));
    ASSERT_TRUE(PollUntil([&] { return m_app->VisibleWindows().size() == windows; }))
        << "the menu closes";

    ASSERT_TRUE(m_app->Click(ids::IDC_TEXT_INPUT));
    ASSERT_TRUE(m_app->Type(QStringLiteral("AT")));
    ASSERT_TRUE(m_app->Key({QStringLiteral("Return")}));
    ASSERT_TRUE(m_app->Type(QStringLiteral("ATI")));
    ASSERT_TRUE(m_app->Key({QStringLiteral("alt+a")}));
    const QByteArray lines = "AT\rATI\r";
    EXPECT_EQ(m_pair->ReadFarCount(lines.size(), kWaitMs), lines);
}

} // namespace
