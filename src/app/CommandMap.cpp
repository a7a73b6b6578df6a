/*
 * Maps a command id and its notification code to the handler that should run, without running it.
 * RouteCommand walks one constant table from the top, fits the port and drive ranges to the counts
 * passed in, and then tests the entry's condition on the code. The result keeps two answers apart:
 * whether the command counts as handled and which handler, if any, to run. No state is kept
 * between calls, so the caller has to pass current counts each time.
 */
#include "app/CommandMap.h"

#include "core/ControlIds.h"

#include <iterator>

namespace {

using enum CommandHandler;
using NC = NotifyCondition;
using RB = RangeBound;

// Tested in this order; the first id match wins.
constexpr CommandEntry kTable[] = {
    {ids::kCmdCancelSelection, ids::kCmdCancelSelection, NC::Any, RB::None, CancelSelection},
    {ids::kCmdSendSelection, ids::kCmdSendSelection, NC::Any, RB::None, SendSelection},
    {ids::kCmdClearBox, ids::kCmdClearBox, NC::Any, RB::None, ClearBox},
    {ids::kCmdSelectAll, ids::kCmdSelectAll, NC::Any, RB::None, SelectAll},
    {ids::kCmdClearAllBoxes, ids::kCmdClearAllBoxes, NC::Any, RB::None, ClearAllBoxes},
    {ids::kCmdCopy, ids::kCmdCopy, NC::Any, RB::None, Copy},
    {ids::kCmdCut, ids::kCmdCut, NC::Any, RB::None, Cut},
    {ids::kCmdPaste, ids::kCmdPaste, NC::Any, RB::None, Paste},
    {ids::kCmdLoadFile, ids::kCmdLoadFile, NC::Any, RB::None, LoadFile},
    {ids::kCmdSendFile, ids::kCmdSendFile, NC::Any, RB::None, SendFile},
    {ids::kOptDisableTerminalAll, ids::kOptDisableTerminalAll, NC::Any, RB::None,
     ToggleDisableTerminalAll},
    {ids::kOptCursorAuto2LastLine, ids::kOptCursorAuto2LastLine, NC::Any, RB::None,
     ToggleCursorAuto2LastLine},
    {ids::kOptAtCmdAddCr, ids::kOptAtCmdAddCr, NC::Any, RB::None, ToggleAtCmdAddCr},
    {ids::kOptAutoOpenPort1stSend, ids::kOptAutoOpenPort1stSend, NC::Any, RB::None,
     ToggleAutoOpenPort1stSend},
    {ids::kOptDirectSendKeyEnable, ids::kOptDirectSendKeyEnable, NC::Any, RB::None,
     ToggleDirectSendKeyEnable},
    {ids::kOptDirectSendKeyShow, ids::kOptDirectSendKeyShow, NC::Any, RB::None,
     ToggleDirectSendKeyShow},
    {ids::kOptSendReturnKeyCr, ids::kOptSendReturnKeyCr, NC::Any, RB::None, ToggleSendReturnKeyCr},
    {ids::kOptSendReturnKeyLf, ids::kOptSendReturnKeyLf, NC::Any, RB::None, ToggleSendReturnKeyLf},
    {ids::kCmdDesktop, ids::kCmdDesktop, NC::Any, RB::None, OpenDesktop},
    {ids::kCmdComputer, ids::kCmdComputer, NC::Any, RB::None, OpenComputer},
    {ids::kCmdFormatClipboard, ids::kCmdFormatClipboard, NC::Any, RB::None, FormatClipboard},
    {ids::kCmdAsciiTable, ids::kCmdAsciiTable, NC::Any, RB::None, AsciiTable},
    {ids::kCmdGbkTable, ids::kCmdGbkTable, NC::Any, RB::None, GbkTable},
    {ids::kDriveOpenBase, ids::kDriveOpenBase + 99, NC::Any, RB::DriveCount, OpenDrive},
    {ids::kDriveEjectBase, ids::kDriveEjectBase + 99, NC::Any, RB::DriveCount, EjectDrive},
    {ids::kToolFirst, ids::kToolLast, NC::Any, RB::None, StartTool},
    {ids::IDC_DELAY, ids::IDC_DELAY, NC::UpdateOnly, RB::None, DelayTimeChanged},
    {ids::kCmdArchiveExport, ids::kCmdArchiveExport, NC::Any, RB::None, ArchiveExport},
    {ids::kCmdArchiveImport, ids::kCmdArchiveImport, NC::Any, RB::None, ArchiveImport},
    {ids::kCmdArchiveClear, ids::kCmdArchiveClear, NC::Any, RB::None, ArchiveClear},
    {ids::kCmdSaveText, ids::kCmdSaveText, NC::Any, RB::None, SaveText},
    {ids::kCmdLoadText, ids::kCmdLoadText, NC::Any, RB::None, LoadText},
    {ids::IDC_SEND_HEX, ids::IDC_SEND_HEX, NC::Any, RB::None, SendHex},
    {ids::IDC_SEND_TEXT, ids::IDC_SEND_TEXT, NC::CodeZero, RB::None, SendText},
    {ids::IDCANCEL, ids::IDCANCEL, NC::Any, RB::None, CloseDialog},
    {ids::IDC_TOPMOST, ids::IDC_TOPMOST, NC::Any, RB::None, ToggleTopMost},
    {ids::IDC_OPEN, ids::IDC_OPEN, NC::Any, RB::None, OpenClose},
    {ids::IDC_VIEW_MODE, ids::IDC_VIEW_MODE, NC::Any, RB::None, ToggleRecvView},
    {ids::IDC_CLEAR, ids::IDC_CLEAR, NC::CodeZero, RB::None, ClearRecv},
    {ids::kBaudFirst, ids::kBaudCustom, NC::Any, RB::None, BaudRate},
    {ids::kDataBitsFirst, ids::kDataBitsLast, NC::Any, RB::None, DataBits},
    {ids::kStopBitsFirst, ids::kStopBitsLast, NC::Any, RB::None, StopBits},
    {ids::kParityFirst, ids::kParityLast, NC::Any, RB::None, Parity},
    {ids::kPortSelectBase, ids::kPortSelectBase + 999, NC::Any, RB::PortCount, SelectPort},
    {ids::kDelayModeFirst, ids::kDelayModeLast, NC::Any, RB::None, DelayMode},
    {ids::kSlotFirst, ids::kSlotLast, NC::Any, RB::None, Slot},
    {ids::kColourBackFirst, ids::kColourDefault, NC::Any, RB::None, Colour},
};

// Tells whether a notification code satisfies an entry's condition. The return after the switch
// covers a value that is none of the enumerators.
bool ConditionHolds(NotifyCondition condition, int code) {
    switch (condition) {
    case NotifyCondition::Any:
        return true;
    case NotifyCondition::CodeZero:
        return code == kNotifyClicked;
    case NotifyCondition::UpdateOnly:
        return code == kNotifyUpdate;
    }
    return false;
}

} // namespace

