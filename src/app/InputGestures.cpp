/*
 * Decides what keys, typed characters and the mouse wheel do without carrying it out: the methods
 * return plans that the caller performs. KeyDown sorts out the splitter, history and terminal keys
 * and passes the rest to HandleAltKey; Char then judges the character of a key that was let
 * through. The port and baud steps keep separate cursors for the Alt keys and for the wheel, while
 * Wheel and RightButtonUp work together through state.RightWheelPaged. Many gestures act only when
 * the send workers they name are idle.
 */
#include "app/InputGestures.h"

#include "core/AppState.h"
#include "core/ControlIds.h"

#include <QtCore/qnamespace.h>

namespace {

constexpr int kSplitterStep = 17;

// The send workers a gesture needs idle, by letter: T text, H hex, S selection, F file.
struct Idle {
    bool t = false;
    bool h = false;
    bool s = false;
    bool f = false;
};

bool IsIdle(const AppState& state, Idle need) {
    // A letter left false is not looked at, so {false, true, true, true} lets a running text send
    // pass and blocks on the other three.
    return (!need.t || state.TextSendReady) && (!need.h || state.HexSendReady) &&
           (!need.s || state.SelSendReady) && (!need.f || state.FileSendReady);
}

constexpr Idle kAll{true, true, true, true};

bool IsDigitKey(int key) {
    return key >= Qt::Key_0 && key <= Qt::Key_9;
}

bool IsHexKey(int key) {
    return IsDigitKey(key) || (key >= Qt::Key_A && key <= Qt::Key_F);
}

bool IsEnterKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The key left of 1: grave accent, or tilde with Shift.
bool IsGraveKey(int key) {
    return key == Qt::Key_QuoteLeft || key == Qt::Key_AsciiTilde;
}

bool IsControlChar(char16_t c) {
    return c < 0x20 || c == 0x7F;
}

} // namespace

// Steps up and wraps to the first port. With 3 ports the cursor at base+2 gives base; a cursor
// outside the list, for instance after ports have gone, also lands on the first.
std::optional<int> NextPortId(int cursor, int portCount) {
    if (portCount <= 0) {
        return std::nullopt;
    }
    const int next = cursor + 1;
    if (next < ids::kPortSelectBase || next >= ids::kPortSelectBase + portCount) {
        return ids::kPortSelectBase;
    }
    return next;
}

// Mirror of NextPortId: stepping below the first port, or from a cursor outside the list, gives
// the last one, so base leads to base+2 with 3 ports.
std::optional<int> PreviousPortId(int cursor, int portCount) {
    if (portCount <= 0) {
        return std::nullopt;
    }
    const int previous = cursor - 1;
    if (previous < ids::kPortSelectBase || previous >= ids::kPortSelectBase + portCount) {
        return ids::kPortSelectBase + portCount - 1;
    }
    return previous;
}

// A faster rate has the smaller id. Stepping below kBaudFirst wraps to the end of the range, which
// is kBaudCustom when a custom rate is set and the id before it otherwise.
int FasterBaudId(int id, bool customRateSet) {
    const int next = id - 1;
    if (next < ids::kBaudFirst || next > ids::kBaudCustom) {
        return customRateSet ? ids::kBaudCustom : ids::kBaudCustom - 1;
    }
    return next;
}

int SlowerBaudId(int id, bool customRateSet) {
    const int next = id + 1;
    // kBaudCustom is passed over while no custom rate is set: from kBaudCustom - 1 the step then
    // goes straight to kBaudFirst.
    if (next < ids::kBaudFirst || next > ids::kBaudCustom ||
        (next == ids::kBaudCustom && !customRateSet)) {
        return ids::kBaudFirst;
    }
    return next;
}

// True when neither of the last two characters is a space or a line break, that is, when a digit
// pair is complete: "4" and "41 4" need no space, "41" does.
bool HexNeedsSpace(QStringView before) {
    if (before.size() < 2) {
        return false;
    }
    for (QChar c : before.right(2)) {
        if (c == u' ' || c == u'\r' || c == u'\n') {
            return false;
        }
    }
    return true;
}

std::optional<char16_t> FilterHexChar(char16_t c) {
    if (c >= u'a' && c <= u'z') {
        c = static_cast<char16_t>(c - u'a' + u'A');
    }
    if (c == u'+') {
        c = u' ';
    }
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || c == u' ') {
        return c;
    }
    return std::nullopt;
}

