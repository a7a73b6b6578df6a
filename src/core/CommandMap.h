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
    ExtendedOption,     // a row of the option table, run by the row's owner
    ExtendedConnection, // the continuous log
    LineCommand,        // break and DTR pulse
    Transfer,           // the lrzsz file transfers
    SendHistory,        // the send history's submenu
};

// Which notification codes an entry acts on.
enum class NotifyCondition { Any, CodeZero, UpdateOnly };

// Ranges whose size changes at run time are bounded by a count read at dispatch time.
enum class RangeBound { None, PortCount, DriveCount };

// The object that runs a command: the frame itself or one of its subsystem controllers.
enum class CommandOwner { Frame, Serial, Send, Display, Persist, Utilities };
inline constexpr int kCommandOwnerCount = 6;

struct CommandEntry {
    int first;
    int last; // inclusive; for bounded ranges the widest possible end
    NotifyCondition condition;
    RangeBound bound;
    CommandHandler handler;
    CommandOwner owner;
};

inline constexpr int kNotifyClicked = 0;
inline constexpr int kNotifyDoubleClicked = 5;
inline constexpr int kNotifyUpdate = 0x400;

struct RouteResult {
    bool handled = false;                     // the map counts the command as handled
    std::optional<CommandHandler> run;        // the handler to run, if any
    CommandOwner owner = CommandOwner::Frame; // who runs it
};

// What runs the commands of one owner; handler is the routed one, id and notifyCode the
// command's own. UI thread.
class ICommandTarget {
public:
    virtual ~ICommandTarget() = default;
    virtual void RunCommand(CommandHandler handler, int notifyCode, int id) = 0;
};

// Tests the entries in order. An entry whose id matches but whose code condition fails is
// skipped (the command stays unhandled), except the delay box's, which matches every code
// and runs its handler on updates only. Bounded ranges end below the count given. The
// commands of the option table route to ExtendedOption and the row's owner.
RouteResult RouteCommand(int id, int notifyCode, int portCount, int driveCount);

// Entries in the order they are tested.
const CommandEntry* CommandTable(int* count);
