// Shortcuts and menus end to end: real widgets (offscreen), QTest input into the real widget
// tree, a socat pty pair as the port.
#include "app/CMainDlg.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "persist/CRegSettingsKey.h"
#include "platform/ui/CTextBox.h"
#include "serial/CSerialController.h"
#include "serial/CSerialPort.h"
#include "support/DialogRig.h"
#include "support/PtyPair.h"
#include "support/QtPrint.h"
#include "support/ScriptedPrompts.h"
#include "support/WaitUntil.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

class MainDlgInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStateAndStore();
        ASSERT_TRUE(m_rig.Start());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
        const int index = g_serialPort.FindPort(m_pair.PortPath());
        ASSERT_GE(index, 0);
        m_dlg->Serial().OnSelectPort(ids::kPortSelectBase + index);
    }
    void TearDown() override { m_rig.Shut(); }

    CTextBox* Box(int id) { return m_dlg->TextBox(id); }
    QWidget* Surface(int id) { return Box(id)->viewport(); }
    QPoint Centre(int id) { return Surface(id)->rect().center(); }

    void Wheel(int id, int delta, Qt::MouseButtons buttons) {
        QWidget* w = Surface(id);
        const QPoint pos = Centre(id);
        QWheelEvent wheel(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), buttons,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
    }

    void FillLines(int id, int count) {
        QString text;
        for (int i = 0; i < count; ++i) {
            text += QStringLiteral("line %1\n").arg(i);
        }
        Box(id)->SetText(text);
        Box(id)->verticalScrollBar()->setValue(0);
    }

    // Runs `open` and closes the popup menu it shows; the texts of that menu's actions, or
    // nothing when no menu appeared.
    std::optional<QStringList> MenuShownBy(const std::function<void()>& open) {
        std::optional<QStringList> texts;
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                QStringList seen;
                for (QAction* a : menu->actions()) {
                    seen << a->text();
                }
                texts = seen;
                menu->close();
            }
        });
        closer.start();
        open();
        // A menu opens from the event or from a call it queues: once a call queued after it
        // has run with no menu up, none is coming.
        bool passed = false;
        QMetaObject::invokeMethod(
            qApp, [&] { passed = true; }, Qt::QueuedConnection);
        WaitUntil(
            [&] { return texts.has_value() || (passed && !QApplication::activePopupWidget()); },
            probe::Scaled(10000));
        QApplication::processEvents();
        return texts;
    }

    rig::CDialogRig m_rig{QStringLiteral("term")};
    VirtualPortDir& m_ports = m_rig.ports;
    PtyPair& m_pair = m_rig.pair;
    ScriptedPrompts& m_prompts = m_rig.prompts;
    std::unique_ptr<CMainDlg>& m_dlg = m_rig.dlg;
};