bool DelayBoxKeyAllowed(int key, bool ctrl) {
    // Editing keys move and select; what is typed stays digits (the character path).
    const bool editing = key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Left ||
                         key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
                         (ctrl && key == Qt::Key_A);
    return IsDigitKey(key) || key == Qt::Key_Backspace || key == Qt::Key_Delete || editing;
}

// Gives inserted text the same rules as typed characters: in the hex box "1f+g" becomes "1F ", in
// the delay box "12 ms" becomes "12". Other boxes get the text unchanged.
QString FilterInsertedText(int controlId, const QString& text) {
    if (controlId != ids::IDC_HEX_INPUT && controlId != ids::IDC_DELAY) {
        return text;
    }
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        if (controlId == ids::IDC_DELAY) {
            if (ch >= u'0' && ch <= u'9') {
                out += ch;
            }
        } else if (const std::optional<char16_t> c = FilterHexChar(ch.unicode())) {
            out += QChar(*c);
        }
    }
    return out;
}

bool EmptiedByMiddleDoubleClick(int controlId) {
    return controlId == ids::IDC_RECV || controlId == ids::IDC_TEXT_INPUT ||
           controlId == ids::IDC_DELAY || controlId == ids::IDC_HEX_INPUT;
}

bool TypedTextHidden(const AppState& state, int focusId) {
    return !state.DisableTerminalAll && focusId == ids::IDC_RECV && !state.DirectSendKeyShow;
}

KeyDownPlan CInputGestures::KeyDown(const KeyInput& in, const AppState& state, int portCount) {
    KeyDownPlan plan;
    int key = in.key;

    if (in.alt && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        // No return here: Alt+Up goes on to HandleAltKey, which consumes it. With Ctrl held as
        // well, the next test also sets the input step.
        plan.recvSplitterStep = key == Qt::Key_Up ? -kSplitterStep : kSplitterStep;
    }
    if (in.ctrl && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        plan.inputSplitterStep = key == Qt::Key_Up ? -kSplitterStep : kSplitterStep;
        plan.consumed = true;
        return plan;
    }
    // Ctrl+Up/Down belong to the splitter: the history steps on Ctrl+PageUp/PageDown.
    if (state.Extended.KeepSendHistory && in.focusId == ids::IDC_TEXT_INPUT && in.ctrl && !in.alt &&
        !in.shift && (key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
        plan.historyStep = key == Qt::Key_PageUp ? 1 : -1;
        plan.consumed = true;
        return plan;
    }
    if (key == Qt::Key_CapsLock) {
        plan.updateTitle = true;
    }
    // Only plain typing spaces the digits: a shortcut such as Ctrl+C must not move the caret
    // (the space would collapse the selection it acts on).
    if (in.focusId == ids::IDC_HEX_INPUT && IsHexKey(key) && !in.ctrl && !in.alt) {
        plan.hexAutoSpace = true;
    }
    if (in.focusId == ids::IDC_DELAY && !DelayBoxKeyAllowed(key, in.ctrl && !in.alt)) {
        plan.keyCleared = true;
    }
    if (key == Qt::Key_Escape) {
        plan.keyCleared = true;
    }
    if (plan.keyCleared) {
        // With key at 0 the terminal and Alt tests below match nothing, so a refused key triggers
        // no action.
        key = 0;
    }

    if (!state.DisableTerminalAll && in.focusId == ids::IDC_RECV && key != 0) {
        // Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift. Both must be caught before
        // the plain Tab test, which would switch direct sending instead of the echo.
        if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && in.shift)) {
            plan.terminal = TerminalKey::ToggleEcho;
            plan.consumed = true;
            return plan;
        }
        if (key == Qt::Key_Tab) {
            plan.terminal = TerminalKey::ToggleDirectSend;
            plan.consumed = true;
            return plan;
        }
        // Shift+Enter is left out and so, without Alt, goes on to the box.
        if (IsEnterKey(key) && !in.shift) {
            plan.terminal = in.ctrl ? TerminalKey::CtrlEnter : TerminalKey::SendLine;
            plan.consumed = true;
            return plan;
        }
        // No return is needed: Alt is down, so HandleAltKey finds no action for the key and marks
        // it consumed.
        if (IsGraveKey(key) && in.alt) {
            plan.terminal = TerminalKey::ToggleCursorAuto;
        }
    }

    plan.alt = HandleAltKey(key, in.alt, in.shift, state, portCount);
    // A cleared key reaches no control either way.
    plan.consumed = plan.alt.consumed || plan.keyCleared;
    return plan;
}

