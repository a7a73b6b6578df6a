/*
 * Checks the decisions behind keyboard, wheel and mouse gestures without a window or event loop.
 * Each test fills a plain input struct and an AppState, hands them to CInputGestures or a free
 * function, and compares the returned plan, which says what should happen but is not carried out
 * here. Two kinds of memory matter: the port and baud rate cursors live in the CInputGestures
 * object, while the ready flags, the selection and the swallowed right release live in AppState.
 * Tests therefore reuse an object when they check a sequence and create a new one to start afresh.
 */
#include "app/InputGestures.h"
#include "core/AppState.h"
#include "core/ControlIds.h"

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace {

using ids::IDC_DELAY;
using ids::IDC_HEX_INPUT;
using ids::IDC_RECV;
using ids::IDC_TEXT_INPUT;

// The argument order differs from Plain: shift comes before focus. Alt(key, IDC_RECV) would
// compile, turn the id into shift = true and leave the focus on the text box.
KeyInput Alt(int key, bool shift = false, int focus = IDC_TEXT_INPUT) {
    KeyInput in;
    in.key = key;
    in.alt = true;
    in.shift = shift;
    in.focusId = focus;
    return in;
}

// Takes the focus second, then shift, then ctrl, so a Ctrl combination without Shift has to spell
// out the false in between.
KeyInput Plain(int key, int focus, bool shift = false, bool ctrl = false) {
    KeyInput in;
    in.key = key;
    in.focusId = focus;
    in.shift = shift;
    in.ctrl = ctrl;
    return in;
}

// ---- Alt keys ----

struct AltCase {
    const char* name;
    KeyInput in;
    // Left empty when the default state, with no send running, is what the case needs.
    std::function<void(AppState&)> setUp;
    bool consumed;
    AltAction action;
};

// A send shortcut stays active while its own kind of send runs, because the same key stops it, but
// is inert during another kind. Alt+D and Alt+X have no such exception, and Alt+V and Alt+Z ignore
// sends altogether. An inert shortcut is still consumed.
TEST(AltKeys, TableOfActionsConditionsAndConsumption) {
    // A false ready flag means that a send of this kind is running.
    auto hexBusy = [](AppState& s) { s.HexSendReady = false; };
    auto textBusy = [](AppState& s) { s.TextSendReady = false; };
    auto fileBusy = [](AppState& s) { s.FileSendReady = false; };
    auto selBusy = [](AppState& s) { s.SelSendReady = false; };
    const std::vector<AltCase> cases = {
        {"Alt+A sends text", Alt(Qt::Key_A), {}, true, AltAction::SendText},
        {"Alt+A stops a running text send", Alt(Qt::Key_A), textBusy, true, AltAction::SendText},
        {"Alt+A inert while a hex send runs", Alt(Qt::Key_A), hexBusy, true, AltAction::None},
        {"Alt+S sends hex", Alt(Qt::Key_S), {}, true, AltAction::SendHex},
        {"Alt+S stops a running hex send", Alt(Qt::Key_S), hexBusy, true, AltAction::SendHex},
        {"Alt+S inert while a file send runs", Alt(Qt::Key_S), fileBusy, true, AltAction::None},
        {"Alt+D loads a file", Alt(Qt::Key_D), {}, true, AltAction::LoadFile},
        {"Alt+D inert while a file send runs", Alt(Qt::Key_D), fileBusy, true, AltAction::None},
        {"Alt+F sends the file", Alt(Qt::Key_F), {}, true, AltAction::SendFile},
        {"Alt+F cancels a running file send", Alt(Qt::Key_F), fileBusy, true, AltAction::SendFile},
        {"Alt+F inert while a selection send runs", Alt(Qt::Key_F), selBusy, true, AltAction::None},
        {"Alt+X opens or closes", Alt(Qt::Key_X), {}, true, AltAction::OpenClose},
        {"Alt+X inert while a text send runs", Alt(Qt::Key_X), textBusy, true, AltAction::None},
        {"Alt+V toggles topmost even while sending", Alt(Qt::Key_V), textBusy, true,
         AltAction::TopMost},
        {"Alt+Z toggles the view even while sending", Alt(Qt::Key_Z), fileBusy, true,
         AltAction::RecvView},
        {"Shift does not change Alt+Z", Alt(Qt::Key_Z, true), {}, true, AltAction::RecvView},
        {"Alt+Space goes on to the system menu", Alt(Qt::Key_Space), {}, false, AltAction::None},
        {"Alt+F4 is swallowed", Alt(Qt::Key_F4), {}, true, AltAction::None},
        {"Alt+Q is swallowed", Alt(Qt::Key_Q), {}, true, AltAction::None},
        {"a plain letter goes on", Plain(Qt::Key_A, IDC_TEXT_INPUT), {}, false, AltAction::None},
    };
    for (const AltCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state;
        // Calling an empty std::function throws std::bad_function_call, hence the check.
        if (c.setUp) {
            c.setUp(state);
        }
        // A new object and a new state per row keep one case's cursor or busy flag out of the
        // next.
        CInputGestures gestures;
        const KeyDownPlan plan = gestures.KeyDown(c.in, state, 3);
        EXPECT_EQ(plan.consumed, c.consumed);
        EXPECT_EQ(plan.alt.action, c.action);
    }
}

// With three ports the ids run from 3000 to 3002, and a step past either end comes out at the
// other.
TEST(AltKeys, AltCStepsThroughThreePortsAndWraps) {
    AppState state;
    CInputGestures gestures;
    std::vector<int> next;
    for (int i = 0; i < 4; ++i) {
        // Starting from 3000 the presses give 3001 and 3002, then wrap to 3000 and go on to 3001.
        next.push_back(gestures.KeyDown(Alt(Qt::Key_C), state, 3).alt.id);
    }
    // The cursor starts at the first port and steps before it selects.
    EXPECT_EQ(next, (std::vector<int>{3001, 3002, 3000, 3001}));

    // The cursor belongs to the object, so the backward run needs its own. Its first step leaves
    // 3000 downwards and wraps to 3002.
    CInputGestures back;
    std::vector<int> previous;
    for (int i = 0; i < 3; ++i) {
        previous.push_back(back.KeyDown(Alt(Qt::Key_C, true), state, 3).alt.id);
    }
    EXPECT_EQ(previous, (std::vector<int>{3002, 3001, 3000}));
}

TEST(AltKeys, AltCWithoutPortsOrWhileSendingSelectsNothing) {
    AppState state;
    CInputGestures gestures;
    // With no ports listed there is nothing to step to: the key is still swallowed, but no action
    // results and the cursor keeps its place.
    KeyDownPlan plan = gestures.KeyDown(Alt(Qt::Key_C), state, 0);
    EXPECT_TRUE(plan.consumed);
    EXPECT_EQ(plan.alt.action, AltAction::None);
    EXPECT_EQ(gestures.AltPortId(), 3000);

    // A blocked press must not move the cursor either, or presses made during a send would
    // silently skip ports afterwards.
    state.SelSendReady = false;
    plan = gestures.KeyDown(Alt(Qt::Key_C), state, 3);
    EXPECT_EQ(plan.alt.action, AltAction::None);
    EXPECT_EQ(gestures.AltPortId(), 3000);
}

TEST(AltKeys, PortCursorLeftBeyondTheListIsBroughtBack) {
    AppState state;
    CInputGestures gestures;
    // Four steps from 3000 over five ports reach 3004, the last one.
    for (int i = 0; i < 4; ++i) {
        gestures.KeyDown(Alt(Qt::Key_C), state, 5); // cursor at 3004
    }
    ASSERT_EQ(gestures.AltPortId(), 3004);
    // Two of the five ports vanished: stepping back lands on the last one still listed.
    EXPECT_EQ(gestures.KeyDown(Alt(Qt::Key_C, true), state, 3).alt.id, 3002);

    // Going forward from 3004 with three ports left wraps to the first port instead of counting on
    // to 3005.
    CInputGestures forward;
    for (int i = 0; i < 4; ++i) {
        forward.KeyDown(Alt(Qt::Key_C), state, 5);
    }
    EXPECT_EQ(forward.KeyDown(Alt(Qt::Key_C), state, 3).alt.id, 3000);
}

// A lower id is a faster rate. The ids form a ring from 1997, the fastest, to 2018, followed by
// 2019 for the custom rate, so one step faster than 1997 is 2019. Shift reverses the direction:
// 2019 goes back to 1997, then on to 1998.
TEST(AltKeys, AltBWrapsThroughTheCustomRateBothWays) {
    AppState state;
    state.Selected_BaudRate = 1997;
    state.UserDefineBaudrate = 250000;
    CInputGestures gestures;
    KeyDownPlan plan = gestures.KeyDown(Alt(Qt::Key_B), state, 0);
    EXPECT_EQ(plan.alt.action, AltAction::BaudRate);
    EXPECT_EQ(plan.alt.id, 2019);
    plan = gestures.KeyDown(Alt(Qt::Key_B, true), state, 0);
    EXPECT_EQ(plan.alt.id, 1997);
    plan = gestures.KeyDown(Alt(Qt::Key_B, true), state, 0);
    EXPECT_EQ(plan.alt.id, 1998);
}

TEST(AltKeys, AltBStepsFromItsOwnIdAfterAMenuChange) {
    AppState state; // 2002 selected
    CInputGestures gestures;
    // The first press takes the cursor from the selection, 2002, and steps it to 2001.
    EXPECT_EQ(gestures.KeyDown(Alt(Qt::Key_B), state, 0).alt.id, 2001);
    state.Selected_BaudRate = 2010; // chosen through the menu
    // The result is 2000, one step from the cursor at 2001. Reading the selection again would have
    // given 2009.
    EXPECT_EQ(gestures.KeyDown(Alt(Qt::Key_B), state, 0).alt.id, 2000);
}

// The first press sets the cursor to 2007 although the running send blocks the step. The later
// selection of 2002 is then ignored, and the next press gives 2006, not 2001.
TEST(AltKeys, AltBTakesTheSelectionAtFirstUseEvenWhileSending) {
    AppState state;
    state.Selected_BaudRate = 2007;
    state.TextSendReady = false;
    CInputGestures gestures;
    const KeyDownPlan plan = gestures.KeyDown(Alt(Qt::Key_B), state, 0);
    EXPECT_EQ(plan.alt.action, AltAction::None);
    EXPECT_EQ(gestures.AltBaudId(), 2007);
    state.Selected_BaudRate = 2002;
    state.TextSendReady = true;
    EXPECT_EQ(gestures.KeyDown(Alt(Qt::Key_B), state, 0).alt.id, 2006);
}

// Without a custom rate the custom entry is never stepped onto (opening at rate 0 fails and
// closed the open port), from either side and by Alt+B or the wheel.
TEST(AltKeys, StepsSkipTheCustomEntryWhileItsRateIsZero) {
    AppState state;
    // UserDefineBaudrate is left at its default, which this test relies on being zero. The ring
    // then closes between 2018 and 1997, without 2019.
    state.Selected_BaudRate = 1997;
    CInputGestures gestures;
    EXPECT_EQ(gestures.KeyDown(Alt(Qt::Key_B), state, 0).alt.id, 2018);
    EXPECT_EQ(gestures.KeyDown(Alt(Qt::Key_B, true), state, 0).alt.id, 1997);
    // A stored selection of the custom entry steps off it.
    EXPECT_EQ(FasterBaudId(2019, false), 2018);
    // The second argument tells whether the custom entry may be stepped onto. Leaving it works
    // with false as well: slower goes on to 1997, just as it would with a custom rate.
    EXPECT_EQ(SlowerBaudId(2019, false), 1997);
}

// Ids outside the ring are not stepped by one, which would leave them outside for thousands of
// presses. From 5000, faster lands on the last usable entry and slower on 1997; from 0, faster
// lands on the last entry too.
TEST(AltKeys, CorruptStoredBaudIdStepsBackIntoTheRange) {
    for (const bool custom : {true, false}) {
        // The last entry of the ring is 2019 with a custom rate and 2018 without.
        const int top = custom ? 2019 : 2018;
        EXPECT_EQ(FasterBaudId(5000, custom), top);
        EXPECT_EQ(SlowerBaudId(5000, custom), 1997);
        EXPECT_EQ(FasterBaudId(0, custom), top);
    }
    // An id inside the range steps normally, and the flag alone decides whether 2018 is followed
    // by 2019 or wraps to 1997.
    EXPECT_EQ(SlowerBaudId(2018, true), 2019);
    EXPECT_EQ(SlowerBaudId(2018, false), 1997);
}

// ---- the key-down path ----

TEST(KeyDownPath, SplittersCapsLockAndEscape) {
    AppState state;
    CInputGestures g;

    // Alt with an arrow moves the receive splitter and Ctrl with an arrow the input splitter, 17
    // per press, negative for Up.
    KeyDownPlan plan = g.KeyDown(Alt(Qt::Key_Up), state, 0);
    EXPECT_EQ(plan.recvSplitterStep, -17);
    EXPECT_EQ(plan.inputSplitterStep, 0);
    EXPECT_TRUE(plan.consumed); // then swallowed as an Alt key

    plan = g.KeyDown(Plain(Qt::Key_Down, IDC_RECV, false, true), state, 0);
    EXPECT_EQ(plan.inputSplitterStep, 17);
    EXPECT_EQ(plan.recvSplitterStep, 0);
    EXPECT_TRUE(plan.consumed);

    // The two modifiers are judged independently, so holding both moves both splitters with one
    // key press.
    KeyInput both = Alt(Qt::Key_Up);
    both.ctrl = true;
    plan = g.KeyDown(both, state, 0);
    EXPECT_EQ(plan.recvSplitterStep, -17);
    EXPECT_EQ(plan.inputSplitterStep, -17);

    // Without a modifier the arrow is not a splitter gesture and goes on to the box, where it
    // moves the caret.
    plan = g.KeyDown(Plain(Qt::Key_Up, IDC_RECV), state, 0);
    EXPECT_EQ(plan.recvSplitterStep, 0);
    EXPECT_FALSE(plan.consumed);

    // Caps Lock only asks for a new title; the key itself is passed on.
    plan = g.KeyDown(Plain(Qt::Key_CapsLock, IDC_TEXT_INPUT), state, 0);
    EXPECT_TRUE(plan.updateTitle);
    EXPECT_FALSE(plan.consumed);

    // Escape is cleared whichever box has the focus, and also for 0, which is none of the boxes.
    for (int focus : {IDC_RECV, IDC_TEXT_INPUT, IDC_HEX_INPUT, IDC_DELAY, 0}) {
        plan = g.KeyDown(Plain(Qt::Key_Escape, focus), state, 0);
        EXPECT_TRUE(plan.keyCleared) << focus;
        EXPECT_TRUE(plan.consumed) << focus;
    }
}

TEST(KeyDownPath, DelayBoxLetsOnlyDigitsAndDeletionThrough) {
    AppState state;
    CInputGestures g;
    struct Case {
        int key;
        // Qt gives keypad digits the same key codes as the main row and tells them apart by a
        // modifier, so the flag is set separately.
        bool keypad;
        bool cleared;
    };
    const Case cases[] = {
        {Qt::Key_0, false, false},
        {Qt::Key_9, false, false},
        {Qt::Key_5, true, false},
        {Qt::Key_Backspace, false, false},
        {Qt::Key_Delete, false, false},
        {Qt::Key_A, false, true},
        {Qt::Key_Tab, false, true},
        {Qt::Key_Return, false, true},
        {Qt::Key_Minus, false, true},
        // Editing keys reach the box (typed characters stay digits on the character path).
        {Qt::Key_Left, false, false},
        {Qt::Key_Right, false, false},
        {Qt::Key_Home, false, false},
        {Qt::Key_End, false, false},
        {Qt::Key_Up, false, false},
        {Qt::Key_Down, false, false},
    };
    // In this box a refused key is both cleared and consumed and an accepted one is neither, so a
    // single expected value serves both checks.
    for (const Case& c : cases) {
        KeyInput in = Plain(c.key, IDC_DELAY);
        in.keypad = c.keypad;
        const KeyDownPlan plan = g.KeyDown(in, state, 0);
        EXPECT_EQ(plan.keyCleared, c.cleared) << c.key;
        EXPECT_EQ(plan.consumed, c.cleared) << c.key;
    }
    // Ctrl+A selects all; a plain A is refused.
    KeyInput selectAll = Plain(Qt::Key_A, IDC_DELAY);
    selectAll.ctrl = true;
    EXPECT_FALSE(g.KeyDown(selectAll, state, 0).keyCleared);
    // The Alt shortcuts are inert there: the key reaches HandleAltKey as nothing.
    const KeyDownPlan plan = g.KeyDown(Alt(Qt::Key_X, false, IDC_DELAY), state, 0);
    // With the focus in another box Alt+X would open or close the port. Here it yields no action,
    // yet it is swallowed like other Alt keys.
    EXPECT_TRUE(plan.consumed);
    EXPECT_EQ(plan.alt.action, AltAction::None);
}

// hexAutoSpace only says that this key may need a space before it. Whether one is inserted depends
// on the text already there, which HexNeedsSpace judges.
TEST(KeyDownPath, HexBoxSpacesOnlyPlainlyTypedDigits) {
    AppState state;
    CInputGestures g;
    EXPECT_TRUE(g.KeyDown(Plain(Qt::Key_A, IDC_HEX_INPUT), state, 0).hexAutoSpace);
    EXPECT_TRUE(g.KeyDown(Plain(Qt::Key_7, IDC_HEX_INPUT), state, 0).hexAutoSpace);
    EXPECT_FALSE(g.KeyDown(Plain(Qt::Key_G, IDC_HEX_INPUT), state, 0).hexAutoSpace);
    EXPECT_FALSE(g.KeyDown(Plain(Qt::Key_A, IDC_TEXT_INPUT), state, 0).hexAutoSpace);
    // Ctrl+C copies the selection; a space typed first would destroy it.
    EXPECT_FALSE(g.KeyDown(Plain(Qt::Key_C, IDC_HEX_INPUT, false, true), state, 0).hexAutoSpace);
}

TEST(KeyDownPath, TerminalKeysOfTheReceiveBox) {
    struct Case {
        const char* name;
        KeyInput in;
        TerminalKey terminal;
        bool consumed;
    };
    // These two need the focus spelled out, because Alt defaults to the text input box, where
    // terminal keys do not apply.
    KeyInput altGrave = Alt(Qt::Key_QuoteLeft, false, IDC_RECV);
    KeyInput altEnter = Alt(Qt::Key_Return, false, IDC_RECV);
    // Qt reports Shift+Tab as Key_Backtab and the keypad's Enter as Key_Enter, so both codes
    // appear beside the ordinary ones. Shift+Enter is left alone so that a line can still be
    // broken by hand.
    const std::vector<Case> cases = {
        {"Tab", Plain(Qt::Key_Tab, IDC_RECV), TerminalKey::ToggleDirectSend, true},
        {"Shift+Tab", Plain(Qt::Key_Backtab, IDC_RECV, true), TerminalKey::ToggleEcho, true},
        {"Enter", Plain(Qt::Key_Return, IDC_RECV), TerminalKey::SendLine, true},
        {"keypad Enter", Plain(Qt::Key_Enter, IDC_RECV), TerminalKey::SendLine, true},
        {"Alt+Enter", altEnter, TerminalKey::SendLine, true},
        {"Ctrl+Enter", Plain(Qt::Key_Return, IDC_RECV, false, true), TerminalKey::CtrlEnter, true},
        {"Shift+Enter breaks the line", Plain(Qt::Key_Return, IDC_RECV, true), TerminalKey::None,
         false},
        {"Alt+grave", altGrave, TerminalKey::ToggleCursorAuto, true},
        {"grave alone", Plain(Qt::Key_QuoteLeft, IDC_RECV), TerminalKey::None, false},
        {"Enter elsewhere", Plain(Qt::Key_Return, IDC_TEXT_INPUT), TerminalKey::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state;
        // The switch is set explicitly for both passes, so the test does not depend on its
        // default.
        state.DisableTerminalAll = false;
        CInputGestures g;
        const KeyDownPlan plan = g.KeyDown(c.in, state, 0);
        EXPECT_EQ(plan.terminal, c.terminal);
        EXPECT_EQ(plan.consumed, c.consumed);

        state.DisableTerminalAll = true;
        // With the terminal switched off none of the rows may yield a terminal key. Consumption is
        // not compared in this pass.
        EXPECT_EQ(g.KeyDown(c.in, state, 0).terminal, TerminalKey::None);
    }
}

// ---- key releases ----

TEST(KeyUp, FunctionKeysAndTheirIdleConditions) {
    struct Case {
        // One input is tried against three states: idle, a text send running, and a file send
        // running.
        KeyInput in;
        KeyUpAction idle;
        KeyUpAction textSending;
        KeyUpAction fileSending;
    };
    // F2 and F3 are blocked by a text send but not by a file send, while F5 and F6 are blocked by
    // both. The other keys ignore sends. F9, Q and W act with Ctrl and Shift together; the last
    // two rows show that one modifier alone is not enough.
    const Case cases[] = {
        {Plain(Qt::Key_F1, 0), KeyUpAction::ShowHelp, KeyUpAction::ShowHelp, KeyUpAction::ShowHelp},
        {Plain(Qt::Key_F2, 0), KeyUpAction::RandomTestText, KeyUpAction::None,
         KeyUpAction::RandomTestText},
        {Plain(Qt::Key_F3, 0), KeyUpAction::ToggleTestTexts, KeyUpAction::None,
         KeyUpAction::ToggleTestTexts},
        {Plain(Qt::Key_F4, 0), KeyUpAction::ShowPortList, KeyUpAction::ShowPortList,
         KeyUpAction::ShowPortList},
        {Plain(Qt::Key_F5, 0), KeyUpAction::ClearRecv, KeyUpAction::None, KeyUpAction::None},
        {Plain(Qt::Key_F6, 0), KeyUpAction::ClearAllBoxes, KeyUpAction::None, KeyUpAction::None},
        {Plain(Qt::Key_F7, 0), KeyUpAction::DriveReport, KeyUpAction::DriveReport,
         KeyUpAction::DriveReport},
        {Plain(Qt::Key_F8, 0), KeyUpAction::SendBreak, KeyUpAction::SendBreak,
         KeyUpAction::SendBreak},
        {Plain(Qt::Key_F8, 0, true), KeyUpAction::PulseDtr, KeyUpAction::PulseDtr,
         KeyUpAction::PulseDtr},
        {Plain(Qt::Key_F9, 0, true, true), KeyUpAction::Uninstall, KeyUpAction::Uninstall,
         KeyUpAction::Uninstall},
        {Plain(Qt::Key_Q, 0, true, true), KeyUpAction::ToggleDisableTerminalAll,
         KeyUpAction::ToggleDisableTerminalAll, KeyUpAction::ToggleDisableTerminalAll},
        {Plain(Qt::Key_W, 0, true, true), KeyUpAction::ToggleCursorAuto2LastLine,
         KeyUpAction::ToggleCursorAuto2LastLine, KeyUpAction::ToggleCursorAuto2LastLine},
        {Plain(Qt::Key_Q, 0, false, true), KeyUpAction::None, KeyUpAction::None, KeyUpAction::None},
        {Plain(Qt::Key_W, 0, true, false), KeyUpAction::None, KeyUpAction::None, KeyUpAction::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.key);
        AppState state;
        EXPECT_EQ(CInputGestures::HandleKeyUp(c.in, state), c.idle);
        state.TextSendReady = false;
        EXPECT_EQ(CInputGestures::HandleKeyUp(c.in, state), c.textSending);
        // Made ready again first, so that the third check sees a file send alone.
        state.TextSendReady = true;
        state.FileSendReady = false;
        EXPECT_EQ(CInputGestures::HandleKeyUp(c.in, state), c.fileSending);
    }
}

// ---- typed characters ----

// Types into a hex box as the filter does: the key-down spacing, then the character filter.
QString TypeIntoHexBox(const QString& keys) {
    AppState state;
    CInputGestures g;
    // Characters are only appended, so the caret is taken to be at the end of the text throughout.
    QString box;
    for (QChar c : keys) {
        KeyInput key;
        key.key = c.toUpper().unicode(); // Qt key codes of letters and digits are their ASCII
        key.focusId = IDC_HEX_INPUT;
        // For "abc" the box holds nothing, then "A", and neither calls for a space. At the third
        // key its last two characters are "AB", so a space goes in first and the result is "AB C".
        if (g.KeyDown(key, state, 0).hexAutoSpace && HexNeedsSpace(QStringView(box).right(2))) {
            box += u' ';
        }
        CharInput in;
        in.ch = c.unicode();
        in.key = key.key;
        in.focusId = IDC_HEX_INPUT;
        const CharPlan plan = CInputGestures::Char(in, state);
        if (!plan.consumed) {
            // The character is taken from the plan, not from the input, because the filter may
            // replace it: "a" becomes "A" and "+" becomes a space.
            box += QChar(plan.ch);
        }
    }
    return box;
}

TEST(Characters, HexBoxUpperCasesSpacesAndRefuses) {
    EXPECT_EQ(TypeIntoHexBox("abcdef"), "AB CD EF");
    // The plus turns into a space. The box then ends in "1 ", which is not a full pair, so no
    // second space is added before the 2.
    EXPECT_EQ(TypeIntoHexBox("1+2"), "1 2");
    // Nothing here is a hex digit, a space or a plus, so every character is refused and the box
    // stays empty.
    EXPECT_EQ(TypeIntoHexBox("ghxz-_.,"), "");
    EXPECT_EQ(TypeIntoHexBox("0a1b2"), "0A 1B 2");
    EXPECT_EQ(TypeIntoHexBox("a b"), "A B");

    struct Case {
        char16_t in;
        // Holds the character to insert, or nullopt when the input is refused.
        std::optional<char16_t> out;
    };
    const Case cases[] = {{u'a', u'A'},
                          {u'f', u'F'},
                          {u'F', u'F'},
                          {u'+', u' '},
                          {u' ', u' '},
                          {u'9', u'9'},
                          {u'g', std::nullopt},
                          {u'G', std::nullopt},
                          {u'Z', std::nullopt},
                          {u'-', std::nullopt},
                          {u'\u4e2d', std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(FilterHexChar(c.in), c.out) << int(c.in);
    }
    // A space is due only after two adjacent digits. A single digit, or a digit next to a line
    // break, is not yet a pair.
    EXPECT_FALSE(HexNeedsSpace(u"A"));
    EXPECT_FALSE(HexNeedsSpace(u"A\r"));
    EXPECT_FALSE(HexNeedsSpace(u"\nA"));
    EXPECT_TRUE(HexNeedsSpace(u"AB"));
}

TEST(Characters, EditingControlCharactersAreNeverFiltered) {
    AppState state;
    for (int focus : {IDC_HEX_INPUT, IDC_DELAY}) {
        // The casts give the list elements one common type: 0x16 and 0x03 are int, and a braced
        // list of mixed types would not compile here.
        for (char16_t c : {u'\b', char16_t(0x16) /* Ctrl+V */, char16_t(0x03) /* Ctrl+C */}) {
            CharInput in;
            in.ch = c;
            in.focusId = focus;
            // Consuming these would keep Backspace, paste and copy from reaching the box, even
            // though none of them is a digit.
            EXPECT_FALSE(CInputGestures::Char(in, state).consumed) << focus << " " << int(c);
        }
    }
    // Enter and Tab are typed characters, which the hex box refuses.
    for (char16_t c : {u'\r', u'\t'}) {
        CharInput in;
        in.ch = c;
        in.focusId = IDC_HEX_INPUT;
        EXPECT_TRUE(CInputGestures::Char(in, state).consumed) << int(c);
    }
}

TEST(Characters, DelayBoxTakesDigitsOnly) {
    AppState state;
    for (char16_t c : u"0123456789") {
        // A range-for over a string literal also visits its terminating null, which is not a typed
        // digit.
        if (c == 0) {
            break;
        }
        CharInput in;
        in.ch = c;
        in.focusId = IDC_DELAY;
        EXPECT_FALSE(CInputGestures::Char(in, state).consumed);
    }
    for (char16_t c : {u'a', u'-', u' ', u'.'}) {
        CharInput in;
        in.ch = c;
        in.focusId = IDC_DELAY;
        EXPECT_TRUE(CInputGestures::Char(in, state).consumed) << int(c);
    }
}

TEST(Characters, TerminalSendEchoAndCaretJump) {
    struct Case {
        const char* name;
        // The four switches copied into the state, in the order in which the table rows list them.
        bool disableAll, directSend, echo, cursorAuto;
        CharInput in;
        // The expected plan: character sent, character kept out of the box, caret moved to the
        // end, line break added before it.
        bool send, consumed, toEnd, lineBreak;
    };
    // Builds a character typed into the receive box, with what the caller would report about the
    // caret and the last line.
    auto typed = [](char16_t c, bool onLastLine, bool lastEmpty, bool shift = false) {
        CharInput in;
        in.ch = c;
        in.focusId = IDC_RECV;
        in.caretOnLastLine = onLastLine;
        in.lastLineEmpty = lastEmpty;
        in.shift = shift;
        return in;
    };
    // Without echo a character is kept out of the box whether or not it is sent. With echo it goes
    // in, and a caret above the last line jumps to the end first, adding a line break unless that
    // line is empty. Backspace is the exception: it still edits the box with echo off, and does
    // not make the caret jump.
    const std::vector<Case> cases = {
        {"terminal off", true, true, false, false, typed(u'x', true, true), false, false, false,
         false},
        {"keys sent, box unchanged", false, true, false, false, typed(u'x', true, true), true, true,
         false, false},
        {"no echo without sending", false, false, false, false, typed(u'x', true, true), false,
         true, false, false},
        {"echo", false, true, true, false, typed(u'x', true, true), true, false, false, false},
        {"jump to a fresh last line", false, false, true, true, typed(u'x', false, false), false,
         false, true, true},
        {"jump onto an empty last line", false, false, true, true, typed(u'x', false, true), false,
         false, true, false},
        {"no jump on the last line", false, false, true, true, typed(u'x', true, false), false,
         false, false, false},
        {"no jump with Shift", false, false, true, true, typed(u'X', false, false, true), false,
         false, false, false},
        {"Backspace is sent but edits", false, true, false, true, typed(u'\b', false, false), true,
         false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state;
        state.DisableTerminalAll = c.disableAll;
        state.DirectSendKeyEnable = c.directSend;
        state.DirectSendKeyShow = c.echo;
        state.CursorAuto2LastLine = c.cursorAuto;
        const CharPlan plan = CInputGestures::Char(c.in, state);
        EXPECT_EQ(plan.sendTerminalChar, c.send);
        EXPECT_EQ(plan.consumed, c.consumed);
        EXPECT_EQ(plan.moveCaretToEnd, c.toEnd);
        EXPECT_EQ(plan.appendLineBreak, c.lineBreak);
    }
}

// ---- the wheel and the right button ----

WheelInput RightWheel(int delta, int box, bool overStatus = false) {
    WheelInput in;
    in.delta = delta;
    // Both right button flags are set, as for a turn made while that button alone is held down.
    in.rightOnly = true;
    in.rightHeld = true;
    in.boxUnderCursor = box;
    in.overStatus = overStatus;
    return in;
}

// Leaves the box under the cursor unset, since these tests use the left button for stepping ports,
// not for paging.
WheelInput LeftWheel(int delta, bool overStatus) {
    WheelInput in;
    in.delta = delta;
    in.leftOnly = true;
    in.overStatus = overStatus;
    return in;
}

TEST(Wheel, RightButtonPagesABoxAndSwallowsTheNextReleaseOnly) {
    AppState state;
    CInputGestures g;
    // In Qt a positive delta is a turn away from the user and 120 is one notch of a common wheel,
    // so this pages up.
    WheelPlan plan = g.Wheel(RightWheel(120, IDC_TEXT_INPUT), state, 0);
    EXPECT_EQ(plan.pageBox, IDC_TEXT_INPUT);
    EXPECT_EQ(plan.scroll, ScrollAction::PageUp);
    EXPECT_TRUE(plan.consumed);
    plan = g.Wheel(RightWheel(-120, IDC_TEXT_INPUT), state, 0);
    EXPECT_EQ(plan.scroll, ScrollAction::PageDown);

    // Paging leaves a mark in the state, and the first release uses it up. Two wheel turns were
    // made, yet just one release is swallowed.
    EXPECT_TRUE(CInputGestures::RightButtonUp(state));
    EXPECT_FALSE(CInputGestures::RightButtonUp(state)); // the next click opens its menu
}

TEST(Wheel, BaudStepsSkipTheCustomEntryWhileItsRateIsZero) {
    AppState state;
    state.Selected_BaudRate = 2018;
    CInputGestures wheel;
    // Slower than 2018 would be the custom entry 2019. With no custom rate set the step goes
    // straight to 1997, and the opposite turn comes back to 2018.
    EXPECT_EQ(wheel.Wheel(RightWheel(-120, 0, true), state, 0).id, 1997);
    EXPECT_EQ(wheel.Wheel(RightWheel(120, 0, true), state, 0).id, 2018);
}

TEST(Wheel, RightButtonOverTheStatusStepsTheBaudRate) {
    AppState state;
    state.Selected_BaudRate = 2018;
    state.UserDefineBaudrate = 250000;
    CInputGestures g;
    // Towards the user: slower, wrapping through the custom rate to the fastest.
    std::vector<int> steps;
    for (int i = 0; i < 3; ++i) {
        const WheelPlan plan = g.Wheel(RightWheel(-120, 0, true), state, 0);
        EXPECT_EQ(plan.step, WheelStep::BaudRate);
        // Unlike paging, a step over the status is not marked as consumed.
        EXPECT_FALSE(plan.consumed);
        steps.push_back(plan.id);
    }
    // Starting from 2018, the turns pass the custom entry 2019, wrap to 1997 and reach 1998. The
    // two turns away from the user then retrace 1997 and 2019.
    EXPECT_EQ(steps, (std::vector<int>{2019, 1997, 1998}));
    EXPECT_EQ(g.Wheel(RightWheel(120, 0, true), state, 0).id, 1997);
    EXPECT_EQ(g.Wheel(RightWheel(120, 0, true), state, 0).id, 2019);
    EXPECT_FALSE(CInputGestures::RightButtonUp(state)); // nothing was paged

    state.FileSendReady = false;
    EXPECT_EQ(g.Wheel(RightWheel(120, 0, true), state, 0).step, WheelStep::None);
    // Elsewhere the wheel id is taken from the selection but nothing steps.
    CInputGestures elsewhere;
    // The send flag is restored so that only the cursor's position can be the reason why nothing
    // steps.
    state.FileSendReady = true;
    EXPECT_EQ(elsewhere.Wheel(RightWheel(120, 0, false), state, 0).step, WheelStep::None);
    EXPECT_EQ(elsewhere.WheelBaudId(), 2018);
}

TEST(Wheel, LeftButtonOverTheStatusStepsThePorts) {
    AppState state;
    CInputGestures g;
    // A turn towards the user goes to the next port and a turn away to the previous one: 3000 to
    // 3001, back to 3000, then round to 3002.
    EXPECT_EQ(g.Wheel(LeftWheel(-120, true), state, 3).id, 3001);
    EXPECT_EQ(g.Wheel(LeftWheel(120, true), state, 3).id, 3000);
    EXPECT_EQ(g.Wheel(LeftWheel(120, true), state, 3).id, 3002);
    EXPECT_EQ(g.Wheel(LeftWheel(120, false), state, 3).step, WheelStep::None);
    EXPECT_EQ(g.Wheel(LeftWheel(120, true), state, 0).step, WheelStep::None);
    // Its cursor is its own: Alt+C still starts from the first port.
    EXPECT_EQ(g.KeyDown(Alt(Qt::Key_C), state, 3).alt.id, 3001);
}

TEST(Wheel, PlainWheelIsLeftToTheBox) {
    AppState state;
    CInputGestures g;
    // The cursor is over both a box and the status, so the missing buttons are the only reason
    // left for the empty plan.
    WheelInput in;
    in.delta = 120;
    in.boxUnderCursor = IDC_RECV;
    in.overStatus = true;
    const WheelPlan plan = g.Wheel(in, state, 3);
    EXPECT_FALSE(plan.consumed);
    EXPECT_EQ(plan.pageBox, 0);
    EXPECT_EQ(plan.step, WheelStep::None);
}

TEST(CaptionStandIn, RightClickOpensTheSystemMenuUnlessAWheelTurned) {
    AppState state;
    CInputGestures g;
    // A press starts a new gesture and forgets earlier wheel turns, which is why the second press
    // below makes the click count again.
    g.RightButtonDown();
    EXPECT_TRUE(g.RightClickOpensSystemMenu(true));
    // A false argument is enough to keep the menu closed, even when no wheel has turned.
    EXPECT_FALSE(g.RightClickOpensSystemMenu(false));
    // This turn pages no box, yet it still counts as a wheel gesture and cancels the menu for the
    // current press.
    g.Wheel(RightWheel(120, 0, true), state, 0);
    EXPECT_FALSE(g.RightClickOpensSystemMenu(true));
    g.RightButtonDown();
    EXPECT_TRUE(g.RightClickOpensSystemMenu(true));

    // The calls alternate, beginning with the bottom; the object remembers which end comes next.
    EXPECT_EQ(g.NextCaptionScroll(), ScrollAction::Bottom);
    EXPECT_EQ(g.NextCaptionScroll(), ScrollAction::Top);
    EXPECT_EQ(g.NextCaptionScroll(), ScrollAction::Bottom);
}

TEST(MiddleButton, DoubleClickEmptiesTheFourEditBoxesOnly) {
    for (int id : {IDC_RECV, IDC_TEXT_INPUT, IDC_DELAY, IDC_HEX_INPUT}) {
        EXPECT_TRUE(EmptiedByMiddleDoubleClick(id)) << id;
    }
    // The status box, the open button and 0 stand for targets that a double click must leave
    // alone.
    for (int id : {ids::IDC_STATUS, ids::IDC_OPEN, 0}) {
        EXPECT_FALSE(EmptiedByMiddleDoubleClick(id)) << id;
    }
}

} // namespace