TEST_F(MainDlgInputTest, EscapeAndAltF4LeaveTheDialogOpen) {
    for (int id : {ids::IDC_RECV, ids::IDC_TEXT_INPUT, ids::IDC_HEX_INPUT, ids::IDC_DELAY}) {
        Box(id)->setFocus();
        QTest::keyClick(Box(id), Qt::Key_Escape);
        QTest::keyClick(Box(id), Qt::Key_F4, Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_TRUE(m_dlg->isVisible()) << id;
        EXPECT_FALSE(m_dlg->IsDestroyed()) << id;
    }
}

TEST_F(MainDlgInputTest, TypingIntoTheHexAndDelayBoxes) {
    struct Case {
        int id;
        const char* keys;
        QString shown;
    };
    const Case cases[] = {
        {ids::IDC_HEX_INPUT, "abcdef", "AB CD EF"}, {ids::IDC_HEX_INPUT, "1+2", "1 2"},
        {ids::IDC_HEX_INPUT, "0aXz-g7", "0A 7"},    {ids::IDC_DELAY, "12a3.x4", "1234"},
        {ids::IDC_TEXT_INPUT, "ab+Z", "ab+Z"},
    };
    for (const Case& c : cases) {
        CTextBox* box = Box(c.id);
        box->SetText(QString());
        box->setFocus();
        QTest::keyClicks(box, c.keys);
        if (c.id != ids::IDC_TEXT_INPUT) {
            // Neither leaves the box nor types anything there.
            QTest::keyClick(box, Qt::Key_Tab);
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_TRUE(box->hasFocus()) << c.keys;
        }
        EXPECT_EQ(box->GetText(), c.shown) << c.keys;
    }
    // Backspace still edits both.
    Box(ids::IDC_DELAY)->setFocus();
    QTest::keyClick(Box(ids::IDC_DELAY), Qt::Key_Backspace);
    EXPECT_EQ(Box(ids::IDC_DELAY)->GetText(), "123");
}

// The delay box edits like any box; only what is typed is held to digits. The size grip
// leaves it whole.
TEST_F(MainDlgInputTest, DelayBoxEditingKeysAndTheSizeGrip) {
    CTextBox* delay = Box(ids::IDC_DELAY);
    delay->setFocus();
    delay->SetText(QStringLiteral("0"));
    QTest::keyClick(delay, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(delay, "1234");
    EXPECT_EQ(delay->GetText(), QStringLiteral("1234"));
    QTest::keyClick(delay, Qt::Key_Home);
    QTest::keyClicks(delay, "9x");
    QTest::keyClick(delay, Qt::Key_End);
    QTest::keyClick(delay, Qt::Key_Left);
    QTest::keyClicks(delay, "5");
    EXPECT_EQ(delay->GetText(), QStringLiteral("912354"));
    EXPECT_TRUE(delay->hasFocus());

    auto* grip = m_dlg->findChild<QWidget*>(QStringLiteral("sizeGrip"));
    ASSERT_NE(grip, nullptr);
    for (const QSize size : {m_dlg->size(), m_dlg->size() + QSize(120, 80)}) {
        m_dlg->resize(size);
        QApplication::processEvents();
        EXPECT_TRUE(grip->isVisible());
        EXPECT_GT(grip->height(), 0);
        EXPECT_EQ(grip->geometry().bottomRight(), m_dlg->rect().bottomRight());
        EXPECT_FALSE(grip->geometry().intersects(m_dlg->Item(ids::IDC_DELAY)->geometry()))
            << "the grip covers the delay box";
    }
}

// Keyboard users reach the menus: the menu key or Shift+F10 opens the focused box's menu.
TEST_F(MainDlgInputTest, MenuKeyAndShiftF10OpenTheFocusedBoxsMenu) {
    const QString fullMenuItem = QString::fromUtf16(u"清空");
    const QString delayItem = QString::fromUtf16(u"禁用定时(白)");
    // The menu key arrives from the window system as a keyboard context-menu request.
    auto menuKey = [](QWidget* w) {
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QApplication::sendEvent(w, &request);
    };
    auto shiftF10 = [](QWidget* w) { QTest::keyClick(w, Qt::Key_F10, Qt::ShiftModifier); };
    for (const auto& press :
         {std::function<void(QWidget*)>(menuKey), std::function<void(QWidget*)>(shiftF10)}) {
        for (int id : {ids::IDC_RECV, ids::IDC_TEXT_INPUT, ids::IDC_HEX_INPUT, ids::IDC_DELAY}) {
            SCOPED_TRACE(id);
            Box(id)->setFocus();
            const std::optional<QStringList> shown = MenuShownBy([&] { press(Box(id)); });
            ASSERT_TRUE(shown.has_value()) << "no menu";
            EXPECT_TRUE(shown->contains(id == ids::IDC_DELAY ? delayItem : fullMenuItem))
                << shown->join(u'|').toStdString();
        }
    }
    // The focus on a button: no box, no menu.
    m_dlg->Item(ids::IDC_OPEN)->setFocus();
    EXPECT_FALSE(MenuShownBy([&] { menuKey(m_dlg->Item(ids::IDC_OPEN)); }));
    EXPECT_FALSE(MenuShownBy([&] { shiftF10(m_dlg->Item(ids::IDC_OPEN)); }));
}

TEST_F(MainDlgInputTest, TerminalEnterSendsTheCaretLineAndMovesToTheNext) {
    struct Case {
        const char* name;
        QString second;
        bool cr;
        bool lf;
        QByteArray sent;
    };
    const Case cases[] = {
        {"plain line", "two", false, false, "two"},
        {"line with CR and LF", "two", true, true, "two\r\n"},
        {"lower-case AT gets a CR", "at+gmr", false, false, "at+gmr\r"},
        {"mixed-case At does not", "At+gmr", false, false, "At+gmr"},
    };
    m_dlg->OnOpenClose();
    ASSERT_TRUE(g_state.PortOpen);
    g_state.DisableTerminalAll = false;
    CTextBox* recv = Box(ids::IDC_RECV);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_state.SendReturnKeyCR = c.cr;
        g_state.SendReturnKeyLF = c.lf;
        recv->SetText("one\n" + c.second + "\nthree\nfour\nfive");
        const int second = recv->LineIndex(1);
        recv->SetSel(second + 1, second + 1);
        recv->setFocus();
        QTest::keyClick(recv, Qt::Key_Return);
        EXPECT_EQ(m_pair.ReadFar(), c.sent);
        // The last line was not empty: a line break went to the end; the caret is at the
        // start of the third line, ready to send it next.
        EXPECT_EQ(recv->GetText(), "one\r" + c.second + "\rthree\rfour\rfive\r");
        const int third = recv->LineIndex(2);
        EXPECT_EQ(recv->GetSel().start, third);
        EXPECT_EQ(recv->GetSel().end, third);
    }
    // With the terminal disabled (the default) Enter is an ordinary line break.
    g_state.DisableTerminalAll = true;
    recv->SetText("abc");
    recv->SetSel(-1, -1);
    QTest::keyClick(recv, Qt::Key_Return);
    EXPECT_EQ(m_pair.ReadFar(200), QByteArray());
    EXPECT_EQ(recv->GetText(), "abc\r");
}

// A typed line longer than the box is wide: Enter on any of its display rows sends all of it
// and leaves the caret on the next paragraph.
TEST_F(MainDlgInputTest, TerminalEnterSendsTheWholeParagraph) {
    m_dlg->OnOpenClose();
    ASSERT_TRUE(g_state.PortOpen);
    g_state.DisableTerminalAll = false;
    CTextBox* recv = Box(ids::IDC_RECV);
    QString longLine;
    for (int i = 0; longLine.size() < 160; ++i) {
        longLine += QStringLiteral("w%1 ").arg(i);
    }
    recv->SetText(longLine + "\nnext\n");
    ASSERT_GE(recv->GetLineCount(), 4) << "the long line does not wrap";
    const int secondRow = recv->LineIndex(1);
    recv->SetSel(secondRow + 2, secondRow + 2);
    recv->setFocus();
    QTest::keyClick(recv, Qt::Key_Return);
    EXPECT_EQ(m_pair.ReadFar(), longLine.toLatin1());
    const int next = recv->GetText().indexOf(QStringLiteral("next"));
    EXPECT_EQ(recv->GetSel().start, next);
    QTest::keyClick(recv, Qt::Key_Return);
    EXPECT_EQ(m_pair.ReadFar(), QByteArray("next"));
}

// Keystrokes sent at once go out as their bytes in the code page.
TEST_F(MainDlgInputTest, TerminalKeystrokesGoOutInTheCodePage) {
    m_dlg->OnOpenClose();
    ASSERT_TRUE(g_state.PortOpen);
    g_state.DisableTerminalAll = false;
    g_state.DirectSendKeyEnable = true;
    CTextBox* recv = Box(ids::IDC_RECV);
    recv->setFocus();
    const QString before = recv->GetText();
    for (const QString& typed :
         {QString::fromUtf16(u"中"), QString::fromUtf16(u"é"), QStringLiteral("A")}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(recv, &press);
        QApplication::sendEvent(recv, &release);
    }
    EXPECT_EQ(m_pair.ReadFar().toHex(' '), QByteArray("d6 d0 a8 a6 41"));
    EXPECT_EQ(recv->GetText(), before) << "without echo nothing is shown";
}

// Where typed characters are sent and not shown, an input method's composition is not drawn
// either; with echo on it is.
TEST_F(MainDlgInputTest, TerminalWithoutEchoDrawsNoPreedit) {
    g_state.DisableTerminalAll = false;
    CTextBox* recv = Box(ids::IDC_RECV);
    recv->SetText(QString());
    recv->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return recv->hasFocus(); }));
    // Pixels other than the background: the caret alone is one line high and one wide.
    const auto inked = [&] {
        const QImage image = recv->viewport()->grab().toImage();
        const QRgb base = image.pixel(image.width() - 1, image.height() - 1);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += image.pixel(x, y) != base;
            }
        }
        return count;
    };
    const int caretOnly = recv->cursorRect().height() * 2;
    for (const bool echo : {false, true}) {
        SCOPED_TRACE(echo ? "echo" : "no echo");
        g_state.DirectSendKeyShow = echo;
        QInputMethodEvent compose(QStringLiteral("zhongwen"), {});
        QApplication::sendEvent(recv, &compose);
        if (echo) {
            EXPECT_GT(inked(), 4 * caretOnly);
        } else {
            EXPECT_LE(inked(), caretOnly);
        }
        QInputMethodEvent cancel(QString(), {});
        QApplication::sendEvent(recv, &cancel);
    }
    EXPECT_EQ(recv->GetText(), QString());
}

