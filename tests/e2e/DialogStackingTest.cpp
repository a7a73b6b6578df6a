// The real program under a window manager (Openbox on a private X server): the prompts it
// opens belong to its window and come up above it, also while the window stays on top.
#include "core/ControlIds.h"
#include "e2e/CAppSession.h"
#include "support/PtyPair.h"
#include "support/WaitUntil.h"
#include "support/WindowManager.h"
#include "support/XServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// Last: Xlib's macros (None, Status, ...) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

std::vector<unsigned long> WindowList(Display* x, Window window, const char* property, Atom kind) {
    std::vector<unsigned long> windows;
    const Atom atom = XInternAtom(x, property, True);
    if (atom == None) {
        return windows;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window, atom, 0, 4096, False, kind, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        windows.assign(values, values + count);
    }
    if (data) {
        XFree(data);
    }
    return windows;
}

// The managed windows from bottom to top, as the window manager stacks them.
std::vector<unsigned long> Stacking(Display* x) {
    return WindowList(x, DefaultRootWindow(x), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
}

// The window the window manager has given the focus, 0 when none.
unsigned long ActiveWindow(Display* x) {
    const std::vector<unsigned long> active =
        WindowList(x, DefaultRootWindow(x), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.empty() ? 0 : active.front();
}

// Whether the window manager holds the window in a state ("_NET_WM_STATE_ABOVE", ...).
bool HasState(Display* x, unsigned long window, const char* state) {
    const Atom atom = XInternAtom(x, state, False);
    const std::vector<unsigned long> states = WindowList(x, window, "_NET_WM_STATE", XA_ATOM);
    return std::find(states.begin(), states.end(), atom) != states.end();
}

unsigned long TransientFor(Display* x, unsigned long window) {
    Window owner = None;
    return XGetTransientForHint(x, window, &owner) ? owner : None;
}

class DialogStackingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XServer::IsInstalled() || !IsOnPath("xdotool") || !WindowManager::IsInstalled()) {
            GTEST_SKIP()
                << "Xvfb, xdotool or openbox is not installed (tools/test.sh installs them)";
        }
        m_server = std::make_unique<XServer>();
        ASSERT_TRUE(m_server->IsRunning()) << m_server->Error().toStdString();
        m_wm = std::make_unique<WindowManager>(m_server->DisplayName());
        ASSERT_TRUE(m_wm->IsRunning()) << m_wm->Error().toStdString();
        ASSERT_TRUE(m_ports.isValid());
        m_pair = std::make_unique<PtyPair>(m_ports.path(), QStringLiteral("board"));
        ASSERT_TRUE(m_pair->IsRunning());
        m_app = std::make_unique<CAppSession>(*m_server, m_ports.path());
        ASSERT_TRUE(m_app->Start()) << m_app->Error().toStdString();
        m_x = XOpenDisplay(m_server->DisplayName().toLatin1().constData());
        ASSERT_NE(m_x, nullptr);
    }
    void TearDown() override {
        if (HasFailure() && m_app) {
            std::fprintf(stderr, "program output:\n%s\n", qPrintable(m_app->Log()));
        }
        if (m_x) {
            XCloseDisplay(m_x);
        }
        m_app.reset();
        m_pair.reset();
        m_wm.reset();
        m_server.reset();
    }

    // A mapped window of the program other than its dialog; 0 when none came in time.
    unsigned long WaitForPrompt() {
        unsigned long prompt = 0;
        PollUntil([&] {
            for (const QString& window : m_app->VisibleWindows()) {
                if (window.toULong() != m_app->WindowId()) {
                    prompt = window.toULong();
                }
            }
            return prompt != 0;
        });
        return prompt;
    }
    // The prompt is owned by the dialog and stacked above it.
    void ExpectAboveTheDialog(unsigned long prompt) {
        EXPECT_EQ(TransientFor(m_x, prompt), m_app->WindowId());
        EXPECT_TRUE(PollUntil([&] {
            const std::vector<unsigned long> order = Stacking(m_x);
            const auto dialog = std::find(order.begin(), order.end(), m_app->WindowId());
            const auto box = std::find(order.begin(), order.end(), prompt);
            return dialog != order.end() && box != order.end() && box > dialog;
        })) << "the prompt is stacked below the dialog";
    }
    void CloseWithEscape(unsigned long prompt) {
        // Keys go where the focus is: a key sent before the window manager has focused the new
        // prompt would reach the dialog behind it.
        ASSERT_TRUE(PollUntil([&] { return ActiveWindow(m_x) == prompt; }))
            << "the prompt never got the focus";
        ASSERT_TRUE(m_app->Key({QStringLiteral("Escape")}));
        EXPECT_TRUE(PollUntil([&] {
            return !m_app->VisibleWindows().contains(QString::number(prompt));
        })) << "Escape did not close the prompt";
    }

    // Index of the window in the stacking order, -1 when it is not managed.
    int StackPlace(unsigned long window) {
        const std::vector<unsigned long> order = Stacking(m_x);
        const auto found = std::find(order.begin(), order.end(), window);
        return found == order.end() ? -1 : static_cast<int>(found - order.begin());
    }

    std::unique_ptr<XServer> m_server;
    std::unique_ptr<WindowManager> m_wm;
    QTemporaryDir m_ports;
    std::unique_ptr<PtyPair> m_pair;
    std::unique_ptr<CAppSession> m_app;
    Display* m_x = nullptr;
};

} // namespace

