/*
 * Builds the main dialog from its template in a recording subclass, drives it with synthetic Qt
 * events and checks both what reaches the overridden hooks and what happens to the real widgets.
 * The fixture creates the frame, notes its size, installs the resize rules and then shows it; the
 * resize tests measure against that first size. Control ids tie events, commands and geometry
 * together. The records grow for the life of the frame, so a test clears them between steps or
 * counts from its start.
 */
#include "app/MainDialogTemplate.h"
#include "core/ControlIds.h"
#include "platform/model/PaneSplitter.h"
#include "platform/ui/CDialogFrame.h"
#include "platform/ui/InputState.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeGrip>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

using namespace ids;

// Writes hook calls into public members for the tests to read. Through swallow and wantSizeCursor
// a test chooses what the hooks answer while the frame runs.
class RecordingFrame final : public CDialogFrame {
public:
    using CDialogFrame::CDialogFrame;

    struct Seen {
        QEvent::Type type;
        // 0 when the event is aimed at the dialog itself.
        int targetId;
        // 0 unless the event is a key press or release.
        int key;
    };

    std::vector<std::pair<int, int>> commands; // notification code, id
    std::vector<Seen> seen;
    std::vector<QPoint> menus;
    std::vector<int> timerTicks;
    // Left empty, it swallows nothing.
    std::function<bool(QObject*, QEvent*)> swallow;
    bool wantSizeCursor = false;
    int initCalls = 0;
    // Controls that could be found by id from inside OnInitDialog; it falls short if the dialog
    // initialises before they all exist.
    int initControlsSeen = 0;

    int KeyCount(QEvent::Type type, int key) const {
        int n = 0;
        for (const Seen& s : seen) {
            n += s.type == type && s.key == key;
        }
        return n;
    }

protected:
    bool OnInitDialog() override {
        ++initCalls;
        for (const ControlTemplate& c : Template().controls) {
            initControlsSeen += Item(c.id) != nullptr;
        }
        return true;
    }
    bool OnCommand(int code, int id) override {
        commands.emplace_back(code, id);
        return true;
    }
    bool PreTranslate(QObject* target, QEvent* event) override {
        int key = 0;
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            key = static_cast<QKeyEvent*>(event)->key();
        }
        // Recorded before swallow is asked, so a swallowed event still shows up here.
        seen.push_back({event->type(), IdOf(target), key});
        // Calling an empty std::function throws, hence the test before the call.
        return swallow && swallow(target, event);
    }
    void OnTimer(int id) override { timerTicks.push_back(id); }
    void OnContextMenu(QPoint at) override { menus.push_back(at); }
    bool OnSetCursor() override { return wantSizeCursor; }
};

QRect ToQRect(const Rect& r) {
    // Goes through width and height because QRect::right() is left + width - 1, one less than an
    // exclusive right edge.
    return {r.left, r.top, r.Width(), r.Height()};
}

class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.Create());
        // Taken before the resize rules and the window system can act on the frame.
        initialSize = frame.size();
        frame.InitResize(MainResizeRules());
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
    QRect TemplateRect(int id) {
        // Converts dialog units with the frame's own mapping, so tests compare with computed
        // positions and not with fixed pixel numbers.
        return ToQRect(frame.MapDialogRect(MainDialogTemplate().Find(id)->DluRect()));
    }
    // Null when the control is missing or is not a text box.
    QPlainTextEdit* Box(int id) { return qobject_cast<QPlainTextEdit*>(frame.Item(id)); }

    RecordingFrame frame{MainDialogTemplate()};
    QSize initialSize;
};

TEST_F(Frame, BuildsTheElevenControlsAtTheirTemplatePositions) {
    EXPECT_EQ(frame.initCalls, 1);
    EXPECT_EQ(frame.initControlsSeen, 11); // the controls exist when the dialog initialises
    const BaseUnits units = frame.DialogBaseUnits();
    EXPECT_GT(units.x, 2);
    EXPECT_GT(units.y, 6);
    // size() leaves out the title bar and borders, so the template's 238 by 163 units describe the
    // area inside them.
    EXPECT_EQ(initialSize, ToQRect(frame.MapDialogRect({0, 0, 238, 163})).size());
    EXPECT_EQ(frame.windowTitle(), QString::fromUtf16(MainDialogTemplate().caption));
    for (const ControlTemplate& c : MainDialogTemplate().controls) {
        SCOPED_TRACE(c.id);
        QWidget* w = frame.Item(c.id);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), TemplateRect(c.id));
        EXPECT_EQ(frame.IdOf(w), c.id);
        switch (c.kind) {
        case ControlKind::PushButton:
            EXPECT_EQ(qobject_cast<QPushButton*>(w)->text(), QString::fromUtf16(c.caption));
            break;
        case ControlKind::AutoRadioButton:
            EXPECT_EQ(qobject_cast<QRadioButton*>(w)->text(), QString::fromUtf16(c.caption));
            break;
        default:
            ASSERT_NE(Box(c.id), nullptr);
            EXPECT_EQ(Box(c.id)->isReadOnly(), c.readOnly);
            // Events aimed at the box's inner viewport belong to the box.
            EXPECT_EQ(frame.IdOf(Box(c.id)->viewport()), c.id);
        }
    }
    EXPECT_EQ(frame.Item(4242), nullptr);
    // 0 means "not a control"; the tab order walk below uses it to pass over such widgets.
    EXPECT_EQ(frame.IdOf(&frame), 0);
}