// The count is written without a check, so the pointer must not be null. The returned table is
// constant and lives as long as the program.
const CommandEntry* CommandTable(int* count) {
    *count = static_cast<int>(std::size(kTable));
    return kTable;
}

RouteResult RouteCommand(int id, int notifyCode, int portCount, int driveCount) {
    for (const CommandEntry& entry : kTable) {
        int last = entry.last;
        if (entry.bound == RangeBound::PortCount) {
            // For a bounded range the count replaces the end given in the table. With 3 ports the
            // range covers first to first + 2; with none it ends at first - 1, so no id can match.
            last = entry.first + portCount - 1;
        } else if (entry.bound == RangeBound::DriveCount) {
            last = entry.first + driveCount - 1;
        }
        if (id < entry.first || id > last) {
            continue;
        }
        // This case has to be settled before the general condition test. A delay box code other
        // than an update returns handled with no handler, while the general test would skip the
        // entry and leave the command unhandled.
        if (entry.condition == NotifyCondition::UpdateOnly) {
            RouteResult result{true, std::nullopt};
            if (ConditionHolds(entry.condition, notifyCode)) {
                result.run = entry.handler;
            }
            return result;
        }
        // A failed code does not end the search; later entries are still tried. IDC_SEND_TEXT with
        // kNotifyDoubleClicked (5) fails CodeZero here, finds no other entry and comes out
        // unhandled.
        if (!ConditionHolds(entry.condition, notifyCode)) {
            continue;
        }
        return {true, entry.handler};
    }
    // The default result: not handled and no handler to run. Ids beyond the current port or drive
    // count also end here unless another entry covers them.
    return {};
}
