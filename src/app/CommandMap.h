#pragma once

#include <optional>

// The command routing table: every command id or id range of buttons, menus and shortcuts
// with the condition on the notification code and the handler that runs.
enum class CommandHandler {
    CancelSelection,
    SendSelection,
    ClearBox,
    SelectAll,
    ClearAllBoxes,
    Copy,
    Cut,
    Paste,
    LoadFile,
    SendFile,
    ToggleDisableTerminalAll,
    ToggleCursorAuto2LastLine,
    ToggleAtCmdAddCr,
    ToggleAutoOpenPort1stSend,
    ToggleDirectSendKeyEnable,
    ToggleDirectSendKeyShow,
    ToggleSendReturnKeyCr,
    ToggleSendReturnKeyLf,
    OpenDesktop,
    OpenComputer,
    FormatClipboard,
    AsciiTable,
    GbkTable,
    OpenDrive,
    EjectDrive,
    StartTool,
    DelayTimeChanged,
    ArchiveExport,
    ArchiveImport,
    ArchiveClear,
    SaveText,
    LoadText,
    SendHex,
    SendText,
    CloseDialog,
    ToggleTopMost,
    OpenClose,
    ToggleRecvView,
    ClearRecv,
    BaudRate,
    DataBits,
    StopBits,
    Parity,
    SelectPort,
    DelayMode,
    Slot,
    Colour,
};

// Which notification codes an entry acts on.
enum class NotifyCondition { Any, CodeZero, UpdateOnly };

// Ranges whose size changes at run time are bounded by a count read at dispatch time.
enum class RangeBound { None, PortCount, DriveCount };

struct CommandEntry {
    int first;
    int last; // inclusive; for bounded ranges the widest possible end
    NotifyCondition condition;
    RangeBound bound;
    CommandHandler handler;
};

inline constexpr int kNotifyClicked = 0;
inline constexpr int kNotifyDoubleClicked = 5;
inline constexpr int kNotifyUpdate = 0x400;

struct RouteResult {
    bool handled = false;              // the map counts the command as handled
    std::optional<CommandHandler> run; // the handler to run, if any
};

// Tests the entries in order. An entry whose id matches but whose code condition fails is
// skipped (the command stays unhandled), except the delay box's, which matches every code
// and runs its handler on updates only. Bounded ranges end below the count given.
RouteResult RouteCommand(int id, int notifyCode, int portCount, int driveCount);

// Entries in the order they are tested.
const CommandEntry* CommandTable(int* count);