// "Always on top" is on by default: a prompt without an owner would open underneath.
TEST_F(DialogStackingTest, FileDialogAndMessageBoxOpenAboveTheTopmostWindow) {
    // Alt+D: the file dialog for the file to send.
    ASSERT_TRUE(m_app->Chord({QStringLiteral("alt")}, QStringLiteral("d")));
    const unsigned long fileDialog = WaitForPrompt();
    ASSERT_NE(fileDialog, 0u) << "no file dialog appeared";
    ExpectAboveTheDialog(fileDialog);
    CloseWithEscape(fileDialog);

    // F9: the uninstall question, a message box.
    ASSERT_TRUE(m_app->Key({QStringLiteral("F9")}));
    const unsigned long question = WaitForPrompt();
    ASSERT_NE(question, 0u) << "no message box appeared";
    ExpectAboveTheDialog(question);
    CloseWithEscape(question);
    EXPECT_TRUE(m_app->IsRunning());
}

// With "always on top" off, a port arriving refreshes the window without raising it over the
// user's other windows.
TEST_F(DialogStackingTest, RefreshRaisesTheWindowOnlyWhileItStaysOnTop) {
    ASSERT_TRUE(PollUntil([&] { return HasState(m_x, m_app->WindowId(), "_NET_WM_STATE_ABOVE"); }))
        << "the window does not start on top";
    ASSERT_TRUE(m_app->Chord({QStringLiteral("alt")}, QStringLiteral("v")));
    // Until the program has left the top layer, no window can come over it.
    ASSERT_TRUE(PollUntil([&] { return !HasState(m_x, m_app->WindowId(), "_NET_WM_STATE_ABOVE"); }))
        << "Alt+V did not take the window off the top";
    // Another program's window, put over ours.
    const Window other =
        XCreateSimpleWindow(m_x, DefaultRootWindow(m_x), 0, 0, 300, 200, 0, 0, 0xffffff);
    XMapRaised(m_x, other);
    XFlush(m_x);
    ASSERT_TRUE(PollUntil([&] {
        return StackPlace(other) > StackPlace(m_app->WindowId()) &&
               StackPlace(m_app->WindowId()) >= 0;
    })) << "the other window is not on top";

    // A second port arrives: the status strip changes once the refresh has run.
    const QRect strip = m_app->ControlRect(ids::IDC_STATUS);
    const QImage before = m_app->Grab(strip);
    PtyPair second(m_ports.path(), QStringLiteral("second"));
    ASSERT_TRUE(second.IsRunning());
    ASSERT_TRUE(PollUntil([&] { return m_app->Grab(strip) != before; }))
        << "no refresh after the arrival";
    EXPECT_GT(StackPlace(other), StackPlace(m_app->WindowId())) << "the refresh raised the window";

    // On top again: the window comes over the other one. (The other window took the focus.)
    ASSERT_EQ(RunTool(QStringLiteral("xdotool"),
                      {QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                       QString::number(m_app->WindowId())},
                      m_server->DisplayName())
                  .exitCode,
              0);
    ASSERT_TRUE(m_app->Chord({QStringLiteral("alt")}, QStringLiteral("v")));
    EXPECT_TRUE(PollUntil([&] { return StackPlace(other) < StackPlace(m_app->WindowId()); }));
    XDestroyWindow(m_x, other);
    XFlush(m_x);
}

// The launcher entry finds its running window by the class the window announces.
TEST_F(DialogStackingTest, WindowClassIsTheDesktopEntrysStartupClass) {
    // The data directory need not exist: resolve the path by its text.
    QFile entry(QDir::cleanPath(
        QStringLiteral(NIVRA_TEST_DATA_DIR "/../../packaging/org.example.Nivra.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^StartupWMClass=(.*)$"),
                           QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(entry.readAll()));
    ASSERT_TRUE(match.hasMatch()) << "no StartupWMClass in the desktop entry";
    XClassHint hint{};
    ASSERT_NE(XGetClassHint(m_x, m_app->WindowId(), &hint), 0);
    const QString windowClass = QString::fromLatin1(hint.res_class);
    XFree(hint.res_name);
    XFree(hint.res_class);
    EXPECT_EQ(windowClass, match.captured(1).trimmed());
}
