/*
 * Decides which handler and which owner a command id belongs to, without running anything itself.
 * RouteCommand walks kTable from the top, narrows the port and drive ranges to the counts it is
 * given, and checks the notification code through ConditionHolds. Ids that no row settles are then
 * looked up in the option table. Since the first settled row ends the search, both the order of
 * the rows and the order of the two tables matter.
 */
#include "core/CommandMap.h"

#include "core/ControlIds.h"
#include "core/OptionTable.h"

#include <iterator>

namespace {

using enum CommandHandler;
using NC = NotifyCondition;
using RB = RangeBound;
using CO = CommandOwner;

// Tested in this order; the first id match wins.
constexpr CommandEntry kTable[] = {
    {ids::kCmdCancelSelection, ids::kCmdCancelSelection, NC::Any, RB::None, CancelSelection,
     CO::Send},
    {ids::kCmdSendSelection, ids::kCmdSendSelection, NC::Any, RB::None, SendSelection, CO::Send},
    {ids::kCmdClearBox, ids::kCmdClearBox, NC::Any, RB::None, ClearBox, CO::Display},
    {ids::kCmdSelectAll, ids::kCmdSelectAll, NC::Any, RB::None, SelectAll, CO::Display},
    {ids::kCmdClearAllBoxes, ids::kCmdClearAllBoxes, NC::Any, RB::None, ClearAllBoxes, CO::Display},
    {ids::kCmdCopy, ids::kCmdCopy, NC::Any, RB::None, Copy, CO::Display},
    {ids::kCmdCut, ids::kCmdCut, NC::Any, RB::None, Cut, CO::Display},
    {ids::kCmdPaste, ids::kCmdPaste, NC::Any, RB::None, Paste, CO::Display},
    {ids::kCmdLoadFile, ids::kCmdLoadFile, NC::Any, RB::None, LoadFile, CO::Send},
    {ids::kCmdSendFile, ids::kCmdSendFile, NC::Any, RB::None, SendFile, CO::Send},
    {ids::kOptDisableTerminalAll, ids::kOptDisableTerminalAll, NC::Any, RB::None,
     ToggleDisableTerminalAll, CO::Display},
    {ids::kOptCursorAuto2LastLine, ids::kOptCursorAuto2LastLine, NC::Any, RB::None,
     ToggleCursorAuto2LastLine, CO::Display},
    {ids::kOptAtCmdAddCr, ids::kOptAtCmdAddCr, NC::Any, RB::None, ToggleAtCmdAddCr, CO::Display},
    {ids::kOptAutoOpenPort1stSend, ids::kOptAutoOpenPort1stSend, NC::Any, RB::None,
     ToggleAutoOpenPort1stSend, CO::Display},
    {ids::kOptDirectSendKeyEnable, ids::kOptDirectSendKeyEnable, NC::Any, RB::None,
     ToggleDirectSendKeyEnable, CO::Display},
    {ids::kOptDirectSendKeyShow, ids::kOptDirectSendKeyShow, NC::Any, RB::None,
     ToggleDirectSendKeyShow, CO::Display},
    {ids::kOptSendReturnKeyCr, ids::kOptSendReturnKeyCr, NC::Any, RB::None, ToggleSendReturnKeyCr,
     CO::Display},
    {ids::kOptSendReturnKeyLf, ids::kOptSendReturnKeyLf, NC::Any, RB::None, ToggleSendReturnKeyLf,
     CO::Display},
    {ids::kCmdDesktop, ids::kCmdDesktop, NC::Any, RB::None, OpenDesktop, CO::Utilities},
    {ids::kCmdComputer, ids::kCmdComputer, NC::Any, RB::None, OpenComputer, CO::Utilities},
    {ids::kCmdFormatClipboard, ids::kCmdFormatClipboard, NC::Any, RB::None, FormatClipboard,
     CO::Utilities},
    {ids::kCmdAsciiTable, ids::kCmdAsciiTable, NC::Any, RB::None, AsciiTable, CO::Utilities},
    {ids::kCmdGbkTable, ids::kCmdGbkTable, NC::Any, RB::None, GbkTable, CO::Utilities},
    {ids::kDriveOpenBase, ids::kDriveOpenBase + 99, NC::Any, RB::DriveCount, OpenDrive,
     CO::Utilities},
    {ids::kDriveEjectBase, ids::kDriveEjectBase + 99, NC::Any, RB::DriveCount, EjectDrive,
     CO::Utilities},
    {ids::kToolFirst, ids::kToolLast, NC::Any, RB::None, StartTool, CO::Utilities},
    {ids::IDC_DELAY, ids::IDC_DELAY, NC::UpdateOnly, RB::None, DelayTimeChanged, CO::Send},
    {ids::kCmdArchiveExport, ids::kCmdArchiveExport, NC::Any, RB::None, ArchiveExport, CO::Persist},
    {ids::kCmdArchiveImport, ids::kCmdArchiveImport, NC::Any, RB::None, ArchiveImport, CO::Persist},
    {ids::kCmdArchiveClear, ids::kCmdArchiveClear, NC::Any, RB::None, ArchiveClear, CO::Persist},
    {ids::kCmdSaveText, ids::kCmdSaveText, NC::Any, RB::None, SaveText, CO::Persist},
    {ids::kCmdLoadText, ids::kCmdLoadText, NC::Any, RB::None, LoadText, CO::Persist},
    {ids::IDC_SEND_HEX, ids::IDC_SEND_HEX, NC::Any, RB::None, SendHex, CO::Send},
    {ids::IDC_SEND_TEXT, ids::IDC_SEND_TEXT, NC::CodeZero, RB::None, SendText, CO::Send},
    {ids::IDCANCEL, ids::IDCANCEL, NC::Any, RB::None, CloseDialog, CO::Frame},
    {ids::IDC_TOPMOST, ids::IDC_TOPMOST, NC::Any, RB::None, ToggleTopMost, CO::Frame},
    {ids::IDC_OPEN, ids::IDC_OPEN, NC::Any, RB::None, OpenClose, CO::Serial},
    {ids::IDC_VIEW_MODE, ids::IDC_VIEW_MODE, NC::Any, RB::None, ToggleRecvView, CO::Display},
    {ids::IDC_CLEAR, ids::IDC_CLEAR, NC::CodeZero, RB::None, ClearRecv, CO::Display},
    {ids::kBaudFirst, ids::kBaudCustom, NC::Any, RB::None, BaudRate, CO::Serial},
    {ids::kDataBitsFirst, ids::kDataBitsLast, NC::Any, RB::None, DataBits, CO::Serial},
    {ids::kStopBitsFirst, ids::kStopBitsLast, NC::Any, RB::None, StopBits, CO::Serial},
    {ids::kParityFirst, ids::kParityLast, NC::Any, RB::None, Parity, CO::Serial},
    {ids::kPortSelectBase, ids::kPortSelectBase + 999, NC::Any, RB::PortCount, SelectPort,
     CO::Serial},
    {ids::kDelayModeFirst, ids::kDelayModeLast, NC::Any, RB::None, DelayMode, CO::Send},
    {ids::kSlotFirst, ids::kSlotLast, NC::Any, RB::None, Slot, CO::Persist},
    {ids::kColourBackFirst, ids::kColourDefault, NC::Any, RB::None, Colour, CO::Display},
    // The option table's commands route by their rows (RouteCommand); these are the log's.
    {ids::kExtLogRaw, ids::kExtLogStop, NC::Any, RB::None, ExtendedConnection, CO::Serial},
    {ids::kExtRemotePorts, ids::kExtRemotePorts, NC::Any, RB::None, ExtendedConnection, CO::Serial},
    {ids::kCmdResetCounters, ids::kCmdResetCounters, NC::Any, RB::None, ExtendedConnection,
     CO::Serial},
    {ids::kCmdSendBreak, ids::kCmdPulseDtr, NC::Any, RB::None, LineCommand, CO::Serial},
    {ids::kTransferSendX, ids::kTransferFolder, NC::Any, RB::None, Transfer, CO::Serial},
    {ids::kHistoryClear, ids::kHistoryLast, NC::Any, RB::None, SendHistory, CO::Send},
};

// Tells whether a notification code satisfies a row's condition. A click passes CodeZero and fails
// UpdateOnly, an update does the reverse, and Any ignores the code.
bool ConditionHolds(NotifyCondition condition, int code) {
    switch (condition) {
    case NotifyCondition::Any:
        return true;
    case NotifyCondition::CodeZero:
        return code == kNotifyClicked;
    case NotifyCondition::UpdateOnly:
        return code == kNotifyUpdate;
    }
    // Reached only for a value without a case above. A new NotifyCondition that is not handled in
    // the switch therefore never holds, and its rows never run.
    return false;
}

} // namespace