TEST_F(MainDlgInputTest, RightWheelPagesTheTextBoxAndItsReleaseOpensNoMenu) {
    FillLines(ids::IDC_TEXT_INPUT, 300);
    QScrollBar* bar = Box(ids::IDC_TEXT_INPUT)->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    g_state.ContextCtrlId = 0;

    Wheel(ids::IDC_TEXT_INPUT, -120, Qt::RightButton); // towards the user: a page down
    const int paged = bar->value();
    EXPECT_GT(paged, 0);
    EXPECT_TRUE(g_state.RightWheelPaged);
    const std::optional<QStringList> none = MenuShownBy([&] {
        QTest::mouseRelease(Surface(ids::IDC_TEXT_INPUT), Qt::RightButton, {},
                            Centre(ids::IDC_TEXT_INPUT));
    });
    EXPECT_FALSE(none);
    EXPECT_EQ(g_state.ContextCtrlId, 0);
    EXPECT_FALSE(g_state.RightWheelPaged);

    // The next right click without a wheel turn opens the menu normally.
    const std::optional<QStringList> menu = MenuShownBy([&] {
        QTest::mouseClick(Surface(ids::IDC_TEXT_INPUT), Qt::RightButton, {},
                          Centre(ids::IDC_TEXT_INPUT));
    });
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->value(0), QString::fromUtf16(u"清空"));
    EXPECT_EQ(g_state.ContextCtrlId, ids::IDC_TEXT_INPUT);
    // A plain wheel turn is left to the box.
    Wheel(ids::IDC_TEXT_INPUT, 120, Qt::NoButton);
    EXPECT_FALSE(g_state.RightWheelPaged);
}