TEST(FrameFactory, TextBoxesComeFromTheFactoryAndAFailureFailsCreation) {
    std::vector<int> asked;
    RecordingFrame made(MainDialogTemplate(),
                        [&](const ControlTemplate& c, QWidget* parent) -> QWidget* {
                            asked.push_back(c.id);
                            return new QPlainTextEdit(parent);
                        });
    ASSERT_TRUE(made.Create());
    // The factory is asked for the five text boxes only; the other six controls are made without
    // it.
    EXPECT_EQ(asked,
              (std::vector<int>{IDC_DELAY, IDC_STATUS, IDC_RECV, IDC_HEX_INPUT, IDC_TEXT_INPUT}));

    RecordingFrame failing(MainDialogTemplate(),
                           [](const ControlTemplate& c, QWidget* parent) -> QWidget* {
                               return c.id == IDC_RECV ? nullptr : new QPlainTextEdit(parent);
                           });
    // One refused box fails the whole creation: OnInitDialog is not called, and even a push
    // button, which the factory never makes, cannot be found afterwards.
    EXPECT_FALSE(failing.Create());
    EXPECT_EQ(failing.initCalls, 0);
    EXPECT_EQ(failing.Item(IDC_SEND_HEX), nullptr);
}

TEST_F(Frame, TabOrderFollowsTheTemplateAndSkipsNonTabStops) {
    std::vector<int> order;
    QWidget* w = frame.Item(IDC_SEND_HEX);
    // The focus chain is a ring, so the walk ends on returning to the first control. The limits of
    // 200 steps and 20 ids stop it if that never happens.
    for (int guard = 0; guard < 200 && order.size() < 20; ++guard) {
        const int id = frame.IdOf(w);
        // The chain also holds inner widgets. A viewport has the id of its box, so the comparison
        // with Item(id) is what drops it.
        if (id != 0 && w == frame.Item(id) && (w->focusPolicy() & Qt::TabFocus)) {
            if (!order.empty() && id == order.front()) {
                break;
            }
            order.push_back(id);
        }
        w = w->nextInFocusChain();
    }
    EXPECT_EQ(order, (std::vector<int>{IDC_SEND_HEX, IDC_SEND_TEXT, IDC_CLEAR, IDC_OPEN, IDC_DELAY,
                                       IDC_RECV, IDC_HEX_INPUT, IDC_TEXT_INPUT, IDC_VIEW_MODE}));
    // The status strip and the radio button still take focus by click.
    EXPECT_EQ(frame.Item(IDC_STATUS)->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(frame.Item(IDC_TOPMOST)->focusPolicy(), Qt::ClickFocus);
}

TEST_F(Frame, ResizeFollowsTheAnchorRulesAndNeverGoesBelowTheStartSize) {
    std::map<int, QRect> start;
    for (const ControlTemplate& c : MainDialogTemplate().controls) {
        start[c.id] = frame.Item(c.id)->geometry();
    }
    frame.resize(initialSize + QSize(60, 40));
    QTest::qWait(1);
    // adjusted moves the edges one by one. The receive box takes all the growth at its right and
    // bottom. The status strip and the input boxes, with (0, 40, 60, 40), move down and widen at
    // the same height, and the remaining controls keep their size and shift by the full change.
    EXPECT_EQ(frame.Item(IDC_RECV)->geometry(), start[IDC_RECV].adjusted(0, 0, 60, 40));
    for (int id : {IDC_STATUS, IDC_HEX_INPUT, IDC_TEXT_INPUT}) {
        EXPECT_EQ(frame.Item(id)->geometry(), start[id].adjusted(0, 40, 60, 40)) << id;
    }
    for (int id : {IDC_SEND_HEX, IDC_SEND_TEXT, IDC_CLEAR, IDC_VIEW_MODE, IDC_OPEN, IDC_TOPMOST,
                   IDC_DELAY}) {
        EXPECT_EQ(frame.Item(id)->geometry(), start[id].translated(60, 40)) << id;
    }
    auto* grip = frame.findChild<QSizeGrip*>();
    ASSERT_NE(grip, nullptr);
    EXPECT_TRUE(grip->isVisible());
    EXPECT_EQ(grip->geometry().bottomRight(), frame.rect().bottomRight());

    EXPECT_EQ(frame.minimumSize(), initialSize);
    // Qt holds a resize to the minimum size, so asking for 50 less lands on the start size. The
    // controls must then be exactly where they began, with nothing left over from the growth
    // before.
    frame.resize(initialSize - QSize(50, 50));
    EXPECT_EQ(frame.size(), initialSize);
    for (const ControlTemplate& c : MainDialogTemplate().controls) {
        EXPECT_EQ(frame.Item(c.id)->geometry(), start[c.id]) << c.id;
    }
}

TEST_F(Frame, SplittersMoveTheRealBoxesUntilTheNextResize) {
    PaneSplitter input;
    input.Init(&frame, IDC_HEX_INPUT, IDC_TEXT_INPUT, 14, 21);
    const QRect hexStart = frame.Item(IDC_HEX_INPUT)->geometry();
    const QRect textStart = frame.Item(IDC_TEXT_INPUT)->geometry();
    for (int i = 0; i < 10; ++i) {
        input.MoveBy(-17);
    }
    // Ten moves of -17 ask for 170 pixels upwards, but the upper box stops at 14, the limit given
    // to Init. The outer edges stay put: the top of the upper box and the bottom of the lower one.
    EXPECT_EQ(frame.Item(IDC_HEX_INPUT)->height(), 14);
    EXPECT_EQ(frame.Item(IDC_HEX_INPUT)->y(), hexStart.y());
    EXPECT_EQ(frame.Item(IDC_TEXT_INPUT)->geometry().bottom(), textStart.bottom());

    // Setting an unchanged size would cause no resize, and the frame is already at its minimum, so
    // it grows by one pixel and goes back. That lays the controls out from the start again and
    // drops the splitter's positions.
    frame.resize(frame.size() + QSize(0, 1));
    frame.resize(frame.size() - QSize(0, 1));
    EXPECT_EQ(frame.Item(IDC_HEX_INPUT)->geometry(), hexStart);
    EXPECT_EQ(frame.Item(IDC_TEXT_INPUT)->geometry(), textStart);
}

TEST_F(Frame, ButtonsReportClicksAndTheRadioADoubleClickAfterItsClick) {
    QTest::mouseClick(frame.Item(IDC_OPEN), Qt::LeftButton);
    QTest::mouseClick(frame.Item(IDC_SEND_TEXT), Qt::LeftButton);
    QTest::mouseClick(frame.Item(IDC_SEND_TEXT), Qt::RightButton); // not a click
    EXPECT_EQ(frame.commands,
              (std::vector<std::pair<int, int>>{{0, IDC_OPEN}, {0, IDC_SEND_TEXT}}));

    // A double-click arrives as press, release, press, double-click, release.
    const auto doubleClick = [](QWidget* w) {
        QTest::mousePress(w, Qt::LeftButton);
        QTest::mouseRelease(w, Qt::LeftButton);
        QTest::mousePress(w, Qt::LeftButton);
        QTest::mouseDClick(w, Qt::LeftButton);
        QTest::mouseRelease(w, Qt::LeftButton);
    };
    frame.commands.clear();
    doubleClick(frame.Item(IDC_TOPMOST));
    // The first press and release give code 0; the double-click gives code 5 in place of a second
    // 0.
    EXPECT_EQ(frame.commands,
              (std::vector<std::pair<int, int>>{{0, IDC_TOPMOST}, {5, IDC_TOPMOST}}));
    frame.commands.clear();
    doubleClick(frame.Item(IDC_CLEAR)); // push buttons count two clicks
    EXPECT_EQ(frame.commands, (std::vector<std::pair<int, int>>{{0, IDC_CLEAR}, {0, IDC_CLEAR}}));

    // A click always checks the radio; only the program unchecks it.
    frame.commands.clear();
    QTest::mouseClick(frame.Item(IDC_TOPMOST), Qt::LeftButton);
    QTest::mouseClick(frame.Item(IDC_TOPMOST), Qt::LeftButton);
    EXPECT_TRUE(frame.IsDlgButtonChecked(IDC_TOPMOST));
    // The second click changed nothing, as the radio was already checked, but it is still
    // reported.
    EXPECT_EQ(frame.commands.size(), 2u);
    EXPECT_TRUE(frame.CheckDlgButton(IDC_TOPMOST, false));
    EXPECT_FALSE(frame.IsDlgButtonChecked(IDC_TOPMOST));
    // A text box has no check mark, so the call is refused.
    EXPECT_FALSE(frame.CheckDlgButton(IDC_RECV, true));
}

TEST_F(Frame, TheCloseBoxSendsCommandTwoInsteadOfClosing) {
    // QWidget::close() returns false when the close event is refused. The request becomes a
    // command, and the window stays until DestroyWindow is called.
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.commands, (std::vector<std::pair<int, int>>{{0, CDialogFrame::kCloseCommand}}));

    // Esc in a box or on the dialog does nothing either.
    QTest::keyClick(frame.Item(IDC_RECV), Qt::Key_Escape);
    QTest::keyClick(&frame, Qt::Key_Escape);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.commands.size(), 1u);

    // Started so that DestroyWindow can be seen to stop it. The command count stays at 1 as well:
    // destroying the window does not pass through the close command.
    frame.SetTimer(1, 1000);
    frame.DestroyWindow();
    EXPECT_FALSE(frame.isVisible());
    EXPECT_FALSE(frame.HasTimer(1));
    EXPECT_EQ(frame.commands.size(), 1u);
    EXPECT_TRUE(frame.IsDestroyed());
}