AltKeyResult CInputGestures::HandleAltKey(int key, bool alt, bool shift, const AppState& state,
                                          int portCount) {
    AltKeyResult result;
    if (!alt || key == Qt::Key_Space) {
        return result;
    }
    // Set before the switch: an Alt key counts as consumed even when it has no action or a busy
    // worker blocks it.
    result.consumed = true;
    switch (key) {
    case Qt::Key_A:
        // The text worker is left out of the test, so the action is also given while a text send
        // runs; S and F leave out their own worker the same way.
        if (IsIdle(state, {false, true, true, true})) {
            result.action = AltAction::SendText;
        }
        break;
    case Qt::Key_S:
        if (IsIdle(state, {true, false, true, true})) {
            result.action = AltAction::SendHex;
        }
        break;
    case Qt::Key_D:
        if (IsIdle(state, kAll)) {
            result.action = AltAction::LoadFile;
        }
        break;
    case Qt::Key_F:
        if (IsIdle(state, {true, true, true, false})) {
            result.action = AltAction::SendFile;
        }
        break;
    case Qt::Key_X:
        if (IsIdle(state, kAll)) {
            result.action = AltAction::OpenClose;
        }
        break;
    case Qt::Key_C:
        if (IsIdle(state, kAll)) {
            // The step starts from the cursor's own last port, not from the selected one, and the
            // cursor moves only when a port was found.
            const std::optional<int> id =
                shift ? PreviousPortId(m_altPortId, portCount) : NextPortId(m_altPortId, portCount);
            if (id) {
                m_altPortId = *id;
                result.action = AltAction::SelectPort;
                result.id = *id;
            }
        }
        break;
    case Qt::Key_B:
        // The selected rate seeds the cursor the first time; later presses go on from the cursor.
        // A busy worker stops the step, not the seeding.
        if (!m_altBaudId) {
            m_altBaudId = state.Selected_BaudRate;
        }
        if (IsIdle(state, kAll)) {
            const bool custom = state.UserDefineBaudrate != 0;
            m_altBaudId =
                shift ? SlowerBaudId(*m_altBaudId, custom) : FasterBaudId(*m_altBaudId, custom);
            result.action = AltAction::BaudRate;
            result.id = *m_altBaudId;
        }
        break;
    case Qt::Key_V:
        result.action = AltAction::TopMost;
        break;
    case Qt::Key_Z:
        result.action = AltAction::RecvView;
        break;
    default:
        break;
    }
    return result;
}

KeyUpAction CInputGestures::HandleKeyUp(const KeyInput& in, const AppState& state) {
    // The file worker is not asked, so F2 and F3 also act during a file send, whereas F5 and F6
    // wait for all four.
    constexpr Idle kSenders{true, true, true, false};
    switch (in.key) {
    case Qt::Key_F1:
        return KeyUpAction::ShowHelp;
    case Qt::Key_F2:
        return IsIdle(state, kSenders) ? KeyUpAction::RandomTestText : KeyUpAction::None;
    case Qt::Key_F3:
        return IsIdle(state, kSenders) ? KeyUpAction::ToggleTestTexts : KeyUpAction::None;
    case Qt::Key_F4:
        return KeyUpAction::ShowPortList;
    case Qt::Key_F5:
        return IsIdle(state, kAll) ? KeyUpAction::ClearRecv : KeyUpAction::None;
    case Qt::Key_F6:
        return IsIdle(state, kAll) ? KeyUpAction::ClearAllBoxes : KeyUpAction::None;
    case Qt::Key_F7:
        return KeyUpAction::DriveReport;
    case Qt::Key_F8:
        return in.shift ? KeyUpAction::PulseDtr : KeyUpAction::SendBreak;
    case Qt::Key_F9:
        return KeyUpAction::Uninstall;
    case Qt::Key_Q:
        return in.ctrl && in.shift ? KeyUpAction::ToggleDisableTerminalAll : KeyUpAction::None;
    case Qt::Key_W:
        return in.ctrl && in.shift ? KeyUpAction::ToggleCursorAuto2LastLine : KeyUpAction::None;
    case Qt::Key_Z:
        return in.ctrl && !in.shift && in.focusId == ids::IDC_RECV
                   ? KeyUpAction::RestoreReceivedText
                   : KeyUpAction::None;
    default:
        return KeyUpAction::None;
    }
}