TEST_F(MainDlgInputTest, StatusStripStandsInForTheCaptionIcon) {
    // Middle click: the port opens, the next one closes it (one toggle per click).
    QTest::mouseClick(Surface(ids::IDC_STATUS), Qt::MiddleButton, {}, Centre(ids::IDC_STATUS));
    EXPECT_TRUE(g_state.PortOpen);
    QTest::mouseClick(Surface(ids::IDC_STATUS), Qt::MiddleButton, {}, Centre(ids::IDC_STATUS));
    EXPECT_FALSE(g_state.PortOpen);

    // Right click: the receive box scrolls to its end and the system menu opens.
    FillLines(ids::IDC_RECV, 300);
    QScrollBar* bar = Box(ids::IDC_RECV)->verticalScrollBar();
    const std::optional<QStringList> menu = MenuShownBy([&] {
        QTest::mouseClick(Surface(ids::IDC_STATUS), Qt::RightButton, {}, Centre(ids::IDC_STATUS));
    });
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->contains(QString::fromUtf16(u"访问主页(Ver:0.227)")));
    EXPECT_EQ(menu->count(QString::fromUtf16(u"计算器/记事本")), 1);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The second time to its start.
    EXPECT_TRUE(MenuShownBy([&] {
        QTest::mouseClick(Surface(ids::IDC_STATUS), Qt::RightButton, {}, Centre(ids::IDC_STATUS));
    }));
    EXPECT_EQ(bar->value(), 0);

    // A right-button wheel there steps the baud rate instead; its release opens nothing.
    g_state.Selected_BaudRate = 2002;
    const std::optional<QStringList> none = MenuShownBy([&] {
        QTest::mousePress(Surface(ids::IDC_STATUS), Qt::RightButton, {}, Centre(ids::IDC_STATUS));
        Wheel(ids::IDC_STATUS, -120, Qt::RightButton);
        QTest::mouseRelease(Surface(ids::IDC_STATUS), Qt::RightButton, {}, Centre(ids::IDC_STATUS));
    });
    EXPECT_FALSE(none);
    EXPECT_EQ(g_state.Selected_BaudRate, 2003);
}

