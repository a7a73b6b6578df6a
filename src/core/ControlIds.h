#pragma once

// Control ids of dialog template 3, menu resources and the command ids shared by
// buttons, menu items and shortcuts.
namespace ids {

inline constexpr int IDCANCEL = 2;

inline constexpr int IDC_STATUS = 1003;
inline constexpr int IDC_SEND_TEXT = 1004;
inline constexpr int IDC_RECV = 1005;
inline constexpr int IDC_TEXT_INPUT = 1006;
inline constexpr int IDC_DELAY = 1007;
inline constexpr int IDC_OPEN = 1008;
inline constexpr int IDC_CLEAR = 1009;
inline constexpr int IDC_HEX_INPUT = 1010;
inline constexpr int IDC_TOPMOST = 1011;
inline constexpr int IDC_SEND_HEX = 1012;
inline constexpr int IDC_VIEW_MODE = 1013;

inline constexpr int IDD_MAIN = 3;
inline constexpr int IDR_EDIT_MENU = 105;
inline constexpr int IDR_PORT_MENU = 106;
inline constexpr int IDR_PATH_MENU = 107;
inline constexpr int IDR_DELAY_MENU = 108;
inline constexpr int IDR_COLOR_MENU = 149;

// Icons.
inline constexpr int IDI_CLOSED = 2;
// Icons, menus and dialogs are numbered apart from commands, so IDI_CLOSED and IDCANCEL can both
// be 2.
inline constexpr int IDI_OPEN = 109;

// Port settings.
inline constexpr int kBaudFirst = 1997;
// The rows run from 1997 to 2018, which makes 22 fixed rates; the custom entry follows directly at
// 2019.
inline constexpr int kBaudLastRow = 2018;
inline constexpr int kBaudCustom = 2019;
inline constexpr int kDataBitsFirst = 2020;
inline constexpr int kDataBitsLast = 2024;
inline constexpr int kStopBitsFirst = 2030;
inline constexpr int kStopBitsLast = 2032;
inline constexpr int kParityFirst = 2040;
inline constexpr int kParityLast = 2044;
inline constexpr int kFlowFirst = 2050;
inline constexpr int kFlowLast = 2053;
inline constexpr int kDelayModeFirst = 2100;
inline constexpr int kDelayModeLast = 2103;
// The id of a port is this base plus its index; the routing table cuts the range off at the
// current port count.
inline constexpr int kPortSelectBase = 3000;

// Context-menu commands.
inline constexpr int kCmdPaste = 4002;
inline constexpr int kCmdClearBox = 4004;
inline constexpr int kCmdCopy = 4005;
inline constexpr int kCmdCut = 4006;
inline constexpr int kCmdSelectAll = 4007;
inline constexpr int kCmdLoadFile = 4008;
inline constexpr int kCmdSendFile = 4009;
inline constexpr int kCmdSendSelection = 4010;
inline constexpr int kCmdCancelSelection = 4011;
inline constexpr int kCmdArchiveClear = 4195;
inline constexpr int kCmdArchiveExport = 4198;
inline constexpr int kCmdArchiveImport = 4199;
inline constexpr int kSlotFirst = 4200;
inline constexpr int kSlotLast = 4220;
inline constexpr int kDriveOpenBase = 5000;
// The two drive blocks lie 100 apart, so an open id stays below the eject block for indexes 0 to
// 99.
inline constexpr int kDriveEjectBase = 5100;

// The option ids are not one closed range: 6008 among them is the clipboard command, so a range
// test over them would catch it too.
inline constexpr int kOptAtCmdAddCr = 6001;
inline constexpr int kOptDirectSendKeyShow = 6002;
inline constexpr int kOptDirectSendKeyEnable = 6003;
inline constexpr int kOptSendReturnKeyCr = 6004;
inline constexpr int kOptSendReturnKeyLf = 6005;
inline constexpr int kOptAutoOpenPort1stSend = 6006;
inline constexpr int kOptCursorAuto2LastLine = 6007;
inline constexpr int kCmdFormatClipboard = 6008;
inline constexpr int kOptDisableTerminalAll = 6009;
inline constexpr int kCmdSaveText = 6010;
inline constexpr int kCmdClearAllBoxes = 6017;
inline constexpr int kCmdLoadText = 6018;
inline constexpr int kCmdAsciiTable = 6022;
inline constexpr int kCmdGbkTable = 6023;
inline constexpr int kCmdDesktop = 6024;
inline constexpr int kCmdComputer = 6025;
inline constexpr int kToolFirst = 6101;
inline constexpr int kToolLast = 6110;

// System-menu commands (system-command codes of the added items).
inline constexpr unsigned kSysHomepage = 0x8000;
inline constexpr unsigned kSysDesktop = 0x8001;
inline constexpr unsigned kSysComputer = 0x8002;
inline constexpr unsigned kSysCalculator = 0x8003;
inline constexpr unsigned kSysConsole = 0x8004;
inline constexpr unsigned kSysKeyboard = 0x8006;
inline constexpr unsigned kSysMonitor = 0x8007;
// The system's own system-command codes start at 0xF000, so added items have to stay below that.
inline constexpr unsigned kSysDriveBase = 0x8064;

// Colour menu.
inline constexpr int kColourBackFirst = 150;
// Background and text rows both have 24 ids and lie 25 apart: 150 and 175 are the first rows, 173
// and 198 the last.
inline constexpr int kColourBackLast = 173;
inline constexpr int kColourTextFirst = 175;
inline constexpr int kColourTextLast = 198;
inline constexpr int kColourDefault = 200;

inline constexpr int kTimerTitle = 1;

// Commands of the extended-options menu.
inline constexpr int kExtEncodingGbk = 7001;
inline constexpr int kExtEncodingUtf8 = 7002;
inline constexpr int kExtAnsiShow = 7011;
inline constexpr int kExtAnsiRemove = 7012;
inline constexpr int kExtAnsiApply = 7013;
inline constexpr int kExtTimestamps = 7020;
inline constexpr int kExtHexStream = 7021;
inline constexpr int kExtHexLines = 7022;
inline constexpr int kExtLineLf = 7031;
inline constexpr int kExtLineCr = 7032;
inline constexpr int kExtLineCrLf = 7033;
inline constexpr int kExtSaveUtf8 = 7040;
inline constexpr int kExtReconnect = 7041;
inline constexpr int kExtLogRaw = 7051;
inline constexpr int kExtLogText = 7052;
inline constexpr int kExtLogStop = 7053;
inline constexpr int kExtLogFile = 7054; // the running log's file, shown disabled
inline constexpr int kExtDtr = 7061;
inline constexpr int kExtRts = 7062;
// The network-port list's dialog (扩展功能 → 网络串口…).
inline constexpr int kExtRemotePorts = 7300;
inline constexpr int kExtPlot = 7400;
inline constexpr int kExtPlotWindow = 7401; // window, right of, below the receive box in order
inline constexpr int kExtPlotRight = 7402;
inline constexpr int kExtPlotBelow = 7403;
// Send extras (扩展功能): the per-character delay.
inline constexpr int kExtCharDelay = 7180;
inline constexpr int kExtCounters = 7181;
inline constexpr int kExtControlPictures = 7182;
inline constexpr int kCmdResetCounters = 7183;
inline constexpr int kExtStampClock = 7184; // clock, ISO 8601, delta in order
inline constexpr int kExtStampIso = 7185;
inline constexpr int kExtStampDelta = 7186;
inline constexpr int kExtLocalEcho = 7187;
inline constexpr int kExtSendHistory = 7188;
// The send history's submenu: its clear, then one command per kept text, newest first.
inline constexpr int kHistoryClear = 7500;
inline constexpr int kHistoryFirst = 7501;
inline constexpr int kHistoryLast = 7550;
inline constexpr int kExtFirst = 7001;
// The bounds equal the lowest and highest command above and must move when a command is added
// outside them. The range has gaps, such as 7003 to 7010.
inline constexpr int kExtLast = 7062;

// The receive view's CR mapping, one command per choice in order.
inline constexpr int kExtCrSpace = 7101;
inline constexpr int kExtCrBreak = 7102;
inline constexpr int kExtCrLfOne = 7103;
inline constexpr int kExtWatchWords = 7200;
// The interface language: follow the desktop, Chinese, English.
inline constexpr int kExtLanguageSystem = 7590;
inline constexpr int kExtLanguageChinese = 7591;
inline constexpr int kExtLanguageEnglish = 7592;

// Line commands and file transfers (extended menu).
inline constexpr int kCmdSendBreak = 7150;
inline constexpr int kCmdPulseDtr = 7151;
inline constexpr int kTransferSendX = 7160; // X, Y, Z in order
inline constexpr int kTransferSendZ = 7162;
inline constexpr int kTransferReceiveX = 7163; // X, Y, Z in order
inline constexpr int kTransferReceiveZ = 7165;
inline constexpr int kTransferCancel = 7166;
inline constexpr int kTransferFolder = 7167;
inline constexpr int kTransferFolderShown = 7168; // the chosen folder, shown disabled

// The five rich edit boxes of the template.
constexpr bool IsTextBoxId(int id) {
    // The status and delay boxes pass here but not in IsEditBoxId.
    return id == IDC_STATUS || id == IDC_RECV || id == IDC_TEXT_INPUT || id == IDC_DELAY ||
           id == IDC_HEX_INPUT;
}

// The three boxes that take colours, snippets and tables.
constexpr bool IsEditBoxId(int id) {
    return id == IDC_RECV || id == IDC_TEXT_INPUT || id == IDC_HEX_INPUT;
}

} // namespace ids