CharPlan CInputGestures::Char(const CharInput& in, const AppState& state) {
    CharPlan plan;
    plan.ch = in.ch;
    const bool terminal = !state.DisableTerminalAll && in.focusId == ids::IDC_RECV;
    if (terminal && state.DirectSendKeyEnable) {
        // Set before the returns below, so the character is still sent when the box is then told
        // to hide it.
        plan.sendTerminalChar = true;
    }
    // Control characters come with editing keys (Backspace, Shift+Enter, Ctrl+C, ...), which
    // the box carries out on the key itself: they are sent, never filtered. Only the hex box
    // refuses line breaks and tabs, which are typed there like any other character.
    const bool hexTyping = in.focusId == ids::IDC_HEX_INPUT && (in.ch == u'\r' || in.ch == u'\t');
    if (IsControlChar(in.ch) && !hexTyping) {
        return plan;
    }
    if (terminal) {
        if (TypedTextHidden(state, in.focusId)) {
            plan.consumed = true;
            return plan;
        }
        // Plain typing away from the last line moves the caret to the end first. If the last line
        // holds text, a line break is asked for too, so what is typed starts on a line of its own.
        if (state.CursorAuto2LastLine && !in.ctrl && !in.shift && !in.backspace &&
            !in.caretOnLastLine) {
            plan.moveCaretToEnd = true;
            plan.appendLineBreak = !in.lastLineEmpty;
        }
        return plan;
    }
    // Control characters come only with the editing keys the key-down path let through
    // (Backspace, Ctrl+A); every printable character but a digit is refused.
    const bool printable = in.ch >= 0x20 && in.ch != 0x7F;
    if (in.focusId == ids::IDC_DELAY && printable && !(in.ch >= u'0' && in.ch <= u'9')) {
        plan.consumed = true;
        return plan;
    }
    if (in.focusId == ids::IDC_HEX_INPUT) {
        const std::optional<char16_t> c = FilterHexChar(in.ch);
        if (!c) {
            plan.consumed = true;
            return plan;
        }
        // The plan's character can differ from the typed one ("a" becomes "A", "+" a space), so
        // the caller has to insert plan.ch.
        plan.ch = *c;
        plan.setHexFormat = true;
    }
    return plan;
}

WheelPlan CInputGestures::Wheel(const WheelInput& in, AppState& state, int portCount) {
    WheelPlan plan;
    if (in.rightOnly || in.rightHeld) {
        m_rightWheelTurned = true;
    }
    if (in.rightOnly) {
        // A box under the cursor takes precedence over the status area. The flag set here stays
        // until RightButtonUp reads it.
        if (in.boxUnderCursor != 0) {
            state.RightWheelPaged = true;
            plan.pageBox = in.boxUnderCursor;
            plan.scroll = in.delta > 0 ? ScrollAction::PageUp : ScrollAction::PageDown;
            plan.consumed = true;
            return plan;
        }
        if (!m_wheelBaudId) {
            m_wheelBaudId = state.Selected_BaudRate;
        }
        if (in.overStatus && IsIdle(state, kAll)) {
            const bool custom = state.UserDefineBaudrate != 0;
            m_wheelBaudId = in.delta < 0 ? SlowerBaudId(*m_wheelBaudId, custom)
                                         : FasterBaudId(*m_wheelBaudId, custom);
            plan.step = WheelStep::BaudRate;
            plan.id = *m_wheelBaudId;
        }
        return plan;
    }
    if (in.leftOnly && in.overStatus && IsIdle(state, kAll)) {
        const std::optional<int> id = in.delta < 0 ? NextPortId(m_wheelPortId, portCount)
                                                   : PreviousPortId(m_wheelPortId, portCount);
        if (id) {
            m_wheelPortId = *id;
            plan.step = WheelStep::Port;
            plan.id = *id;
        }
    }
    return plan;
}

// Reports once whether the wheel paged while the right button was down: the flag is cleared on
// reading, so the next release returns false unless paging happened again.
bool CInputGestures::RightButtonUp(AppState& state) {
    if (!state.RightWheelPaged) {
        return false;
    }
    state.RightWheelPaged = false;
    return true;
}

ScrollAction CInputGestures::NextCaptionScroll() {
    // The member says which end comes next and is flipped on each call, so calls alternate between
    // top and bottom.
    const ScrollAction action = m_sysIconScrollBottom ? ScrollAction::Top : ScrollAction::Bottom;
    m_sysIconScrollBottom = !m_sysIconScrollBottom;
    return action;
}