// Each step closes and reopens the open port, whose receive thread restart serves events: no
// copy of the same wheel event may count as a further notch.
TEST_F(MainDlgInputTest, OneWheelNotchIsOneStepWhileThePortIsOpen) {
    std::vector<std::unique_ptr<PtyPair>> others;
    for (const char* name : {"w1", "w2", "w3"}) {
        others.push_back(std::make_unique<PtyPair>(m_ports.Path(), QString::fromLatin1(name)));
        ASSERT_TRUE(others.back()->IsRunning());
    }
    ASSERT_TRUE(WaitUntil([&] { return m_dlg->Serial().PortCount() == 4; }, 5000));
    m_dlg->OnOpenClose();
    ASSERT_TRUE(g_state.PortOpen);
    auto notch = [&](Qt::MouseButton button) {
        QTest::mousePress(Surface(ids::IDC_STATUS), button, {}, Centre(ids::IDC_STATUS));
        Wheel(ids::IDC_STATUS, -120, button);
        QTest::mouseRelease(Surface(ids::IDC_STATUS), button, {}, Centre(ids::IDC_STATUS));
        QApplication::processEvents();
    };
    // Right button: the baud rate, one id per notch.
    g_state.Selected_BaudRate = 2002;
    for (int i = 1; i <= 4; ++i) {
        notch(Qt::RightButton);
        EXPECT_EQ(g_state.Selected_BaudRate, 2002 + i) << "notch " << i;
        EXPECT_TRUE(g_state.PortOpen);
    }
    // Left button: the next port, one per notch, through all four and round again.
    std::vector<QString> selected;
    for (int i = 0; i < 5; ++i) {
        notch(Qt::LeftButton);
        selected.push_back(g_state.SelectedPortFileName);
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(selected[static_cast<std::size_t>(i)], g_serialPort.GetPortName((i + 1) % 4))
            << "notch " << i;
    }
    QTest::mouseRelease(Surface(ids::IDC_STATUS), Qt::RightButton, {}, Centre(ids::IDC_STATUS));
}

