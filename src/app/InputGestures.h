#pragma once

#include "platform/model/ITextBox.h"

#include <optional>

struct AppState;

// The keyboard and mouse shortcuts of the main dialog as decisions: an event description
// and the state go in, a description of what to do comes out. The dialog's filter measures
// the boxes, carries the actions out and consumes the event when told. Keys are Qt::Key
// codes; letters arrive as their upper-case codes whatever Shift or Caps Lock say.
// UI thread only.

// What Alt plus a key does (HandleAltKey).
enum class AltAction {
    None,
    SendText,   // as button 1004
    SendHex,    // as button 1012
    LoadFile,   // command 4008
    SendFile,   // command 4009
    OpenClose,  // as button 1008
    SelectPort, // SelectAdjacentPort(id)
    BaudRate,   // OnPortSetting(id)
    TopMost,    // as button 1011
    RecvView,   // as button 1013
};

struct AltKeyResult {
    bool consumed = false;
    AltAction action = AltAction::None;
    int id = 0; // the stepped port command id or baud id
};

// What a key release does (HandleKeyUp); the release always goes on to the focused control.
enum class KeyUpAction {
    None,
    ShowHelp,                  // F1
    RandomTestText,            // F2
    ToggleTestTexts,           // F3
    ShowPortList,              // F4
    ClearRecv,                 // F5
    ClearAllBoxes,             // F6
    DriveReport,               // F7
    Uninstall,                 // F9: ask, then uninstall
    ToggleDisableTerminalAll,  // Ctrl+Shift+Q
    ToggleCursorAuto2LastLine, // Ctrl+Shift+W
    RestoreReceivedText,       // Ctrl+Z in the receive box: what the help replaced
    SendBreak,                 // F8: a break of 250 ms on the open port
    PulseDtr,                  // Shift+F8: DTR inverted for 100 ms
};

// A key press or release as the filter sees it. The modifiers are the snapshot taken at the
// start of the filter call.
struct KeyInput {
    int key = 0;
    bool keypad = false; // from the numeric keypad
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    int focusId = 0; // the control holding the keyboard focus; 0 none
};

// The terminal keys of the receive box.
enum class TerminalKey {
    None,
    ToggleDirectSend, // Tab: command 6003, then UpdateTitle
    ToggleEcho,       // Shift+Tab: command 6002, then UpdateTitle
    CtrlEnter,        // caret to the end, or a line break appended; nothing sent
    SendLine,         // Enter: send the caret line (stopping there with Alt)
    ToggleCursorAuto, // Alt+grave: command 6007; the key then goes to HandleAltKey
};

// The key-down path, step by step; the filter carries the steps out in the order of the
// fields and consumes the key when `consumed` is set.
struct KeyDownPlan {
    int recvSplitterStep = 0;  // MoveBy on RecvSplitter, then StatusSplitter to its position + 36
    int inputSplitterStep = 0; // MoveBy on InputSplitter
    int historyStep = 0;       // text box: recall the send history's older (1) or newer (-1) text
    bool updateTitle = false;  // Caps Lock
    bool hexAutoSpace = false; // see HexNeedsSpace
    bool keyCleared = false;   // the key reaches no control
    TerminalKey terminal = TerminalKey::None;
    AltKeyResult alt; // when the path got as far as HandleAltKey
    bool consumed = false;
};

// A character typed (the text of a key press, or committed input-method text).
struct CharInput {
    char16_t ch = 0;
    int key = 0; // the key that produced it; 0 for input-method text
    int focusId = 0;
    bool ctrl = false;
    bool shift = false;
    bool backspace = false;      // Backspace held
    bool caretOnLastLine = true; // receive box: the caret's line is the last one
    bool lastLineEmpty = true;   // receive box: the last line has no characters
};

struct CharPlan {
    bool sendTerminalChar = false; // SendTerminalChar(ch) first
    bool moveCaretToEnd = false;   // then the caret to the end of the receive box
    bool appendLineBreak = false;  // ... and a line break there
    bool setHexFormat = false;     // hex box: default format bold 9.5 pt before the insert
    bool consumed = false;
    char16_t ch = 0; // the character the box receives (rewritten for the hex box)
};