TEST_F(Frame, TheFilterSeesEachKeyOnceBeforeTheFocusedBoxAndCanSwallowIt) {
    QPlainTextEdit* recv = Box(IDC_RECV);
    recv->setFocus();
    frame.swallow = [](QObject*, QEvent* e) {
        return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_X;
    };
    QTest::keyClicks(recv, QStringLiteral("axb"));
    EXPECT_EQ(recv->toPlainText(), QStringLiteral("ab"));
    ASSERT_FALSE(frame.seen.empty());
    // Nothing has cleared seen since the fixture made the frame, so showing it and moving the
    // focus must not have reached the filter.
    EXPECT_EQ(frame.seen.front().type, QEvent::KeyPress);
    EXPECT_EQ(frame.seen.front().targetId, IDC_RECV);
    EXPECT_EQ(frame.KeyCount(QEvent::KeyPress, Qt::Key_X), 1);

    // A key the box ignores travels on to the dialog, yet the filter sees it only once.
    frame.seen.clear();
    // Two strokes of the same key must both count, so repeats may be dropped per event but not per
    // key.
    QTest::keyClick(recv, Qt::Key_F1);
    QTest::keyClick(recv, Qt::Key_F1);
    EXPECT_EQ(frame.KeyCount(QEvent::KeyPress, Qt::Key_F1), 2);
    EXPECT_EQ(frame.KeyCount(QEvent::KeyRelease, Qt::Key_F1), 2);
}

