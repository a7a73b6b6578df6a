#pragma once

#include "platform/model/Colour.h"
#include "res/Text.h"

#include <QString>
#include <QStringView>

#include <chrono>
#include <optional>
#include <span>

class IDialogHost;
struct AppState;

// The delay modes of the delay menu, by command id.
inline constexpr int kDelayOff = 2100;       // one pass, no pauses
inline constexpr int kDelayLoopAll = 2101;   // whole content, pause, again until cancelled
inline constexpr int kDelayLoopLines = 2102; // pause after every line, again until cancelled
inline constexpr int kDelayOnceLines = 2103; // pause after every line, one pass

struct DelayModeRow {
    int id;
    texts::Text caption; // menu item text
    bool lineWait;
    bool passWait;
    bool repeat;
    std::optional<COLORREF> boxColour; // nullopt: the system's default background
    texts::Text label;                 // title label, empty for none
};

// The four rows in menu order.
std::span<const DelayModeRow> DelayModes();
// The row of a mode; any id outside the table behaves like 2100 and gets its row.
const DelayModeRow& DelayModeFor(int id);
// Whether a menu item of the delay menu is checked for the stored mode.
bool IsDelayModeChecked(int itemId, int storedMode);

QString DelayLabelFor(int mode);
std::optional<COLORREF> DelayBoxColourFor(int mode);

// The delay box text read as a decimal number: leading white space, an optional sign, digits
// up to the first other character; no digits gives 0; beyond 32 bits saturates.
int ParseDelayText(QStringView text);

// The delay of the next wait, from the delay box itself (any thread). A negative number counts
// as 0: it would otherwise be a practically endless wait.
int ReadDelayTime(IDialogHost& host);

// A looping send whose pass yields no bytes (an empty box, an empty file) would spin through
// passes as fast as the CPU allows; it idles this long between such passes instead, on
// CancelSendEvent, so a cancel still ends it at once.
inline constexpr std::chrono::milliseconds kIdlePassPause{20};

// The hooks of the text, hex and file senders; each reads the mode when called. The waits end
// early when CancelSendEvent is set.
void WaitAfterLine(IDialogHost& host, const AppState& state);
void WaitAfterPass(IDialogHost& host, const AppState& state);
// After each character of a text send and each byte of a file send: the per-character delay
// of the extended options (0: none).
void WaitAfterChar(IDialogHost& host, const AppState& state);
bool RepeatPass(const AppState& state);