// Gives access to the raw rows. The count is written without a check, so it must point to a valid
// int. The port and drive rows show their widest range here, since only RouteCommand applies the
// real counts, and the option table's commands are not included.
const CommandEntry* CommandTable(int* count) {
    *count = static_cast<int>(std::size(kTable));
    // The array is constant and has static storage, so the caller may keep the pointer and must
    // not free it.
    return kTable;
}

// Finds the handler for an id and its notification code. The counts must be those of the ports and
// drives listed at the moment, as they decide which ids in those ranges exist.
RouteResult RouteCommand(int id, int notifyCode, int portCount, int driveCount) {
    for (const CommandEntry& entry : kTable) {
        int last = entry.last;
        if (entry.bound == RangeBound::PortCount) {
            // The count replaces the row's own last id. With 3 ports the range runs from first to
            // first + 2; with none, last is first - 1, so no id can match and the search goes on.
            last = entry.first + portCount - 1;
        } else if (entry.bound == RangeBound::DriveCount) {
            // The same sum serves both the open and the eject rows, so a drive has the same offset
            // from first in each range.
            last = entry.first + driveCount - 1;
        }
        // Both ends belong to the range, which is why a row for a single command names its id
        // twice.
        if (id < entry.first || id > last) {
            continue;
        }
        // An UpdateOnly row claims its id whatever the code is. For the delay box, an update
        // returns DelayTimeChanged, while another code returns the owner with no handler. Either
        // way the search ends here, so later rows and the option table never see the id.
        if (entry.condition == NotifyCondition::UpdateOnly) {
            RouteResult result{true, std::nullopt, entry.owner};
            if (ConditionHolds(entry.condition, notifyCode)) {
                result.run = entry.handler;
            }
            return result;
        }
        // Unlike the case above, a row that fails its condition does not claim the id. The Send
        // text button with a code other than kNotifyClicked passes on to the later rows and then
        // to the option table.
        if (!ConditionHolds(entry.condition, notifyCode)) {
            continue;
        }
        return {true, entry.handler, entry.owner};
    }
    // Comes after the loop, so a row of kTable wins over an option with the same id. Every option
    // shares the ExtendedOption handler, only the owner differs by row, and the notification code
    // is not looked at.
    if (const OptionRow* row = FindOptionRow(id)) {
        return {true, ExtendedOption, row->owner};
    }
    // Neither table settled the id, so the result keeps its defaults and names no handler. A port
    // id beyond the current count can end here too.
    return {};
}