TEST_F(Frame, MouseInputReachesTheFilterAndARightReleaseOpensTheContextMenu) {
    QWidget* viewport = Box(IDC_TEXT_INPUT)->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(10, 10));
    QApplication::processEvents();
    ASSERT_EQ(frame.menus.size(), 1u);
    // The click is given in viewport coordinates, the menu position in global ones.
    EXPECT_EQ(frame.menus[0], viewport->mapToGlobal(QPoint(10, 10)));
    int presses = 0;
    int releases = 0;
    for (const auto& s : frame.seen) {
        presses += s.type == QEvent::MouseButtonPress && s.targetId == IDC_TEXT_INPUT;
        releases += s.type == QEvent::MouseButtonRelease && s.targetId == IDC_TEXT_INPUT;
    }
    // Exactly one of each: an event at the viewport is not seen again by way of the box or the
    // dialog.
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);

    // A swallowed release opens nothing.
    frame.swallow = [](QObject*, QEvent* e) { return e->type() == QEvent::MouseButtonRelease; };
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(10, 10));
    QApplication::processEvents();
    EXPECT_EQ(frame.menus.size(), 1u);

    // The toolkit's own context menus never open; the menu key asks with (-1, -1).
    QContextMenuEvent byMouse(QContextMenuEvent::Mouse, QPoint(5, 5),
                              viewport->mapToGlobal(QPoint(5, 5)));
    // The right release has already asked for the menu, so a context event made by the mouse must
    // add nothing, or one click would open it twice. swallow is still set but matches only
    // releases.
    QApplication::sendEvent(viewport, &byMouse);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(frame.menus.size(), 1u);
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(Box(IDC_TEXT_INPUT), &byKey);
    ASSERT_EQ(frame.menus.size(), 2u);
    EXPECT_EQ(frame.menus[1], QPoint(-1, -1));
}

