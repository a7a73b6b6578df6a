/*
 * Holds the delay modes as one table and answers the senders' questions from it: whether to pause
 * after a line or a pass, and whether to run another pass. Each hook looks up the selected mode
 * anew and each wait reads the delay box again, so a change made during a send counts from the
 * next hook on. The waits block the calling thread on CancelSendEvent.
 */
#include "send/DelayModes.h"

#include <QStringList>

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "res/Texts.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <limits>

namespace {

// The flags stand in the order lineWait, passWait, repeat. The off row must stay first, since
// DelayModeFor falls back to kRows[0].
const std::array<DelayModeRow, 4> kRows = {{
    {kDelayOff, texts::kDelayOffCaption, false, false, false, std::nullopt, u""},
    {kDelayLoopAll, texts::kDelayLoopAllCaption, false, true, true, Rgb(254, 188, 221),
     texts::kDelayLoopAllLabel},
    {kDelayLoopLines, texts::kDelayLoopLinesCaption, true, false, true, Rgb(48, 120, 255),
     texts::kDelayLoopLinesLabel},
    {kDelayOnceLines, texts::kDelayOnceLinesCaption, true, false, false, Rgb(102, 255, 100),
     texts::kDelayOnceLinesLabel},
}};

bool IsCSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// A delay of 0, which an empty or negative box also gives, skips the wait altogether.
void WaitForDelay(IDialogHost& host) {
    const int delay = ReadDelayTime(host);
    if (delay > 0) {
        host.CancelSendEvent().Wait(std::chrono::milliseconds(delay));
    }
}

} // namespace

std::span<const DelayModeRow> DelayModes() {
    return kRows;
}

const DelayModeRow& DelayModeFor(int id) {
    for (const DelayModeRow& row : kRows) {
        if (row.id == id) {
            return row;
        }
    }
    return kRows[0];
}

// Compares the raw ids: a stored mode outside the table checks no item, although the senders treat
// it as off.
bool IsDelayModeChecked(int itemId, int storedMode) {
    return itemId == storedMode;
}

QString DelayLabelFor(int mode) {
    return QString::fromUtf16(DelayModeFor(mode).label);
}

std::optional<COLORREF> DelayBoxColourFor(int mode) {
    return DelayModeFor(mode).boxColour;
}

int ParseDelayText(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && IsCSpace(text[i].unicode())) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Magnitude up to one past INT_MAX, so "-2147483648" still fits.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Clamping at every digit keeps the 64-bit product from overflowing however long the text
        // is: "99999999999" stops at 2147483648 and is returned as 2147483647. A text like "
        // -12ms" ends at the "m" and gives -12.
        value = std::min(kLimit, value * 10 + (text[i].unicode() - u'0'));
    }
    if (negative) {
        // The limit negated is exactly the smallest int, so the cast loses nothing.
        return static_cast<int>(-value);
    }
    return static_cast<int>(std::min<std::int64_t>(value, std::numeric_limits<int>::max()));
}

int ReadDelayTime(IDialogHost& host) {
    const int delay = ParseDelayText(host.Box(ids::IDC_DELAY).GetText());
    return delay < 0 ? 0 : delay;
}

void WaitAfterLine(IDialogHost& host, const AppState& state) {
    if (DelayModeFor(state.Selected_DelayType).lineWait) {
        WaitForDelay(host);
    }
}

void WaitAfterPass(IDialogHost& host, const AppState& state) {
    if (DelayModeFor(state.Selected_DelayType).passWait) {
        WaitForDelay(host);
    }
}

// Independent of the delay mode: the pause comes from the options, so it applies with the mode off
// too.
void WaitAfterChar(IDialogHost& host, const AppState& state) {
    const int delay = state.Extended.CharDelayMs;
    if (delay > 0) {
        host.CancelSendEvent().Wait(std::chrono::milliseconds(delay));
    }
}

bool RepeatPass(const AppState& state) {
    return DelayModeFor(state.Selected_DelayType).repeat;
}