TEST_F(MainDlgInputTest, SplitterKeysAndBandDrag) {
    const QRect hexStart = m_dlg->Item(ids::IDC_HEX_INPUT)->geometry();
    Box(ids::IDC_TEXT_INPUT)->setFocus();
    QTest::keyClick(Box(ids::IDC_TEXT_INPUT), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(m_dlg->Item(ids::IDC_HEX_INPUT)->geometry().height(), hexStart.height() - 17);
    QTest::keyClick(Box(ids::IDC_TEXT_INPUT), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(m_dlg->Item(ids::IDC_HEX_INPUT)->geometry(), hexStart);

    // Alt+Up: the receive box gives 17 pixels, the status strip follows at 36 below it.
    const QRect recvStart = m_dlg->Item(ids::IDC_RECV)->geometry();
    QTest::keyClick(Box(ids::IDC_TEXT_INPUT), Qt::Key_Up, Qt::AltModifier);
    const QRect recv = m_dlg->Item(ids::IDC_RECV)->geometry();
    const QRect status = m_dlg->Item(ids::IDC_STATUS)->geometry();
    EXPECT_EQ(recv.height(), recvStart.height() - 17);
    EXPECT_EQ(status.y() + status.height(), recv.height() + 36);
    EXPECT_GT(m_dlg->Item(ids::IDC_HEX_INPUT)->geometry().height(), hexStart.height());

    // Hovering the receive/status boundary shows the sizing cursor; dragging moves it.
    auto move = [&](QPoint client, Qt::MouseButtons buttons) {
        QMouseEvent e(QEvent::MouseMove, client, m_dlg->mapToGlobal(client), Qt::NoButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(m_dlg.get(), &e);
    };
    const int boundary = recv.y() + recv.height();
    move({20, boundary - 2}, Qt::NoButton);
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
    move({20, boundary - 3}, Qt::LeftButton);
    move({20, boundary - 6}, Qt::LeftButton);
    EXPECT_EQ(m_dlg->Item(ids::IDC_RECV)->geometry().bottom() + 1, boundary - 6);
    move({20, 10}, Qt::NoButton);
    EXPECT_FALSE(QGuiApplication::overrideCursor());

    // Within its limits the strip moves both ways: dragged down again, and by Alt+Down.
    const int moved = m_dlg->Item(ids::IDC_RECV)->geometry().bottom() + 1;
    move({20, moved - 1}, Qt::NoButton);
    move({20, moved + 2}, Qt::LeftButton);
    move({20, moved + 6}, Qt::LeftButton);
    EXPECT_EQ(m_dlg->Item(ids::IDC_RECV)->geometry().bottom() + 1, moved + 6);
    move({20, 10}, Qt::NoButton);
    Box(ids::IDC_TEXT_INPUT)->setFocus();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(Box(ids::IDC_TEXT_INPUT), Qt::Key_Up, Qt::AltModifier);
    }
    const int up = m_dlg->Item(ids::IDC_RECV)->geometry().height();
    for (int i = 1; i <= 3; ++i) {
        QTest::keyClick(Box(ids::IDC_TEXT_INPUT), Qt::Key_Down, Qt::AltModifier);
        const QRect r = m_dlg->Item(ids::IDC_RECV)->geometry();
        const QRect st = m_dlg->Item(ids::IDC_STATUS)->geometry();
        EXPECT_EQ(r.height(), up + 17 * i) << "Alt+Down " << i;
        EXPECT_EQ(st.y() + st.height(), r.height() + 36);
    }
    // The hex box never goes below its start-up height: the strip stops there.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(Box(ids::IDC_TEXT_INPUT), Qt::Key_Down, Qt::AltModifier);
    }
    EXPECT_GE(m_dlg->Item(ids::IDC_HEX_INPUT)->geometry().height(), hexStart.height());
}

TEST_F(MainDlgInputTest, KeyReleasesRunTheirCommands) {
    CTextBox* recv = Box(ids::IDC_RECV);
    recv->setFocus();
    recv->SetText("abc");
    QTest::keyClick(recv, Qt::Key_F5);
    EXPECT_EQ(recv->GetText(), "");

    for (int id : {ids::IDC_RECV, ids::IDC_TEXT_INPUT, ids::IDC_HEX_INPUT}) {
        Box(id)->SetText("x");
    }
    QTest::keyClick(recv, Qt::Key_F6);
    for (int id : {ids::IDC_RECV, ids::IDC_TEXT_INPUT, ids::IDC_HEX_INPUT}) {
        EXPECT_EQ(Box(id)->GetText(), "") << id;
    }

    QTest::keyClick(recv, Qt::Key_F4);
    EXPECT_TRUE(recv->GetText().contains(QString::fromUtf16(u"串口列表")));

    ASSERT_TRUE(g_state.DisableTerminalAll);
    QTest::keyClick(recv, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(g_state.DisableTerminalAll);
    QTest::keyClick(recv, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(g_state.CursorAuto2LastLine);
    QTest::keyClick(recv, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(g_state.DisableTerminalAll);
    QTest::keyClick(recv, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier); // stored default
    EXPECT_FALSE(g_state.CursorAuto2LastLine);

    // F9 asks first; No keeps the store working.
    QTest::keyClick(recv, Qt::Key_F9);
    ASSERT_EQ(m_prompts.asked.size(), 1u);
    EXPECT_EQ(m_prompts.asked[0].caption, QString::fromUtf16(u"你打算卸载软件?"));
    EXPECT_EQ(m_prompts.asked[0].text,
              QString::fromUtf16(u"按[是] 卸载软件  在本次软件退出前,任何改变将不再保存到注册表"
                                 u"\n\n按[否] 放弃卸载"));
    EXPECT_EQ(m_prompts.asked[0].buttons, PromptButtons::YesNo);
    EXPECT_FALSE(CRegSettingsKey::SettingsFrozen);
}

// The find bar keeps its keys: Enter, F3 and Esc do what the bar says, not what the dialog's
// shortcuts do elsewhere; outside the bar every key keeps its meaning.
TEST_F(MainDlgInputTest, TheFindBarKeepsItsKeysAndNoShortcutChangesMeaning) {
    CTextBox* recv = Box(ids::IDC_RECV);
    CTextBox* text = Box(ids::IDC_TEXT_INPUT);
    recv->SetText(QString());
    recv->AppendText("alpha\nbeta alpha\n", true);
    g_state.DisableTerminalAll = false; // Enter in the receive box would send a line
    recv->setFocus();
    // As the window system sends it: Ctrl+F with the control character as its text.
    const auto ctrlF = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier, QStringLiteral("\x06"));
        QApplication::sendEvent(recv, &press);
    };
    ctrlF();
    ASSERT_TRUE(recv->IsFindOpen());
    QLineEdit* edit = recv->FindBar()->Edit();
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, "alpha");
    ASSERT_TRUE(WaitUntil([&] { return recv->FindCount() == 2 && !recv->FindCounting(); }));
    const QString before = text->GetText();
    QTest::keyClick(edit, Qt::Key_F3);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(text->GetText(), before) << "F3 in the bar changes no test text";
    EXPECT_EQ(recv->FindBar()->Status(), QString::fromUtf16(u"第 2 个，共 2 个"));
    EXPECT_EQ(recv->GetText(), "alpha\rbeta alpha\r") << "Enter sent and added nothing";
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(recv->IsFindOpen());
    EXPECT_TRUE(m_dlg->isVisible());
    EXPECT_EQ(recv->GetSel().start, 11) << "the match stepped to stays selected";

    // F3 outside the bar still toggles the test texts.
    QTest::keyClick(recv, Qt::Key_F3);
    EXPECT_NE(text->GetText(), before);

    // Typed into the terminal, Ctrl+F goes to the port as before and opens no bar.
    m_dlg->OnOpenClose();
    ASSERT_TRUE(g_state.PortOpen);
    g_state.DirectSendKeyEnable = true;
    recv->setFocus();
    ctrlF();
    EXPECT_FALSE(recv->IsFindOpen());
    EXPECT_EQ(m_pair.ReadFar().toHex(' '), QByteArray("06"));
}

TEST_F(MainDlgInputTest, MiddleDoubleClickEmptiesTheBoxUnderTheCursor) {
    Box(ids::IDC_HEX_INPUT)->SetText("01 02");
    Box(ids::IDC_TEXT_INPUT)->SetText("keep");
    QTest::mouseDClick(Surface(ids::IDC_HEX_INPUT), Qt::MiddleButton, {},
                       Centre(ids::IDC_HEX_INPUT));
    EXPECT_EQ(Box(ids::IDC_HEX_INPUT)->GetText(), "");
    EXPECT_EQ(Box(ids::IDC_TEXT_INPUT)->GetText(), "keep");
}

} // namespace

// Alt+B past the fastest rate with no custom rate set: the port stays open at the slowest
// table rate instead of being reopened at rate 0 (which failed and left it closed).
TEST_F(MainDlgInputTest, AltBPastTheTopKeepsThePortOpen) {
    g_state.Selected_BaudRate = 1997;
    m_dlg->OnOpenClose();
    ASSERT_TRUE(g_state.PortOpen);
    Box(ids::IDC_TEXT_INPUT)->setFocus();
    QTest::keyClick(Box(ids::IDC_TEXT_INPUT), Qt::Key_B, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(g_state.Selected_BaudRate, 2018);
    EXPECT_TRUE(g_state.PortOpen);
    QTest::keyClick(Box(ids::IDC_TEXT_INPUT), Qt::Key_B, Qt::AltModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(g_state.Selected_BaudRate, 1997);
    EXPECT_TRUE(g_state.PortOpen);
}