TEST_F(Frame, HoverAsksForTheSizingCursor) {
    QWidget* viewport = Box(IDC_RECV)->viewport();
    // Sends a move with no button held. sendEvent delivers it before returning, so the cursor can
    // be checked straight after.
    const auto hover = [viewport](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    };
    frame.wantSizeCursor = true;
    hover(QPoint(20, 20));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
    hover(QPoint(21, 20)); // stays set once, not stacked
    frame.wantSizeCursor = false;
    hover(QPoint(30, 30));
    // Qt keeps override cursors on a stack. Had the second hover pushed another one, a single
    // removal would leave it behind and this check would fail.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Frame, BackspaceReadsAsDownWhileItsKeyIsHandled) {
    bool downInPress = false;
    // keyClick sends press and release before it returns, so the state in between can only be read
    // from inside the filter.
    frame.swallow = [&](QObject*, QEvent* e) {
        if (e->type() == QEvent::KeyPress) {
            downInPress = Input().IsKeyDown(InputKey::Backspace);
        }
        return false;
    };
    QTest::keyClick(Box(IDC_RECV), Qt::Key_Backspace);
    EXPECT_TRUE(downInPress);
    EXPECT_FALSE(Input().IsKeyDown(InputKey::Backspace));
    // The same function runs for this press and overwrites downInPress, which shows that Backspace
    // did not stay down.
    QTest::keyClick(Box(IDC_RECV), Qt::Key_A);
    EXPECT_FALSE(downInPress);
}

TEST_F(Frame, TimersTickByIdUntilKilled) {
    // A negative interval is refused and starts no timer.
    EXPECT_FALSE(frame.SetTimer(3, -1));
    ASSERT_TRUE(frame.SetTimer(1, 5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.timerTicks.size() >= 2; }, 5000));
    EXPECT_TRUE(frame.KillTimer(1));
    EXPECT_FALSE(frame.KillTimer(1));
    const std::size_t ticks = frame.timerTicks.size();
    // Six periods of the 5 ms timer, long enough for a tick after the kill to show.
    QTest::qWait(30);
    EXPECT_EQ(frame.timerTicks.size(), ticks);
    // Ticks of id 1 make up the whole count, so the refused timer 3 never fired.
    EXPECT_EQ(std::count(frame.timerTicks.begin(), frame.timerTicks.end(), 1),
              static_cast<long>(ticks));
}

TEST_F(Frame, TopMostTogglesWithoutLosingPlaceSizeOrVisibility) {
    // Moved and enlarged first, so that a fall back to the start place or size would be noticed.
    frame.move(40, 50);
    frame.resize(initialSize + QSize(30, 20));
    QTest::qWait(1);
    const QRect before = frame.geometry();
    for (bool on : {true, false, true}) {
        // QWidget hides a window when its flags are changed, so a switch made that way must show
        // it again and restore its geometry. On, off and on again covers both directions.
        frame.SetTopMost(on);
        QTest::qWait(1);
        EXPECT_EQ(frame.IsTopMost(), on);
        EXPECT_TRUE(frame.isVisible());
        EXPECT_EQ(frame.geometry(), before);
    }
    frame.BringWindowToTop();
    EXPECT_TRUE(frame.isVisible());
}

TEST_F(Frame, ControlAtSkipsHiddenAndDisabledControls) {
    // geometry() is relative to the parent, which matches the frame coordinates that ControlAt
    // takes.
    const QPoint inOpen = frame.Item(IDC_OPEN)->geometry().center();
    EXPECT_EQ(frame.ControlAt(inOpen), IDC_OPEN);
    frame.EnableDlgItem(IDC_OPEN, false);
    EXPECT_EQ(frame.ControlAt(inOpen), 0);
    const QPoint inRecv = frame.Item(IDC_RECV)->geometry().center();
    EXPECT_EQ(frame.ControlAt(inRecv), IDC_RECV);
    frame.Item(IDC_RECV)->hide();
    // The area of a hidden control belongs to the dialog again, so the answer is 0, as for the
    // disabled button above.
    EXPECT_EQ(frame.ControlAt(inRecv), 0);
}

} // namespace