// A wheel turn. delta > 0 when turned away from the user.
struct WheelInput {
    int delta = 0;
    bool rightOnly = false;  // the right button held and no other button, Ctrl or Shift
    bool leftOnly = false;   // the same for the left button
    bool rightHeld = false;  // the right button held, whatever else is
    int boxUnderCursor = 0;  // the first of 1005, 1006, 1010 under the cursor; 0 none
    bool overStatus = false; // the cursor is over the status box 1003
};

enum class WheelStep { None, BaudRate, Port };

struct WheelPlan {
    int pageBox = 0; // page this box
    ScrollAction scroll = ScrollAction::PageDown;
    WheelStep step = WheelStep::None;
    int id = 0; // OnPortSetting(id) or SelectAdjacentPort(id)
    bool consumed = false;
};

// Remembers the ids stepped by Alt+B, Alt+C and the two wheels, and the other state the
// shortcuts keep between events. Never saved.
class CInputGestures {
public:
    KeyDownPlan KeyDown(const KeyInput& in, const AppState& state, int portCount);
    // Alt plus a key. Without Alt nothing happens and the key goes on; Alt+Space goes on (the
    // system menu opens); every other Alt key is consumed, acting where the table says.
    AltKeyResult HandleAltKey(int key, bool alt, bool shift, const AppState& state, int portCount);
    static KeyUpAction HandleKeyUp(const KeyInput& in, const AppState& state);
    static CharPlan Char(const CharInput& in, const AppState& state);
    // A right-button wheel over a box sets RightWheelPaged, so that the next right release
    // is swallowed.
    WheelPlan Wheel(const WheelInput& in, AppState& state, int portCount);
    // True when the release must be swallowed (a wheel paged a box since); clears the mark.
    static bool RightButtonUp(AppState& state);

    // The status strip stands in for the caption icon: a right press there starts a click
    // that may open the system menu; any right-button wheel turn cancels it.
    void RightButtonDown() { m_rightWheelTurned = false; }
    bool RightClickOpensSystemMenu(bool overStatus) const {
        return overStatus && !m_rightWheelTurned;
    }
    // The receive box scroll of a right click on the caption icon: to the bottom, next time to
    // the top, alternating.
    ScrollAction NextCaptionScroll();

    std::optional<int> AltBaudId() const { return m_altBaudId; }
    std::optional<int> WheelBaudId() const { return m_wheelBaudId; }
    int AltPortId() const { return m_altPortId; }
    int WheelPortId() const { return m_wheelPortId; }

private:
    std::optional<int> m_altBaudId;
    std::optional<int> m_wheelBaudId;
    int m_altPortId = 3000;
    int m_wheelPortId = 3000;
    bool m_sysIconScrollBottom = false;
    bool m_rightWheelTurned = false;
};

// Port cursor steps. A cursor left beyond the list by ports that vanished is brought back
// into it: the next port after it is the first, the one before it the last. nullopt when no
// port is listed.
std::optional<int> NextPortId(int cursor, int portCount);
std::optional<int> PreviousPortId(int cursor, int portCount);
// Baud id steps through 1997..2019, wrapping; an id outside that range (a corrupt stored
// selection) steps to the wrap target of the direction. The custom entry 2019 is skipped
// while no custom rate is set: opening at rate 0 fails, so stepping onto it closed the port.
int FasterBaudId(int id, bool customRateSet); // id - 1, 2019 (or 2018) below 1997
int SlowerBaudId(int id, bool customRateSet); // id + 1, 1997 above 2019 (or 2018)

// Hex box automatic spacing: a space goes in before the typed digit unless one of the two
// characters before the caret is a space or a line break. `before` holds those characters.
bool HexNeedsSpace(QStringView before);
// Hex box characters: a-z become A-Z and '+' a space; nullopt for a refused character
// (anything but 0-9, A-F and the space).
std::optional<char16_t> FilterHexChar(char16_t c);
// Delay box keys that reach the box: digits (also from the keypad), Backspace, Delete and the
// editing keys Home, End, the arrows and (ctrl) Ctrl+A.
bool DelayBoxKeyAllowed(int key, bool ctrl);
// Pasted, dropped or committed text as the box keeps it under the typing rules of the hex and
// delay boxes (other boxes keep it whole).
QString FilterInsertedText(int controlId, const QString& text);
// Controls a middle double-click empties: 1005, 1006, 1007, 1010.
bool EmptiedByMiddleDoubleClick(int controlId);
// Typed characters in the box are sent, not shown (terminal mode without echo): an input
// method's pre-edit is not shown there either.
bool TypedTextHidden(const AppState& state, int focusId);
