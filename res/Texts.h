/*
 * Defines the Chinese wording of the interface as named UTF-16 arrays, plus two tables of string
 * pointers, and computes nothing. Being inline, each array is one object with one address in the
 * whole program, so a text can be recognised by where it is stored and not just by what it says.
 * Many texts are patterns whose %1, %2 markers are filled when they are shown, and a newline at
 * the end belongs to the text. TextObjects.h comes last, after the namespace is closed, so what it
 * declares can refer to the arrays above it.
 */
#pragma once

// Every user-visible text of the program, in UTF-8. Sources elsewhere stay ASCII.
// Grouped by subsystem; keep each group's texts in its section. These are the Chinese source
// texts; the code uses texts::kName, which the build makes from each of them (tools/texts.py)
// and which gives the text in the interface language. A text's English is in
// res/translations/nivra_en.ts (tools/texts.py set kName "English").

namespace texts::source {

// ---- application shell ----
inline constexpr char16_t kTemplateCaption[] = u"远帆的声音";
inline constexpr char16_t kVersionText[] = u"(Ver:0.227)";
// dialog template captions
inline constexpr char16_t kCaptionSendHex[] = u"HEX发送";
// The wording matches kSendTextCaption in the sending section, as kCaptionSendHex matches
// kSendHexCaption. They are separate arrays with separate translations, so a new wording has to be
// entered for both or the two will differ.
inline constexpr char16_t kCaptionSendText[] = u"文本发送";
inline constexpr char16_t kCaptionClear[] = u"清";
// The same character as kOpenButtonOpen in the serial section, whose counterpart is
// kOpenButtonClose. Only the open wording has a template caption, so a change here should be made
// there too.
inline constexpr char16_t kCaptionOpen[] = u"开";
inline constexpr char16_t kCaptionTopMost[] = u"最前端";
// The same character as kViewModeText. The other state of the switch, kViewModeNumber, has no
// template caption.
inline constexpr char16_t kCaptionViewMode[] = u"文";
// prompt buttons and default dialog titles
inline constexpr char16_t kButtonYes[] = u"是(&Y)";
// In Qt the ampersand makes the next letter the Alt shortcut and is not drawn. Chinese has no
// letter to underline, so the letter is added in brackets. A translation can mark a letter inside
// its own word, but the two buttons of a prompt need different letters.
inline constexpr char16_t kButtonNo[] = u"否(&N)";
inline constexpr char16_t kButtonOk[] = u"确定";
inline constexpr char16_t kButtonCancel[] = u"取消";
inline constexpr char16_t kOpenFileTitle[] = u"打开";
inline constexpr char16_t kSaveFileTitle[] = u"另存为";
inline constexpr char16_t kColourDialogTitle[] = u"颜色";
// context menu (edit menu, its extras and submenus)
inline constexpr char16_t kMenuClear[] = u"清空";
inline constexpr char16_t kMenuCut[] = u"剪切";
inline constexpr char16_t kMenuCopy[] = u"复制";
inline constexpr char16_t kMenuPaste[] = u"粘贴";
inline constexpr char16_t kMenuSelectAll[] = u"全选";
inline constexpr char16_t kMenuExtras[] = u"附加";
// The dots follow the convention for a command that asks for something, here a file, before it
// acts. kCopyTooLarge quotes this caption, dots included, to tell the user where to go instead, so
// renaming the item means changing that message as well.
inline constexpr char16_t kMenuSaveText[] = u"保存文本...";
inline constexpr char16_t kMenuLoadText[] = u"载入文本...";
inline constexpr char16_t kMenuSendFile[] = u"发送文件";
inline constexpr char16_t kMenuLoadFile[] = u"载入文件";
inline constexpr char16_t kMenuTools[] = u"常用工具";
inline constexpr char16_t kMenuPaths[] = u"常用路径";
inline constexpr char16_t kMenuDesktop[] = u"桌面";
inline constexpr char16_t kMenuComputer[] = u"我的电脑";
inline constexpr char16_t kMenuFormatClipboard[] = u"※格式化剪切板";
inline constexpr char16_t kMenuAsciiTable[] = u"※ASCII码表";
inline constexpr char16_t kMenuGbkTable[] = u"※GBK汉字码表";
inline constexpr char16_t kMenuRecvMode[] = u"接收框模式设定";
// The key combination is plain text inside the caption and binds nothing. kHelpText lists the same
// keys, so a changed binding has to be entered in both places.
inline constexpr char16_t kOptDisableTerminalAll[] = u"[X]禁用所有(Ctrl+Shift+Q)";
// kHelpText gives a second key for this option, Alt with the backquote, which the caption does not
// mention.
inline constexpr char16_t kOptCursorAuto2LastLine[] = u"[~]输入光标自动到最后行(Ctrl+Shift+W)";
inline constexpr char16_t kMenuColours[] = u"色彩";
inline constexpr char16_t kMenuTextColour[] = u"[文本色]";
inline constexpr char16_t kMenuBackColour[] = u"(背景色)";
inline constexpr char16_t kMenuDefaultColours[] = u"默认";
// kHelpText quotes this menu name when it explains where to keep frequently used data, so the two
// must be renamed together.
inline constexpr char16_t kMenuArchive[] = u"记忆";
inline constexpr char16_t kMenuArchiveImport[] = u"导入存档...";
inline constexpr char16_t kMenuArchiveExport[] = u"导出存档...";
inline constexpr char16_t kMenuArchiveClear[] = u"清空存档";
inline constexpr char16_t kSlotTitleOpen[] = u"【";
// The space after the bracket is part of the text: it separates the slot's title from whatever
// follows it in the menu item. kSysMenuDriveLabelClose has the same bracket without the space.
inline constexpr char16_t kSlotTitleClose[] = u"】 ";
// kNoPortChosen and kOpenFailedNoPort spell out the path from this submenu to kMenuPorts in words.
// If either caption changes, both messages would send the user to a menu that is not there.
inline constexpr char16_t kMenuPortSettings[] = u"串口设定";
inline constexpr char16_t kMenuPorts[] = u"通讯口";
inline constexpr char16_t kMenuBaudRate[] = u"波特率";
inline constexpr char16_t kMenuDataBits[] = u"数据位";
inline constexpr char16_t kMenuStopBits[] = u"停止位";
inline constexpr char16_t kMenuParity[] = u"奇偶位";
// drive lines of "常用路径" and of the system menu
inline constexpr char16_t kDriveMenuFree[] = u"※可用:";
// There is no marker here, so the figure is appended after the colon. The four leading spaces set
// this part off from what stands before it on the same line.
inline constexpr char16_t kDriveMenuUsed[] = u"    ※已用:";
// Only the opening bracket is in the text. What is appended has to name the drive and bring the
// closing bracket.
inline constexpr char16_t kDriveMenuEject[] = u"※[移除";
inline constexpr char16_t kSysMenuDriveLabelOpen[] = u"【";
inline constexpr char16_t kSysMenuDriveLabelClose[] = u"】";
inline constexpr char16_t kSysMenuDriveFree[] = u"◆可用空间: ";
// the window's own commands at the top of the system menu
inline constexpr char16_t kSysMenuRestore[] = u"还原(&R)";
// The mnemonics of these four window commands are R, N, X and C. They have to stay different from
// one another in each language, because a letter used twice in one menu no longer runs a command
// at a single press.
inline constexpr char16_t kSysMenuMinimize[] = u"最小化(&N)";
inline constexpr char16_t kSysMenuMaximize[] = u"最大化(&X)";
// Qt menus draw what follows the tab in the shortcut column. It is display only and does not bind
// the key, and a translation has to keep the tab for the column to line up.
inline constexpr char16_t kSysMenuClose[] = u"关闭(&C)\tAlt+F4";
// F9
inline constexpr char16_t kUninstallCaption[] = u"你打算卸载软件?";
// Prompts name their buttons in square brackets, so the words inside have to match kButtonYes and
// kButtonNo without the mnemonic. The text also makes a promise the code behind "yes" must keep:
// until this run of the program ends, no further change is saved.
inline constexpr char16_t kUninstallQuestion[] =
    u"按[是] 卸载软件  在本次软件退出前,任何改变将不再保存到注册表\n\n按[否] 放弃卸载";
// ---- end application shell ----

// ---- serial ----
// Descriptions in the port list, shown as "<description> (<name>)".
inline constexpr char16_t kPortDescUsbSerial[] = u"USB-SERIAL";
inline constexpr char16_t kPortDescUsbAcm[] = u"USB 串行设备";
inline constexpr char16_t kPortDescCommPort[] = u"通信端口";
inline constexpr char16_t kPortDescBluetooth[] = u"蓝牙串口";
inline constexpr char16_t kPortDescVirtual[] = u"虚拟串口";
inline constexpr char16_t kPortDescRemote[] = u"网络串口";
// Line-setting labels of the parity and flow-control tables.
inline constexpr char16_t kParityNone[] = u"None";
// The parity labels stay English words in the Chinese interface. In lower case they are also the
// values kExtHelpText gives for the --parity option, in the same order, but a label is only shown:
// changing one does not change what the command line accepts.
inline constexpr char16_t kParityOdd[] = u"Odd";
inline constexpr char16_t kParityEven[] = u"Even";
inline constexpr char16_t kParityMark[] = u"Mark";
inline constexpr char16_t kParitySpace[] = u"Space";
inline constexpr char16_t kFlowNone[] = u"NA";
inline constexpr char16_t kFlowCts[] = u"CTS";
// The label stands beside kUnsupportedDsrFlow, the message that calls this kind of flow control
// unsupported. Having a name here does not mean that a port can be opened with it.
inline constexpr char16_t kFlowDsr[] = u"DSR";
// Short for software flow control, which kExtHelpText calls xonxoff on the command line.
inline constexpr char16_t kFlowSoftware[] = u"SW";
// Status line: open mark, position, count, port text; rate (in brackets when custom), data
// bits, stop bits label, parity label.
inline constexpr char16_t kStatusFormat[] =
    u"%1[%2/%3]%4 \n◇波特率:%5%6%7 ◇数据位: %8 ◇停止位: %9 ◇校验: %10";
// Filled for open and outlined for closed. Both are a single character, so the position and the
// port text after the mark stay at the same place in the line when the state changes.
inline constexpr char16_t kPortOpenMark[] = u"★";
inline constexpr char16_t kPortClosedMark[] = u"☆";
// Without a final newline, unlike kPortRemoved, so it does not end a line by itself when put among
// other text.
inline constexpr char16_t kPortVanished[] = u"端口%1已神秘消失!";
inline constexpr char16_t kPortListHeader[] = u"...............串口列表..............\n";
inline constexpr char16_t kPortListNone[] = u"未发现串口!\n";
// With 1 and "USB-SERIAL (ttyUSB0)" this gives "1.USB-SERIAL (ttyUSB0) " and a line end. The dot
// also keeps the marker apart from the next one: QString::arg reads up to two digits after the
// percent sign, so a digit directly after %1 would turn it into another marker.
inline constexpr char16_t kPortListEntry[] = u"%1.%2 \n";
// Closes the list that kPortListHeader opens and points to F1. If the help moves to another key,
// this line has to follow.
inline constexpr char16_t kPortListFooter[] = u"...........按F1查看更多帮助...........\n";
// The >>> and <<< frame is used by many lines that the program itself writes into the receive box.
// It lets the user tell them from received data, which is shown in the same place.
inline constexpr char16_t kPortArrived[] = u">>>发现[%1]<<<\n";
inline constexpr char16_t kPortRemoved[] = u">>>[%1]消失<<<\n";
// Printed into the receive box when an open fails, saying why.
inline constexpr char16_t kOpenFailedDenied[] =
    u"打开串口失败: 权限不足 — 把用户加入 dialout 组后重新登录\n";
// Each failure is a whole sentence with its own copy of the opening words, not a prefix joined to
// a reason. That costs repetition but leaves a translation free to order the sentence as its
// language needs.
inline constexpr char16_t kOpenFailedBusy[] = u"打开串口失败: 被其他程序占用\n";
// Needs both a program name and a process number. kOpenFailedBusy says the same for the case where
// they are not to be had.
inline constexpr char16_t kOpenFailedBusyBy[] = u"打开串口失败: 被其他程序占用 (%1, PID %2)\n";
inline constexpr char16_t kOpenFailedMissing[] = u"打开串口失败: 设备不存在\n";
inline constexpr char16_t kOpenFailedRefused[] = u"打开串口失败: 设备不接受这些设置\n";
inline constexpr char16_t kOpenFailedOther[] = u"打开串口失败: 设备出错\n";
// This form has no final newline while kOpenFailedNoPort has one and begins as the other open
// failures do. Both quote the captions of kMenuPortSettings and kMenuPorts.
inline constexpr char16_t kNoPortChosen[] =
    u"尚未选择串口, 请按Alt+C或在右键菜单“串口设定→通讯口”中选择";
inline constexpr char16_t kOpenFailedNoPort[] =
    u"打开串口失败: 尚未选择串口 (按Alt+C或在右键菜单“串口设定→通讯口”中选择)\n";
inline constexpr char16_t kOpenFailedNotPresent[] = u"打开串口失败: 端口%1不存在\n";
// %1 is the number of data bits. UARTs of the common 16550 kind send 1.5 stop bits only with 5
// data bits, so a setting of 8 gives a message that 8 data bits cannot go with 1.5 stop bits.
inline constexpr char16_t kUnsupportedStopBits[] =
    u"不支持的设置: %1 位数据位不能用 1.5 位停止位\n";
inline constexpr char16_t kUnsupportedDataBits[] = u"不支持的设置: 串口没有 %1 位数据位\n";
inline constexpr char16_t kUnsupportedDsrFlow[] = u"不支持的设置: DSR 流控\n";
// Besides the reason, this gives the way out: select a number, hold Ctrl and pick [0] among the
// baud rates. The brackets mark the custom rate, as they do on the status line, and the 0 is its
// present value, so the message holds only for a custom rate of zero.
inline constexpr char16_t kUnsupportedRateZero[] =
    u"不支持的设置: 自定义波特率为 0 — 选中一个数字, 按住 Ctrl 在右键菜单的波特率中选 [0]\n";
inline constexpr char16_t kOpenButtonOpen[] = u"开";
inline constexpr char16_t kOpenButtonClose[] = u"关";
// %1 is the new rate, followed by the unit in the text. The number must be filled in without a
// unit of its own: 250000 gives "250000 bps".
inline constexpr char16_t kCustomBaudPrompt[] =
    u"按[是]更新 波特率为: %1 bps\n按[否]放弃\n\n[注]:使用非常规波特率,结果不可预测\n请谨慎使用!\n";
inline constexpr char16_t kCustomBaudCaption[] = u"☆更新[自定义]波特率?";
// ---- end serial ----

// ---- receive and display ----
inline constexpr char16_t kViewModeText[] = u"文";
inline constexpr char16_t kViewModeNumber[] = u"数";
// Same build as the other questions: what yes does, then what no does, each on its own line, with
// the title kept in a separate text.
inline constexpr char16_t kRestoreColoursPrompt[] = u"按[是] 恢复默认色彩\n按[否] 放弃恢复";
inline constexpr char16_t kRestoreColoursCaption[] = u"恢复色彩?";
// ---- end receive and display ----

// ---- colour names ----
// The colours of the colour menus.
inline constexpr char16_t kColourCustom[] = u"自定义";
// Only names are kept here, not the colour values. Rewording one changes the menus and leaves what
// is drawn as it was.
inline constexpr char16_t kColourBlack[] = u"黑色";
inline constexpr char16_t kColourWhite[] = u"白色";
inline constexpr char16_t kColourBrown[] = u"棕色";
inline constexpr char16_t kColourOrange[] = u"橙色";
inline constexpr char16_t kColourPink[] = u"粉色";
// From here to the end of the group the names come in threes, dark, plain and light, for purple,
// red, green, blue, grey and yellow. A new shade is easiest to find if it keeps to this pattern.
inline constexpr char16_t kColourDarkPurple[] = u"深紫";
inline constexpr char16_t kColourPurple[] = u"紫色";
inline constexpr char16_t kColourLightPurple[] = u"浅紫";
inline constexpr char16_t kColourDarkRed[] = u"深红";
// The plain red, green and blue are named as "pure" colours, while the plain purple, grey and
// yellow are not. A translation need not follow this difference.
inline constexpr char16_t kColourRed[] = u"纯红";
inline constexpr char16_t kColourLightRed[] = u"浅红";
inline constexpr char16_t kColourDarkGreen[] = u"深绿";
inline constexpr char16_t kColourGreen[] = u"纯绿";
inline constexpr char16_t kColourLightGreen[] = u"浅绿";
inline constexpr char16_t kColourDarkBlue[] = u"深蓝";
inline constexpr char16_t kColourBlue[] = u"纯蓝";
inline constexpr char16_t kColourLightBlue[] = u"浅蓝";
inline constexpr char16_t kColourDarkGrey[] = u"深灰";
inline constexpr char16_t kColourGrey[] = u"灰色";
inline constexpr char16_t kColourLightGrey[] = u"浅灰";
inline constexpr char16_t kColourDarkYellow[] = u"深黄";
inline constexpr char16_t kColourYellow[] = u"黄色";
inline constexpr char16_t kColourLightYellow[] = u"浅黄";
// ---- end colour names ----

// ---- sending ----
inline constexpr char16_t kSendTextCaption[] = u"文本发送";
inline constexpr char16_t kSendHexCaption[] = u"HEX发送";
// Replaces neither of the two send captions in this file: it is a third text, so a button that
// shows it has to put back kSendTextCaption or kSendHexCaption afterwards.
inline constexpr char16_t kCancelSendCaption[] = u"取消发送";
inline constexpr char16_t kSendSelectionItem[] = u"发送选定";
// The doubled backslash in the source gives the two visible characters \r. A single backslash
// would put a real carriage return into the menu caption. The same holds for the other line-ending
// captions, here and among the extended options.
inline constexpr char16_t kOptAtCmdAddCr[] = u"AT指令未尾发送CR(\\r,0x0d)";
inline constexpr char16_t kOptDirectSendKeyShow[] = u"()输入回显(Shift+Tab)";
// Tab switches this option and Shift+Tab the one above, according to the captions and to
// kHelpText. The keys are repeated there as plain text, so all these places change together.
inline constexpr char16_t kOptDirectSendKeyEnable[] = u"[K]按键输入立即发送[Tab]";
inline constexpr char16_t kOptSendReturnKeyCr[] = u"回车键发送CR(\\r,0x0d)";
inline constexpr char16_t kOptSendReturnKeyLf[] = u"回车键发送LF(\\n,0x0a)";
// kHelpText adds what the caption leaves out: a port opened in this way is closed again once the
// sending is finished.
inline constexpr char16_t kOptAutoOpenPort1stSend[] = u"首次发送自动打开串口";
// Each of the four captions ends with the name of a colour: white, red, blue and green. The word
// has to agree with the colour the program really shows for that mode, as nothing in this file
// ties the two together.
inline constexpr char16_t kDelayOffCaption[] = u"禁用定时(白)";
inline constexpr char16_t kDelayLoopAllCaption[] = u"循环全部(红)";
inline constexpr char16_t kDelayLoopLinesCaption[] = u"循环行间(蓝)";
inline constexpr char16_t kDelayOnceLinesCaption[] = u"单次行间(绿)";
// Short forms for the three timed modes. The mode with the timer off has a caption but no label,
// so code that looks up a label has to treat that mode apart.
inline constexpr char16_t kDelayLoopAllLabel[] = u"[全部]";
inline constexpr char16_t kDelayLoopLinesLabel[] = u"[行间]";
inline constexpr char16_t kDelayOnceLinesLabel[] = u"[单次]";
// ---- end sending ----

// ---- persistence ----
inline constexpr char16_t kArchiveTitlePrefix[] = u"远帆记忆";
// Files for sending (the loaded-file report and the file send's lines).
inline constexpr char16_t kFileLoadedPrefix[] = u"已加载:";
// These parts have no markers: the value is appended directly after the colon. Where spaces or
// line ends are wanted between the parts, the code that joins them has to add them.
inline constexpr char16_t kFileEncodingPrefix[] = u"编码:";
inline constexpr char16_t kFileSizePrefix[] = u"拢共:";
// This and the next three are the states of one file send: running, finished, cancelled and
// failed. Each run should end with exactly one of the last three.
inline constexpr char16_t kFileSendingPrefix[] = u"正在发送:";
inline constexpr char16_t kFileSendDonePrefix[] = u"发送完成:";
inline constexpr char16_t kFileSendCancelledPrefix[] = u"发送取消:";
inline constexpr char16_t kFileSendFailedPrefix[] = u"发送失败:";
// The pattern in brackets is read by the Qt file dialog to choose which files it lists; only the
// words before it are free. A translation that drops or alters "(*.txt)" changes what the user can
// see in the dialog.
inline constexpr char16_t kAnsiTextFileFilter[] = u"ANSI文本文件 (*.txt)";
// Archive prompts and file dialog.
inline constexpr char16_t kArchiveTitleQuestion[] = u"按[是]更新 存档标题\n按[否]放弃";
inline constexpr char16_t kArchiveTitleCaption[] = u"改变存档标题?";
// The middle line tells the user that whatever was stored successfully appears as a highlighted
// selection. The code that stores has to leave just that part selected, or the user is misled
// about what was kept.
inline constexpr char16_t kArchiveContentQuestion[] =
    u"按[是]更新 存档内容\n成功存入的内容以高亮选中表示\n按[否]放弃";
inline constexpr char16_t kArchiveContentCaption[] = u"改变存档内容?";
inline constexpr char16_t kArchiveClearQuestion[] = u"按[是]清空存档\n按[否]放弃";
inline constexpr char16_t kArchiveClearCaption[] = u"清除存档?";
// Archives have their own extension, and export and import rely on the same pattern. Changing it
// would hide the archives users already have behind the filter for all files.
inline constexpr char16_t kArchiveFileFilter[] = u"存档文件 (*.mosk)";
inline constexpr char16_t kAllFilesFilter[] = u"所有文件 (*.*)";
// Text save and load.
inline constexpr char16_t kSaveTextDialogTitle[] = u"保存文本( Unicode-LE编码 )";
inline constexpr char16_t kOpenTextDialogTitle[] = u"打开文本 ( 仅支持 UNICODE-LE或者ANSI编码 )";
inline constexpr char16_t kTextFileFilter[] = u"文本文件 (*.txt)";
inline constexpr char16_t kSaveTextDefaultName[] = u"NivraText";
inline constexpr char16_t kWriteErrorText[] = u"写入出错";
inline constexpr char16_t kWriteErrorCaption[] = u"出错";
inline constexpr char16_t kOpenErrorText[] = u"打开出错";
inline constexpr char16_t kOpenErrorCaption[] = u"→→提示←←";
// Notes on stderr from the settings store (%1 the file, %2 the copy).
inline constexpr char16_t kSettingsNotSettings[] =
    u"设置文件 %1 里没有一行能读作设置,不改动它;设置的更改不会保存\n";
// Two of these notes, kSettingsNotSettings and this one, say that the file is left alone and that
// changes to the settings will not be saved. The two notes about size and about a failed copy
// speak of the present change only, so a later one may still be saved.
inline constexpr char16_t kSettingsLinkNotOwned[] =
    u"设置文件 %1 链接到的文件不属于当前用户,不改动它;设置的更改不会保存\n";
// The limit is written out in the words, not passed in as a marker. If the limit in the settings
// store changes, this number and its translation have to be changed by hand.
inline constexpr char16_t kSettingsTooLarge[] =
    u"设置文件 %1 写入后将超过 32 MiB,不写入;这次的更改没有保存\n";
// Tells of an order that protects the user's file: when it has lines that cannot be read, the
// original is first stored as %2, and only then is %1 rewritten. Without the copy, the unreadable
// lines would be lost.
inline constexpr char16_t kSettingsBadCopyKept[] =
    u"设置文件 %1 里有读不出的行,改写前已把原文件存为 %2\n";
// The other outcome of the same step. If the copy cannot be made, the file is not rewritten and
// the change is given up instead, so %1 keeps its unreadable lines.
inline constexpr char16_t kSettingsBadCopyFailed[] =
    u"设置文件 %1 里有读不出的行,无法先存下副本 %2,不改写它;这次的更改没有保存\n";
// ---- end persistence ----

// ---- utilities ----
// Drive list.
inline constexpr char16_t kNoVolumeLabel[] = u"无卷标";
inline constexpr char16_t kNoFileSystem[] = u"N/A";
// Each kind of drive has its own pair of marks around the name, for example # for a floppy, a
// filled square for a removable disk and an outlined one for a fixed disk. They tell the kinds
// apart in a plain-text list that has no icons.
inline constexpr char16_t kDriveTypeUnknown[] = u"§未知分区§";
inline constexpr char16_t kDriveTypeNoRoot[] = u"*未知路径*";
inline constexpr char16_t kDriveTypeFloppy[] = u"#软盘#";
inline constexpr char16_t kDriveTypeRemovable[] = u"■移动硬盘■";
inline constexpr char16_t kDriveTypeFixed[] = u"□本地硬盘□";
inline constexpr char16_t kDriveTypeRemote[] = u"△网盘△";
inline constexpr char16_t kDriveTypeCdRom[] = u"◇光驱◇";
inline constexpr char16_t kDriveTypeRamDisk[] = u"&内存盘&";
// Drive report (F7); %1.. are filled in order.
inline constexpr char16_t kDiskListHeading[] = u"...................硬盘列表................\n";
inline constexpr char16_t kDiskDriveClass[] = u"磁盘驱动器";
inline constexpr char16_t kPartitionListHeading[] =
    u"...................分区列表................\n";
// Three lines for each partition and five markers. The gap before %3 is the wide ideographic
// space, not an ordinary one, so a search for a normal space does not find it. The two figures
// follow their words directly and need their own unit.
inline constexpr char16_t kPartitionEntry[] = u"※(%1)[%2]　%3\n可用空间%4\n已使用%5\n";
inline constexpr char16_t kDriveReportEnd[] = u"...........................................\n";
// Volume arrival and removal, eject.
inline constexpr char16_t kVolumeArrived[] =
    u">>>◆发现新硬盘 (%1)[%2]<<<\n※可用空间: %3\n※已使用: %4\n";
// Two markers, against four for kVolumeArrived: when a volume has gone, its free and used space
// can no longer be asked for.
inline constexpr char16_t kVolumeRemoved[] = u">>>已移除 (%1)[%2]<<< \n";
// The first of two lines about an ejection. It is written when the attempt begins, and
// kEjectFailed answers it if the attempt does not succeed; both name the drive by the same two
// markers in the same order.
inline constexpr char16_t kEjectStarted[] = u"...正在移除(%1)[%2]...\n";
// The quotation marks are escaped only because the text is a C++ string; the user sees plain ones.
inline constexpr char16_t kEjectFailed[] =
    u"...(%1)[%2]移除失败!...\n...你确定它可以\"移动\"?...\n";
// Tools launcher: the tools submenu and the system-menu items.
inline constexpr char16_t kToolDeviceManager[] = u"设备管理器";
inline constexpr char16_t kToolCalculator[] = u"计算器";
inline constexpr char16_t kToolEditor[] = u"记事本";
inline constexpr char16_t kToolPaint[] = u"画图";
inline constexpr char16_t kToolTaskManager[] = u"进程管理器";
inline constexpr char16_t kToolComputerManagement[] = u"计算机管理";
inline constexpr char16_t kToolNetwork[] = u"网络连接";
inline constexpr char16_t kToolControlPanel[] = u"控制面板";
inline constexpr char16_t kToolFolderOptions[] = u"文件夹选项";
inline constexpr char16_t kToolSystemProperties[] = u"系统属性";
// The captions down to kSysMenuMonitor each name two things with a slash between them, so a single
// item stands for two actions. Which one a click runs is not said in the caption.
inline constexpr char16_t kSysMenuCalculator[] = u"计算器/记事本";
inline constexpr char16_t kSysMenuConsole[] = u"命令行/画图";
inline constexpr char16_t kSysMenuDesktop[] = u"显示桌面/文件夹";
inline constexpr char16_t kSysMenuComputer[] = u"我的电脑/设备管理器";
inline constexpr char16_t kSysMenuKeyboard[] = u"屏幕键盘/系统信息";
inline constexpr char16_t kSysMenuMonitor[] = u"关闭显示器/蓝牙传送";
// kHelpText quotes this caption when it tells the user where to report problems, so a rename has
// to be made in both.
inline constexpr char16_t kSysMenuHomepage[] = u"访问主页";
// The information console.
inline constexpr char16_t kConsoleTitle[] = u"命令行";
// These labels end in a colon and a space and have no marker; the value is appended.
inline constexpr char16_t kConsoleComputerName[] = u"★计算机名: ";
inline constexpr char16_t kConsoleUserName[] = u"★用户名: ";
inline constexpr char16_t kConsoleAddresses[] = u"★本地IP地址: ";
// ASCII table.
inline constexpr char16_t kAsciiTableHeader[] =
    u"ASCII TABLE\n"
    u"The American Standard Code for Information Interchange\n"
    u".................................\n"
    u"DEC\tBinary\t\tHEX\tDetail\n"
    u"=================================\n";
// Repeats the last rule of kAsciiTableHeader, so that the rows stand between two equal lines. If
// the table gets wider, change both.
inline constexpr char16_t kAsciiTableFooter[] = u"=================================\n";
// Code 127 has its own text because kAsciiControlNames is indexed by the code and stops at 32.
// Putting it into that table would need 128 entries, nearly all of them for printable characters
// that need no explanation.
inline constexpr char16_t kAsciiDelete[] = u"DEL,delete";
// Details of codes 0 to 32; a backslash and a letter are two plain characters.
inline constexpr const char16_t* kAsciiControlNames[33] = {u"NUL,\\0,null character",
                                                           u"SOH,start of header",
                                                           u"STX,start of text",
                                                           u"ETX end of text",
                                                           u"EOT,end of trans.",
                                                           u"ENQ,enquiry",
                                                           u"ACK,acknowledgment",
                                                           u"BEL,\\a,bell",
                                                           u"BS,\\b,backspace",
                                                           u"TAB,\\t,horizontal tab",
                                                           u"LF,\\n,new line,line feed",
                                                           u"VT,\\v,vertical tab",
                                                           u"FF,\\f,new page,form feed",
                                                           u"CR,\\r,carriage return",
                                                           u"SO,shift out",
                                                           u"SI,shift in",
                                                           u"DLE,data link escape",
                                                           u"DC1,device control 1",
                                                           u"DC2,device control 2",
                                                           u"DC3,device control 3",
                                                           u"DC4,device control 4",
                                                           u"NAK,negative acknowledgment",
                                                           u"SYN,synchronous idle",
                                                           u"ETB,end of trans. block",
                                                           u"CAN,cancel",
                                                           u"EM,end of medium",
                                                           u"SUB,substitute",
                                                           u"ESC,escape",
                                                           u"FS,file separator",
                                                           u"GS,group separator",
                                                           u"RS,record separator",
                                                           u"US,unit separator",
                                                           u"Space"};
// GBK table.
inline constexpr char16_t kGbkTableHeader[] =
    u"GBK 汉字内码扩展规范编码表 Chinese Internal Code Specification\n\n";
// The words in brackets are literal and explain the order of the bytes. %2%3 and %4%5 have nothing
// between them, so the two bytes of each end of the range run together into one code: A1, A1, A9
// and FE give "A1A1~A9FE". Each byte therefore has to come as two digits.
inline constexpr char16_t kGbkLevelLine[] = u"GBK Level %1:(first byte,second byte)%2%3~%4%5 %6\n";
// GBK never uses 7F as a second byte: these run from 40 to 7E and from 80 to FE. A range such as
// 40 to FE therefore has one gap for each first byte, which is what this remark says.
inline constexpr char16_t kGbkExcept7F[] = u"EXCEPT **7F";
// Test texts: 75 paragraphs for F2, the one-liners and the English text for F3.
inline constexpr const char16_t* kChineseTestParagraphs[75] = {
    u"老周是厂里资格最老的调试工程师,每天上班第一件事就是把串口线插好。\n"
    u"徒弟问他为什么总把波特率设成9600,他慢悠悠地说:\"慢一点,才听得清楚。\"\n"
    u"后来徒弟发现,老周的耳朵其实一点也不好。\n",
    u"清晨的江面起了雾,渡船的汽笛隔着水传过来,闷闷的。\n"
    u"岸边卖豆浆的阿姨把炉子点着,白气一团一团往上冒,和雾混在一起,分不清哪是哪。\n"
    u"太阳出来以后,雾慢慢散了,江对岸的楼房一栋一栋显出来,像是刚刚才被人放在那里。\n"
    u"渡船又鸣了一声笛,这一次声音很清楚,连船上的人说话都听得见。\n",
    u"小明把成绩单藏在书包最底层。\n"
    u"爸爸问:\"这次考得怎么样?\"\n"
    u"小明说:\"老师夸我的答案很有想象力。\"\n"
    u"爸爸点点头:\"那分数呢?\"\n"
    u"小明叹了口气:\"老师说,想象力不计分。\"\n"
    u"爸爸想了想,拿出一张白纸:\"那我们来练习一下,怎么把想象力变成分数。\"\n"
    u"那天晚上,父子俩做题做到十一点,\n"
    u"第二天,小明在作业本的最后一页画了一个大大的笑脸,旁边写着:\"想象力加练习,等于一百分。\"\n",
    u"实验室的示波器坏了三天,大家只好用一个发光二极管看信号。\n"
    u"灯一闪是1,不闪是0,闪得太快就是\"看不清\"。\n"
    u"那三天,项目进度居然比平时还快,因为谁也不敢随便改代码了。\n"
    u"第四天,新的示波器到了,大家围着它看了半天,\n"
    u"有人小声说:\"其实那个二极管也挺好用的。\"\n"
    u"后来那只二极管被焊在一块小板上,摆在示波器旁边,算是退休了,但随时待命。\n",
    u"秋天的银杏叶落在自行车棚顶上,积了厚厚一层。\n"
    u"下班的时候风一吹,黄叶像雨一样落下来,落在车筐里,落在肩膀上,也落在刚焊好的电路板上。\n"
    u"第二天一早,工程师们一边抱怨一边扫去板子上的叶子,\n"
    u"却没有一个人提议把车棚的顶换掉。\n"
    u"大家都说,看见银杏叶落下来,才知道一年又快过完了。\n",
    u"有人问一位老木匠:\"做了一辈子桌子,不厌烦吗?\"\n"
    u"木匠说:\"每块木头的纹路都不一样,我每天都在认识新朋友。\"\n"
    u"说完,他拿起刨子,在一块松木上推了一下,薄薄的刨花卷起来,落在地上,\n"
    u"满屋子都是松脂的香气。\n"
    u"他捡起一片刨花对着光看了看,像是在读一封信。\n",
    u"张工写了一段代码,运行完全正常。\n"
    u"他决定优化一下,于是加了缓存、加了线程、加了锁。\n"
    u"第二天早上,程序依然完全正常——只是再也没人看得懂它为什么正常了。\n"
    u"后来张工在那段代码上面加了一行注释:\"能跑,别碰。\"\n"
    u"三年以后,接手的新人看着这行注释,犹豫了整整一个下午,最后还是没有碰。\n",
    u"雨后的山路很滑,挑夫们一步一步往上走,扁担在肩上吱呀吱呀地响。\n"
    u"半山腰有个茶棚,老板总是提前把茶晾好,说是\"上山的人等不得热的\"。\n"
    u"茶是粗茶,碗是粗碗,可喝过的人都说,那是山上最好喝的茶。\n"
    u"茶棚的墙上挂着一块木牌,上面写着:\"歇脚不要钱,喝茶随意给。\"\n"
    u"有人放下一块钱,有人放下两个馒头,也有人什么都不放,只说一声\"谢谢\"。\n"
    u"老板说,说\"谢谢\"的人最多,他听着也最高兴。\n",
    u"一只蚂蚁在键盘上爬来爬去。\n"
    u"程序员盯着它看了半天,说:\"别急,等你按到回车,我就把你写进日志里。\"\n"
    u"蚂蚁好像听懂了,在空格键上停了一会儿,然后不紧不慢地爬走了。\n"
    u"那天的日志里,果然多了一行谁也解释不清的空白。\n",
    u"小城的夜市九点才热闹起来。\n"
    u"烤串的炭火噼啪作响,卖气球的人把一大把气球拴在自行车后座上,远远看去像一朵会走路的云。\n"
    u"孩子们追着云跑,大人们追着孩子跑。\n"
    u"卖糖葫芦的老人把草把子扛在肩上,红彤彤的一串一串,在灯光下闪着亮。\n"
    u"十点以后,摊贩们一个个收摊,街上只剩下几盏路灯,和满地的竹签。\n",
    u"师傅教徒弟焊接:\"烙铁要稳,锡要少,时间要短。\"\n"
    u"徒弟问:\"那要是焊错了呢?\"\n"
    u"师傅说:\"那就再学一遍拆焊。\"\n"
    u"徒弟后来成了厂里拆焊最快的人,\n"
    u"每次有人夸他,他都说:\"这是我焊错得最多的结果。\"\n",
    u"1998年冬天,我第一次用串口把两台电脑连起来。\n"
    u"那根线是自己焊的,二脚接三脚,三脚接二脚,五脚接五脚。\n"
    u"当对面屏幕上跳出\"hello\"五个字母的时候,我激动得在宿舍里转了三圈,\n"
    u"把隔壁睡觉的同学都吵醒了。\n"
    u"他们跑过来一看,只说了一句:\"就这?\"\n"
    u"可是对我来说,那五个字母比任何电影都精彩。\n"
    u"多年以后,我在工作中用过各种各样的高速总线,\n"
    u"可是只要一接上那根慢悠悠的串口线,看着一个一个字符从屏幕上跳出来,\n"
    u"我就好像又回到了那个冬天的宿舍,手里拿着电烙铁,心里揣着一团火。\n",
    u"海边的灯塔守了几十年,后来换成了自动的。\n"
    u"老守塔人搬走那天,在墙上留了一行字:\"灯会自己亮,但请偶尔有人来看看它。\"\n"
    u"后来那座灯塔成了一个小小的景点,每到周末,总有几个人爬上去,\n"
    u"在塔顶吹一会儿海风,看一会儿远处的船,然后心满意足地下来。\n"
    u"墙上那行字一直留着,字迹已经淡了,却没有人舍得把它擦掉。\n",
    u"顾客:\"老板,你这西瓜保甜吗?\"\n"
    u"老板:\"保甜,不甜不要钱。\"\n"
    u"顾客切开尝了一口:\"不甜。\"\n"
    u"老板:\"那说明这个西瓜很诚实。\"\n"
    u"顾客哭笑不得,最后还是买了两个,\n"
    u"一个拿回家吃,一个说是要拿回去给家里人讲讲这个故事。\n",
    u"春天来得很突然。\n"
    u"前一天还穿着棉袄,第二天路边的柳树就绿了一层,\n"
    u"像是谁在夜里偷偷给它们刷了一遍漆。\n"
    u"花坛里的迎春花一夜之间全开了,黄灿灿的,\n"
    u"晨练的老人们停下来看了好一会儿,说今年的春天比去年早了整整一个礼拜。\n",
    u"项目经理问进度,工程师说:\"完成了百分之九十。\"\n"
    u"一个月后再问,工程师说:\"完成了百分之九十五。\"\n"
    u"又过了一个月,工程师很坚定地说:\"剩下的百分之五,需要的时间和前面的百分之九十五一样多。\"\n"
    u"项目经理想了想,在计划表上把\"百分之九十五\"那一格涂成了绿色,\n"
    u"又在后面加了一列,标题是:\"真正的完成\"。\n"
    u"那一列,到项目结束也没有涂满。\n",
    u"奶奶的针线筐里什么都有:纽扣、顶针、各种颜色的线团,还有一把用了四十年的剪刀。\n"
    u"她说东西用久了就有了脾气,剪刀只听她一个人的话。\n"
    u"我偷偷试过,果然剪歪了。\n"
    u"后来奶奶把剪刀送给了我,说:\"现在它该听你的话了。\"\n"
    u"我用它剪过作业本、剪过窗花,也剪过第一根自己焊的串口线上多余的线头。\n"
    u"它再也没有剪歪过。\n",
    u"深夜的机房只有风扇的声音。\n"
    u"一排排指示灯有节奏地闪烁,绿色、黄色,偶尔一盏红色,\n"
    u"值班的人就会站起来,端着茶杯走过去,像去看望一位咳嗽的老朋友。\n"
    u"有一回红灯亮了一整夜,他也就守了一整夜,\n"
    u"天亮时换上一块新硬盘,红灯变绿,他才松了口气,把凉透的茶一口喝干。\n",
    u"有人问:\"为什么串口叫'串'口?\"\n"
    u"老师傅说:\"因为数据像糖葫芦一样,一个一个串着走。\"\n"
    u"旁边的小伙子说:\"那并口就是一盘饺子,一起下锅。\"\n"
    u"老师傅想了想,又补了一句:\"所以串口慢,可它从来不会把馅儿弄混。\"\n"
    u"大家都笑了,那天的调试会开得特别轻松。\n",
    u"小镇的邮局只有一个窗口,柜员是个戴眼镜的中年人。\n"
    u"他认识镇上每一户人家,谁家的信该送到后门,谁家的包裹要等中午才有人在,他都记得清清楚楚。\n"
    u"后来镇上装了快递柜,他还是每天在窗口坐着,说是怕有人寄信找不到地方。\n"
    u"最后一天营业的时候,镇上的人排着队来寄信,\n"
    u"有的寄给远方的亲戚,有的寄给自己,\n"
    u"还有一个小孩寄了一封信给他,信封上写着:\"邮局叔叔收\"。\n",
    u"学生:\"老师,我的程序没有错误,就是结果不对。\"\n"
    u"老师:\"那就是有错误。\"\n"
    u"学生:\"可编译器没说啊。\"\n"
    u"老师:\"编译器只管你说的话通不通顺,不管你说的话对不对。\"\n"
    u"学生想了很久,回去把程序的每一步都打印出来,一行一行地对,\n"
    u"终于在第三十七行找到了一个写反的大于号。\n"
    u"他后来说,那是他学会的第一件真正有用的事。\n",
    u"夏天的午后,蝉叫得人心烦。\n"
    u"村口的大槐树下摆着几张竹床,老人们摇着蒲扇下棋,\n"
    u"输了的人要去井边打一桶凉水,把西瓜浸进去。\n"
    u"等到太阳偏西,西瓜凉透了,棋也下完了,谁赢谁输早就没人记得。\n"
    u"那时候没有空调,也没有手机,\n"
    u"可是现在想起来,那样的夏天好像特别长,长得足够把一个孩子慢慢养大。\n",
    u"调试的时候,最怕的不是出错,而是偶尔出错。\n"
    u"一个每次都出现的问题,半天就能找到;\n"
    u"一个一周出现一次的问题,可能要陪你过完整个季度。\n"
    u"这样的问题,往往要靠耐心和运气一起才能抓住:\n"
    u"把日志开到最详细,把测试跑上几天几夜,\n"
    u"然后在某个周五的傍晚,它终于露出了尾巴——通常是一个没有初始化的变量。\n",
    u"一位画家在湖边写生,画了一整天,画布上只有一条线。\n"
    u"路人问他画的是什么,他说:\"是湖面。今天没有风。\"\n"
    u"第二天起风了,他又来了,画布上多了许多条弯弯的线。\n"
    u"路人说:\"今天的湖面真热闹。\"\n"
    u"画家说:\"是啊,它有话要说。\"\n",
    u"地铁上,一个小女孩问妈妈:\"为什么隧道里也有灯?\"\n"
    u"妈妈说:\"为了让司机看清楚路。\"\n"
    u"小女孩想了想:\"那司机一定很怕黑。\"\n"
    u"妈妈笑了:\"那你长大以后,要不要给他们多装几盏灯?\"\n"
    u"小女孩很认真地点了点头。\n",
    u"冬天的早晨,窗户上结满了冰花。\n"
    u"弟弟用手指在上面画了一个笑脸,笑脸很快就化成了水,顺着玻璃流下来,像是在哭。\n"
    u"他又画了一个,这次画得更大。\n"
    u"窗外的雪下得更大了,整个院子白茫茫的一片。\n"
    u"弟弟趴在窗台上,鼻子贴着玻璃,呼出的热气又把玻璃蒙上了一层白雾,\n"
    u"他就在雾上继续画,画房子,画太阳,画一只比房子还大的猫。\n",
    u"新来的实习生把电源接反了,板子上冒出一缕青烟。\n"
    u"大家都不说话,看着主管。\n"
    u"主管沉默了一会儿,说:\"好,现在我们知道这个芯片的极限了。把它写进文档。\"\n"
    u"那块烧坏的板子后来被钉在了实验室的墙上,下面贴着一张标签:\n"
    u"\"反接保护——必选项。\"\n"
    u"每个新人入职的第一天,都会被领到这面墙前面站一会儿。\n",
    u"老街的拐角有一家修表铺,铺子小得只能坐下一个人。\n"
    u"师傅戴着放大镜,用镊子夹起比米粒还小的齿轮,一点一点装回去。\n"
    u"墙上挂着几十只表,走得都不一样快,滴滴答答,像在吵架。\n"
    u"我问他哪一只是准的,他指了指自己的手腕:\"这一只。其余的都是客人的,等着我把它们劝好。\"\n"
    u"我把一只停了多年的怀表交给他,他打开后盖看了看,说:\"它不是坏了,是累了。\"\n"
    u"三天后我去取,表走得好好的,滴答声清脆得像新的一样。\n",
    u"电话那头说:\"请重启一下设备。\"\n"
    u"\"重启过了。\"\n"
    u"\"请再重启一次。\"\n"
    u"\"……好了,能用了。\"\n"
    u"\"您看,设备有时候也需要睡个午觉。\"\n"
    u"挂了电话,我看着设备上那盏重新亮起来的绿灯,\n"
    u"心里想,要是人也能这么容易地重启一下就好了。\n",
    u"草原上的夜空特别低,星星多得像撒了一地的盐。\n"
    u"牧民说,看得见银河的晚上,第二天一定是晴天。\n"
    u"他们用马头琴拉起一支很慢的曲子,琴声在草原上传得很远很远,\n"
    u"远到连星星好像都在听。\n",
    u"有个人总是抱怨自己的运气不好。\n"
    u"朋友送给他一枚硬币,说这是幸运硬币。\n"
    u"从那以后他每遇到一件好事,就摸一摸口袋里的硬币。\n"
    u"一年后他发现,硬币其实是一枚游戏币,\n"
    u"可他已经习惯了留意那些好事。\n"
    u"他把那枚游戏币穿了个孔,用红绳挂在钥匙圈上,\n"
    u"逢人就说:\"这是我的幸运币,虽然它什么都买不了。\"\n",
    u"面试官:\"你最大的缺点是什么?\"\n"
    u"应聘者:\"太诚实。\"\n"
    u"面试官:\"我不觉得诚实是缺点。\"\n"
    u"应聘者:\"我不在乎你怎么觉得。\"\n"
    u"面试官愣了一下,在本子上写了两个字:\"诚实。\"\n"
    u"后来这位应聘者被录用了,据说是因为整个下午,只有他的回答让面试官记住了。\n",
    u"江南的梅雨季,衣服晾三天也干不透。\n"
    u"墙角长出了青苔,书页变得软软的,连说话的声音都湿漉漉的。\n"
    u"只有巷子里卖糖粥的梆子声,还是那么干脆:笃,笃笃。\n"
    u"雨一停,石板路亮得像镜子,倒映着两边的白墙黑瓦,\n"
    u"撑伞走过的人影,在水里也走了一遍。\n",
    u"收发数据的时候,先约定好规矩很重要。\n"
    u"一方说\"我发完了\",另一方才能说\"我收到了\"。\n"
    u"人和人之间,大概也是这样。\n"
    u"约定得清楚,说的人不着急,听的人不误会;\n"
    u"约定得含糊,就算每个字都收到了,也可能完全不是那个意思。\n",
    u"爷爷年轻时是报务员,一分钟能发一百多个字码。\n"
    u"他退休以后还保留着一个习惯:思考的时候,手指会在桌子上轻轻敲,嗒,嗒嗒,嗒。\n"
    u"我问他在敲什么,他说:\"在给自己发电报,提醒自己别忘了吃药。\"\n",
    u"顾客在饭馆里抱怨:\"这碗汤里怎么有只苍蝇?\"\n"
    u"服务员仔细看了看:\"先生,它好像也不太满意。\"\n"
    u"顾客忍不住笑了,服务员赶紧端走那碗汤,\n"
    u"不一会儿换上一碗新的,还多送了一碟花生米,\n"
    u"说是给那只苍蝇赔个不是。\n",
    u"山里的小学只有一位老师,教语文也教数学,还教唱歌。\n"
    u"下雨天,孩子们走不了山路,他就一家一家去送作业本。\n"
    u"有人问他累不累,他说:\"走着走着,路就熟了。\"\n"
    u"后来他的学生有的进了城,有的出了国,\n"
    u"每年过年,总有人寄来明信片,上面写着:\"老师,山路还好走吗?\"\n",
    u"一个系统运行了十年没有重启,大家都把它当成宝贝。\n"
    u"后来机房搬家,必须断电。\n"
    u"那天早上,十几个人围着机柜,像送别一位老人。\n"
    u"电源关掉的那一刻,屋子里突然安静得可怕。\n"
    u"再开机的时候,它居然一次就起来了,\n"
    u"只是时间显示的是十年前。\n",
    u"秋收以后,田野变得空旷起来。\n"
    u"稻草垛一个挨一个站在田埂上,像一群等着开会的人。\n"
    u"麻雀在上面跳来跳去,谁也不怕。\n"
    u"稻草垛后面,几个孩子在捉迷藏,\n"
    u"躲着的人憋着笑,找人的人故意大声说\"我看不见\",\n"
    u"直到天快黑了,大人喊回家吃饭,躲着的人才一个一个从草垛里钻出来,头上插满了稻草。\n",
    u"儿子问:\"爸爸,电脑为什么会死机?\"\n"
    u"爸爸说:\"因为它想的事情太多了。\"\n"
    u"儿子说:\"那它应该学学你。\"\n"
    u"爸爸放下手机,想了想,说:\"好,那我们今天什么都不想,去公园放风筝。\"\n"
    u"那天下午,风很大,风筝飞得很高,谁也没有死机。\n",
    u"老式的录音机有两个按钮同时按下才能录音。\n"
    u"小时候我总是录电台里的歌,可每次都赶不上开头,\n"
    u"所以我最熟悉的那些歌,都是从第二句开始唱的。\n"
    u"我后来买了一台可以定时录音的机器,想把那些歌完整地录一遍,\n"
    u"可是录好了以后再听,总觉得少了点什么,\n"
    u"大概是少了那种手忙脚乱按下按钮时的心跳吧。\n",
    u"工程师的桌上通常有三样东西:一杯凉掉的茶,一堆写满字的草稿纸,和一块不知道是谁的开发板。\n"
    u"第三样东西最神秘,它总是在你需要的时候不见,在你不需要的时候出现在你的椅子上。\n",
    u"傍晚的菜市场开始打折。\n"
    u"卖鱼的大哥把最后几条鱼捞出来,喊着\"便宜了便宜了\";\n"
    u"卖菜的阿婆把剩下的青菜捆成一把一把,谁买东西都送一把葱。\n"
    u"天黑了,灯亮了,人走了,地上只剩几片菜叶,和一只蹲着等人的猫。\n",
    u"数学课上,老师问:\"一加一在什么情况下不等于二?\"\n"
    u"同学们都答不上来。\n"
    u"后排一个同学举手:\"在二进制的时候,等于一零。\"\n"
    u"老师笑了:\"答对了,不过今天我们先学十进制。\"\n"
    u"下课以后,那个同学的外号就成了\"一零\",一直叫到毕业。\n",
    u"他在火车站等了一个下午,只为送一封信。\n"
    u"信里只有一句话:\"我已经想好了。\"\n"
    u"火车开动的时候,他没把信交出去,因为对方先开口说了同样的话。\n"
    u"火车站的广播一遍一遍地播着车次,来来往往的人提着大包小包,\n"
    u"谁也没有注意到,站台的长椅上,两个人并排坐着,手里各拿着一封没有寄出的信。\n",
    u"大雪封山的时候,护林员一个人守着木屋。\n"
    u"白天扫雪、劈柴,晚上听收音机。\n"
    u"信号不好,声音时断时续,他就把断掉的那几个字自己补上,\n"
    u"补着补着,觉得比原来的还好听。\n"
    u"屋外的风雪呼呼作响,火炉里的木柴噼啪炸开,\n"
    u"他往炉子里再添一块柴,把收音机的声音调大一点,\n"
    u"好像这样,山外面的世界就离得近一些。\n",
    u"客户:\"这个功能能不能做得简单一点?\"\n"
    u"设计师:\"可以,去掉所有按钮就最简单了。\"\n"
    u"客户:\"那怎么用?\"\n"
    u"设计师:\"这个就不简单了。\"\n"
    u"后来他们商量了很久,只留下了一个按钮,上面写着\"开始\"。\n"
    u"客户很满意,设计师也很满意,\n"
    u"只有写程序的人知道,那一个按钮后面藏着多少个看不见的按钮。\n",
    u"河边的老水车转了一百多年。\n"
    u"现在已经不用它来浇地了,村里人还是每年给它换一次木板,\n"
    u"说是水车不转,河就不知道往哪里流。\n"
    u"孩子们喜欢坐在水车旁边,看水从木槽里一格一格地倒出来,\n"
    u"哗啦,哗啦,好像一首永远也唱不完的歌。\n",
    u"一个好的协议,应该让收的人能够知道一帧从哪里开始、到哪里结束、中间有没有出错。\n"
    u"帧头、长度、校验,一样也不能少。\n"
    u"就像寄包裹,地址、件数、封条,少了哪一样都让人不放心。\n",
    u"周末去爬山,山顶上有个老人在卖煮玉米。\n"
    u"我问他每天背着锅上山累不累。\n"
    u"他说:\"上山的时候背着锅,下山的时候背着钱,一样重。\"\n"
    u"下山的时候,我也买了一根玉米,边走边吃,\n"
    u"玉米很甜,山风很凉,一路上的石阶好像也没有来的时候那么陡了。\n",
    u"图书馆里很安静,只有翻书的声音。\n"
    u"一个男孩睡着了,口水流在书上,\n"
    u"管理员走过来,轻轻在书下面垫了一张纸。\n"
    u"男孩醒来的时候,发现书下面垫着一张纸,上面写着:\"书也需要休息。\"\n"
    u"他红着脸把书合上,悄悄放回了书架,\n"
    u"第二天又来了,这一次,他带了一块小毛巾。\n",
    u"老李第一次用智能手机,问孙子怎么打电话。\n"
    u"孙子教了半天,老李终于学会了。\n"
    u"他得意地给老伴打了一个,说:\"喂,是我,我就在你旁边。\"\n"
    u"老伴在一旁笑得前仰后合,说:\"那你怎么不直接跟我说?\"\n"
    u"老李一本正经地回答:\"直接说话谁不会?我这是在试验新技术。\"\n",
    u"有的时候,问题不在代码里,而在你以为它在的地方。\n"
    u"把线重新插一遍,把电源重新上一次,把说明书从头读一次,\n"
    u"很多\"疑难杂症\"就这样不治而愈了。\n"
    u"所以老工程师们都有一个习惯:\n"
    u"遇到想不通的问题,先站起来,走一圈,倒一杯水,\n"
    u"回来再从最简单的地方查起。\n",
    u"小巷深处有一家面馆,只卖一种面。\n"
    u"老板说,一种面做好了,比十种面都做得马马虎虎强。\n"
    u"店里总是坐满了人,门口还排着队,\n"
    u"排队的人说,等的时候闻着香味,面好像就已经吃了一半。\n"
    u"面是手擀的,汤是骨头熬了一夜的,\n"
    u"上面撒一把葱花,再淋一勺辣油,红的红,绿的绿,热气腾腾地端上来,\n"
    u"再冷的冬天也不怕了。\n",
    u"乌云压得很低,风把晾衣绳上的床单吹得鼓起来,像一面面帆。\n"
    u"妈妈在楼下喊:\"收衣服啦!\"\n"
    u"整条街的窗户都打开了。\n"
    u"阿婆家的阳台上,几十件衣服在风里翻飞,她一个人手忙脚乱地收,\n"
    u"楼上的小伙子跑下来帮忙,楼下的小姑娘也上来了,\n"
    u"等衣服都收完,第一滴雨才落下来,大家站在门廊下,看着雨哈哈大笑。\n",
    u"考古学家挖出一块古老的石板,上面刻着奇怪的符号。\n"
    u"研究了好几年,终于破译出来,写的是:\"此处不许刻字。\"\n"
    u"他们把石板放进了博物馆,旁边立了一块牌子,上面写着:\"请勿触摸。\"\n"
    u"参观的人看了都笑,说古人和今人其实差不多。\n",
    u"我们宿舍有个同学,每天晚上都要把第二天要做的事写在纸上。\n"
    u"毕业那天,他把四年的纸条都拿了出来,厚厚一摞。\n"
    u"最上面一张写着:\"明天:毕业。\"\n"
    u"下面一行小字:\"记得别哭。\"\n"
    u"那一晚,整个宿舍都没有睡,大家把各自的纸条翻出来,一张一张地念,\n"
    u"念到后来,谁也没有做到最后一张上写的那件事。\n",
    u"北方的冬天,屋里有暖气,窗外零下二十度。\n"
    u"隔着玻璃看外面的雪,觉得雪也是暖的。\n"
    u"推门出去一秒钟,就明白了。\n"
    u"可是孩子们不怕,他们在楼下堆雪人、打雪仗,\n"
    u"小脸冻得通红,回家的时候睫毛上都挂着霜,一进门就喊:\"妈妈,外面一点也不冷!\"\n",
    u"测试工程师走进一家酒吧,点了一杯啤酒。\n"
    u"又点了零杯啤酒,点了九百九十九杯啤酒,点了负一杯啤酒,点了一只蜥蜴。\n"
    u"酒吧运转正常。\n"
    u"第一位真正的客人走进来,问洗手间在哪里,酒吧着火了。\n"
    u"第二天,酒吧门口多了一块牌子:\"洗手间在左边。\"\n"
    u"测试工程师看了看,又点了一杯\"左边\"。\n",
    u"她每天早上在阳台上浇花,一盆一盆地浇,一边浇一边说话。\n"
    u"邻居以为她在打电话,后来才知道,她在问花昨天睡得好不好。\n"
    u"那些花开得特别好。\n"
    u"有一年她出远门,拜托邻居帮忙浇花,\n"
    u"邻居每天照着她的样子,一盆一盆地浇,一边浇一边说话,\n"
    u"等她回来的时候,花开得比以前还好,邻居也多了一个早上说话的习惯。\n",
    u"一个好的工具,用的人感觉不到它的存在。\n"
    u"就像一双合脚的鞋,走了一天的路,晚上脱下来的时候,才想起自己穿着它。\n"
    u"好的工具不会打断你的思路,\n"
    u"它在你伸手的地方等着,做完该做的事,然后安安静静地退到一边。\n",
    u"外卖员在楼下打电话:\"您好,您的外卖到了。\"\n"
    u"\"好的,请放在门口。\"\n"
    u"\"哪个门口?\"\n"
    u"\"我家门口。\"\n"
    u"\"您家住几楼?\"\n"
    u"\"……我下来拿吧。\"\n"
    u"下了楼,才发现外卖员是楼上的邻居,\n"
    u"两个人站在楼道里愣了一会儿,然后都笑了。\n",
    u"秋天的夜晚,蟋蟀在墙根下叫个不停。\n"
    u"外婆说,蟋蟀叫得越响,天气越凉。\n"
    u"我数了数,一分钟叫了六十多下,\n"
    u"第二天果然降温了。\n"
    u"外婆说,这是老辈人传下来的办法,\n"
    u"后来我在书上读到,蟋蟀叫的快慢确实和气温有关,\n"
    u"只是书上写的算法,比外婆的复杂多了。\n",
    u"无线模块调了一整天,信号时好时坏。\n"
    u"最后发现,是天线旁边放了一杯水。\n"
    u"从那以后,实验室贴了一张告示:\"请勿让你的茶杯参与通信。\"\n"
    u"那杯茶的主人很不服气,又拿来一杯咖啡做对比试验,\n"
    u"结果信号照样不好,\n"
    u"于是告示上又加了一行字:\"咖啡也不行。\"\n",
    u"两个人在公园长椅上坐了一下午,谁也没说话。\n"
    u"太阳落山的时候,一个人说:\"今天真好。\"\n"
    u"另一个人说:\"嗯。\"\n"
    u"然后他们一起站起来,朝不同的方向走了。\n"
    u"第二个星期的同一天,长椅上又坐着他们两个人,还是谁也不说话。\n",
    u"乡下的夜晚很黑,黑得能看见萤火虫。\n"
    u"小时候我们把萤火虫装进玻璃瓶,放在床头当夜灯,\n"
    u"第二天早上再把它们放走。\n"
    u"长大以后才知道,城市里的孩子,很多从来没有见过萤火虫。\n"
    u"我想,那些被我们放走的萤火虫,大概也没见过城市里的灯。\n"
    u"后来我也住进了城里,夏天的晚上偶尔会想起那些玻璃瓶里的小灯,\n"
    u"一闪一闪的,像是谁在很远的地方,给我发着一封封只有光的信。\n",
    u"\"你的代码有注释吗?\"\n"
    u"\"有。\"\n"
    u"\"写的什么?\"\n"
    u"\"'这里不要动'。\"\n"
    u"\"那你动过吗?\"\n"
    u"\"动过,所以才写的。\"\n",
    u"雨停了,屋檐还在滴水。\n"
    u"一滴,两滴,落在门口的石阶上,石阶中间有一个浅浅的小坑,\n"
    u"那是几十年的雨滴一点一点敲出来的。\n",
    u"有一位老教授,讲课从来不带讲稿。\n"
    u"学生问他怎么记得住那么多内容。\n"
    u"他说:\"我不是记住了,是我忘不掉。\"\n"
    u"学生又问:\"那您有没有忘记过什么?\"\n"
    u"教授想了想:\"有,我经常忘记下课。\"\n",
    u"电梯里贴着一张纸条:\"本电梯限载十三人。\"\n"
    u"下面有人用笔加了一行:\"或者十二个人和一只大狗。\"\n"
    u"再下面又有人写:\"狗说它只算半个人。\"\n"
    u"第三天,电梯里多了一张新告示:\"请勿在告示上写字。\"\n"
    u"下面还是有人写了一行:\"好的。\"\n",
    u"在串口的世界里,起始位是一声招呼,停止位是一次点头。\n"
    u"中间的八个数据位,是真正想说的话;\n"
    u"校验位则像一句\"你听清楚了吗\",\n"
    u"有时候问,有时候不问,全看双方事先怎么约定。\n",
    u"早上出门忘了带伞,下午果然下起了雨。\n"
    u"站在公司楼下发愁的时候,一个不认识的同事递过来一把伞:\"我有两把。\"\n"
    u"第二天我去还伞,才知道他其实只有一把,那天他是跑回家的。\n",
    u"老师让大家写一篇作文,题目是《我的理想》。\n"
    u"一个同学写道:\"我的理想是当一名老师,这样就可以给别人出作文题目了。\"\n"
    u"不过他已经当上了。\n",
    u"我小时候住的那条街,清早最先醒来的是送牛奶的人。\n"
    u"他骑一辆二八自行车,后座上绑着两只木箱,玻璃瓶碰在一起,叮叮当当,比闹钟还准时。\n"
    u"接着是扫街的老张,竹扫帚划过石板路,沙——沙——,一下一下,把昨夜的落叶和纸屑都赶到墙角。\n"
    u"然后是早点铺的门板一块块卸下来,油锅烧热,油条在锅里翻身,香味顺着风飘进每家的窗户。\n"
    u"等到学校的铃声响起来,整条街才算真正醒透了。\n"
    u"后来街道拓宽,老房子拆了,送牛奶的人换成了超市的冷柜,\n"
    u"可我每次在外地闻到炸油条的味道,还是会下意识地抬头,找那扇早已不在的窗户。\n"
    u"再后来,我去外地出差,在一家小旅馆门口,又看见一辆绑着木箱的二八自行车。\n"
    u"我站在那里看了很久,直到骑车的人回头问我:\"要订牛奶吗?\"\n",
    u"那年我们做一块工控板,上电以后串口只会吐出一串乱码。\n"
    u"第一天,我们怀疑波特率,把所有常见的速率都试了一遍;\n"
    u"第二天,我们怀疑晶振,换了三颗,乱码依旧;\n"
    u"第三天,我们怀疑电平,把示波器搬来,波形方方正正,漂亮得像教科书。\n"
    u"第四天早上,一个刚毕业的小伙子路过,看了一眼屏幕,说:\"你们的终端是不是设成了别的编码?\"\n"
    u"我们面面相觑,改成GBK,屏幕上立刻跳出一行整整齐齐的中文:\"系统启动完成。\"\n"
    u"那天中午,我们请他吃了一顿饭,他吃得很开心,我们吃得很惭愧。\n"
    u"从那以后,每当有人说\"硬件肯定有问题\",我都会先问一句:\"你看过编码设置了吗?\"\n"
    u"如今我自己也带徒弟了。\n"
    u"每当新人拿着一块\"肯定坏了\"的板子来找我,"
    u"我就先让他去把终端的编码、波特率、数据位、停止位和校验位一项一项念一遍,\n"
    u"念到一半,他们多半就红着脸回去了。\n"
    u"剩下那一半,才是真正值得我们一起熬夜的问题。\n"};
// One single string, unlike the table of paragraphs before it, so it is taken as a whole. Each
// line starts with an asterisk, and the one empty line in the middle divides it into two blocks,
// which makes a lost or doubled line easy to notice.
inline constexpr char16_t kChineseTestLines[] =
    u"*今天的天气很好,适合把所有的串口都打开,安安静静地听一听,看看有没有谁在线路的另一头说话。\n"
    u"*慢一点没有关系,九千六百的波特率也能走很远,只要每一个字节都能平平安安地到达对方那里。\n"
    u"*如果收到的全是乱码,请先检查波特率和校验位,再检查编码设置,最后才去检查自己的心情。\n"
    u"*一杯热茶,一块开发板,一根焊得结结实实的线,再加上一个没有人打扰的下午,就是工程师的幸福。\n"
    u"*先把地线接好,再谈其它的事情;很多奇怪的问题,其实只是两块板子之间少了一根共同的地线。\n"
    u"*代码写得越少,需要解释的地方就越少;需要解释的地方越少,半夜被电话叫醒的机会也就越少。\n"
    u"*春眠不觉晓,处处闻鸟叫;夜来调试声,数据知多少——清早起来一看,日志已经滚动了三千多行。\n"
    u"*世上本没有BUG,测试的人多了,也就有了BUG;测试的人再多一些,BUG就都变成了已知问题。\n"
    u"*不要相信\"应该没问题\"这五个字,要相信示波器上亲眼看到的波形,和串口里真正收到的字节。\n"
    u"*每一次重启,都是设备给你的一次重新开始的机会,也是你给自己找一个喝口水、歇一歇的理由。\n"
    u"*好的文档像一盏灯,照亮的往往不是写它的人,而是三年以后接手这块板子、一头雾水的后来人。\n"
    u"*收发双方事先的约定,比任何一根昂贵的线都重要:速率、位数、校验、停止位,一样也不能错。\n"
    u"*今天解决不了的问题,不妨先放一放,明天早上再看,它往往就已经不是一个问题了,或者换了一个样子。\n"
    u"*电烙铁很烫,请一定放在支架上,不要放在说明书上,更不要放在同事刚刚买来的新鼠标垫上。\n"
    u"*凡事都要留一点余量:电源留一点,时间留一点,耐心也留一点,剩下的那一点往往最救命。\n"
    u"*真正的高手,会在出错之前先想好怎么出错,出了错以后,还能从日志里一眼看出错在哪里。\n"
    u"*日志写得好,半夜不用跑;日志写得细,周末不用去;日志写得清楚,同事也会多请你喝一杯咖啡。\n"
    u"\n"
    u"*山不在高,有仙则名;线不在长,接对就灵;板不在贵,能用就行;代码不在多,能跑就好。\n"
    u"*一帧数据,有头有尾,有长度,有校验,收的人才知道它从哪里开始,到哪里结束,中间有没有出错。\n"
    u"*今天不太想写代码,只想坐在实验室里,看着那一排指示灯一闪一闪的,好像它们也在跟我聊天。\n"
    u"*离开座位之前,请先保存你的工作,再保存你的好心情,最后别忘了把开发板的电源开关关上。\n"
    u"*你从串口发出去的每一个字节,都有人,或者有一台机器,在另一端认认真真、一位一位地听着。\n"
    u"*开发板上的跳线帽,是实验室里最容易丢、最难找、找到的时候又最让人高兴的一种小东西。\n"
    u"*没有注释的代码,就像没有贴标签的调料瓶,闻一闻大概知道是什么,可是谁也不敢多放一勺。\n"
    u"*问题总是出现在下午五点五十九分,这是一种独特的天赋,大多数设备都在出厂时就具备了。\n"
    u"*简单的方法能解决的问题,就不要用复杂的方法;复杂的方法能解决的问题,也先想想简单的方法。\n"
    u"*停止位之后,总有新的起始位在等待;一帧结束了,下一帧就开始了,串口上的日子就是这么过的。\n"
    u"*当一切都正常的时候,请一定记下你刚才做了什么,因为过几天它不正常的时候,你会需要这份记录。\n"
    u"*周末的实验室特别安静,连电脑的风扇都好像转得轻了一些,只剩下墙上那只旧钟在滴答滴答地走。\n"
    u"*用心去听,机器也会告诉你它哪里不舒服:发热、异响、指示灯的节奏,都是它说话的方式。\n"
    u"*一根焊得结实、接得正确的串口线,胜过十句\"我再试试\",也胜过一整个下午漫无目的的猜测。\n"
    u"*明天又是新的一天,下班之前记得把今天的板子收好,把今天的问题写下来,把今天的烦恼留在这里。\n"
    u"*祝你调试顺利,一次通过,按时下班,回家的路上还能买到一份热腾腾的晚饭。\n";
// The whole text is ASCII, so its bytes are the same in GBK and in UTF-8 and it comes through a
// wrong encoding setting unharmed. The digits and both alphabets show a missing character at once.
// The prose literals join into two very long lines, since only the last literal of each has a
// newline.
inline constexpr char16_t kEnglishTestText[] =
    u"0123456789\n"
    u"abcdefghijklmnopqrstuvwxyz\n"
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"
    u"Measure twice, cut once; test twice, ship once.\n"
    u"The Quiet Line\n"
    u"Between two boards a copper thread\n"
    u"Carries every word we said;\n"
    u"Start bit low and stop bit high,\n"
    u"Eight small bits go marching by.\n"
    u"When the echo answers true,\n"
    u"The night is short, the morning new.\n"
    u" \n"
    u"On the bench the old terminal waited with its cursor blinking, patient as a lighthouse. The "
    u"engineer plugged in the cable, chose the speed, and typed a single letter. For a moment "
    u"nothing happened; then the board answered with a long line of greetings, version numbers and "
    u"the date it was built, and the whole room seemed to breathe out at once. There is a "
    u"particular kind of joy in that first answer from a new device, a joy that no amount of "
    u"experience quite wears away. Later there would be protocols to check, timing to tune and "
    u"documents to write, but for now it was enough to watch the characters arrive one by one, "
    u"each of them proof that two machines had agreed on how to talk.\n"
    u"Serial links are slow by modern standards, yet they remain everywhere: inside routers and "
    u"meters, in engines and elevators, on the desks of students and in the racks of data centres. "
    u"They survive because they are simple. Two wires and a ground, a start bit and a stop bit, "
    u"and an agreement about speed are enough for two machines that have never met to understand "
    u"each other. When something goes wrong, a person can still follow every byte by eye, and that "
    u"is worth more than any speed. A good serial tool respects this: it shows what arrived, "
    u"exactly as it arrived, and lets the person at the keyboard decide what it means.\n";
// Written as the HEX box takes its input according to kHelpText: pairs of digits and capital
// letters with a space between them. The first two literals end in a space and the last does not,
// so the joined text has exactly one space between bytes and none at the end.
inline constexpr char16_t kHexTestPattern[] =
    u"0A 0A A1 F6 7C A1 E8 A1 F4 A1 EF A1 F8 A1 F6 A1 E8 A1 F1 A1 F4 A1 EF 7C A1 F8 0A 0A "
    u"7C 7C 7C 7C 7C 7C 7C 7C 7C 7C 7C 7C 7C 7C 7C 7C 7C 7C 7C 7C 7C 7C 7C 7C 0A 0A "
    u"A1 E8 7C FE EF 7C 4A 5F 7E A1 F8 7C 7C FE EF 7C 4A 5F 7E A1 F8 7C A1 E8 0A 0A";
// Help (F1); %1 is the program name.
inline constexpr char16_t kHelpText[] =
    u"    %1串口调试助手帮助说明    \n"
    u"++++++++++++++++++++++++++++++++++++++++++++++\n"
    u"%1是为嵌入式开发人员准备的串口调试工具,界面小巧,功能齐全,不需要任何配置,打开即可使用,"
    u"主要特点如下:\n"
    u"1.自动列出系统中的串口及其设备描述(包括虚拟串口);\n"
    u"2.运行中插入或拔出串口设备时自动发现,正在使用的串口被拔出时自动关闭;\n"
    u"3.支持中文收发,文本按GBK编码发送和显示;\n"
    u"4.HEX发送框与文本发送框相互独立,可分别发送;\n"
    u"5.串口参数在右键菜单中设定,还可以用快捷键和鼠标滚轮快速切换串口与波特率;\n"
    u"6.常用数据可在右键菜单\"记忆\"中保存(21条),并可导出、导入存档;\n"
    u"7.串口未打开时,首次发送可自动打开串口,发送完毕自动关闭;\n"
    u"8.串口参数和各项选项随时保存,下次启动时自动恢复;\n"
    u"9.多种发送方式:整框、选定内容、按键即发、终端行发送,可定时或循环发送;\n"
    u"10.窗口可以置顶,方便与其它程序对照;\n"
    u"11.附带ASCII码表、GBK码表、测试文本、剪切板整理、磁盘列表和常用工具。\n"
    u"\n"
    u"..................快捷键列表..................\n"
    u"F1:显示本帮助说明\n"
    u"F2:随机中文测试文本填入文本框,HEX框同时显示它的GBK编码\n"
    u"F3:在中文和英文两组固定测试文本之间切换\n"
    u"F4:在接收框中列出系统中的串口\n"
    u"F5:清空接收框\n"
    u"F6:清空文本框、接收框和HEX框\n"
    u"F7:在接收框中列出磁盘和分区\n"
    u"F9:卸载软件(删除保存的设置)\n"
    u"Alt+A:发送文本框或停止发送;Alt+S:发送HEX框或停止发送\n"
    u"Alt+D:选择要发送的文件;Alt+F:发送已加载的文件或取消发送\n"
    u"Alt+X:打开或关闭串口\n"
    u"Alt+C / Alt+Shift+C:切换到下一个 / 上一个串口\n"
    u"Alt+B / Alt+Shift+B:切换到更快 / 更慢的波特率(经过自定义波特率)\n"
    u"Alt+V:窗口置顶开关;Alt+Z:接收框文本 / HEX显示切换\n"
    u"Alt+↑/↓:移动接收框与状态栏的分界;Ctrl+↑/↓:移动HEX框与文本框的分界\n"
    u"用左键拖动接收框与状态栏之间、HEX框与文本框之间的分界:调整各框大小\n"
    u"Ctrl+Shift+Q:禁用 / 启用接收框终端;Ctrl+Shift+W或Alt+`:输入光标自动到最后行\n"
    u"接收框终端:Tab切换按键立即发送,Shift+Tab切换输入回显\n"
    u"接收框终端:回车发送光标所在行,Ctrl+回车只换行不发送,Shift+回车插入换行\n"
    u"终端发送以AT或at开头的行时自动加CR(可在右键菜单中关闭)\n"
    u"HEX框:只接受0-9、A-F和空格,小写自动转大写,+号输入空格,每两位自动加空格\n"
    u"延时框:只接受数字;Esc键不会关闭窗口\n"
    u"按住右键滚动滚轮:对接收框、文本框或HEX框翻页(松开右键不弹出菜单)\n"
    u"在状态栏上按住右键滚动滚轮:切换波特率\n"
    u"在状态栏上按住左键滚动滚轮:切换串口\n"
    u"在状态栏上按鼠标中键:打开或关闭串口\n"
    u"在接收框、文本框、HEX框或延时框上双击中键:清空该框\n"
    u"在状态栏上单击右键:打开系统菜单(代替标题栏图标),接收框交替滚到底部 / "
    u"顶部;窗口管理器放行时Alt+空格也可打开\n"
    u"\n"
    u"...................更新说明...................\n"
    u"1.串口列表显示设备描述,按名称排序;\n"
    u"2.串口插拔时自动刷新列表并提示;\n"
    u"3.增加HEX显示模式,接收框可在文本与HEX之间切换;\n"
    u"4.增加独立的HEX发送框;\n"
    u"5.增加自定义波特率;\n"
    u"6.增加定时发送和循环发送;\n"
    u"7.增加按行延时发送;\n"
    u"8.增加发送选定内容;\n"
    u"9.增加接收框终端功能;\n"
    u"10.增加AT指令自动加CR;\n"
    u"11.增加文件发送,并显示文件的编码标记和大小;\n"
    u"12.增加21条数据记忆,可导出、导入存档;\n"
    u"13.增加文本保存和载入,支持拖放文件;\n"
    u"14.接收框中的网址可以直接点击打开;\n"
    u"15.增加文字和背景颜色设定;\n"
    u"16.增加窗口置顶;\n"
    u"17.增加状态栏上的滚轮和中键操作;\n"
    u"18.增加ASCII码表和GBK码表;\n"
    u"19.增加中英文测试文本;\n"
    u"20.增加剪切板整理;\n"
    u"21.增加磁盘列表和移动硬盘插拔提示;\n"
    u"22.增加常用工具和常用路径菜单;\n"
    u"23.修正若干问题,改进大量数据接收时的显示速度。\n"
    u"............................................\n"
    u"最低配置:装有Qt 6.4的Linux系统\n"
    u"问题反馈:使用中遇到任何问题或者有好的建议,请通过系统菜单中的\"访问主页\"留言;\n"
    u"软件更新:新版本会发布在主页上,更新说明中会列出每个版本的变化;\n"
    u"使用声明:本软件可以免费使用、复制和分发,但请保持软件的完整,不要修改其中的说明文字;\n"
    u"使用本软件造成的任何损失,作者不承担责任;\n"
    u"请勿将本软件用于违法用途。\n"
    u"祝调试顺利!\n";
// ---- end utilities ----

// ---- extended options ----
inline constexpr char16_t kMenuExtended[] = u"扩展功能";
inline constexpr char16_t kExtEncoding[] = u"收发编码";
// The word for "default" is part of the caption and is not worked out from the settings. The same
// is true of the other choices marked so in this file. If a default changes, the word has to be
// moved by hand, in the translation too.
inline constexpr char16_t kExtEncodingGbk[] = u"GBK编码(默认)";
inline constexpr char16_t kExtEncodingUtf8[] = u"UTF-8编码";
inline constexpr char16_t kExtAnsi[] = u"ANSI转义序列";
// The three choices for escape sequences differ in what reaches the screen: the raw characters,
// nothing, or colours and bold type.
inline constexpr char16_t kExtAnsiShow[] = u"原样显示(默认)";
inline constexpr char16_t kExtAnsiRemove[] = u"去除";
inline constexpr char16_t kExtAnsiApply[] = u"显示颜色和粗体";
// The bracketed part shows the standard form of the stamp. kExtStampFormat offers other forms, so
// with one of those chosen the example in this caption no longer matches what is printed.
inline constexpr char16_t kExtTimestamps[] = u"接收时间戳[时:分:秒.毫秒]";
inline constexpr char16_t kExtHexLayout[] = u"HEX显示格式";
inline constexpr char16_t kExtHexStream[] = u"连续显示(默认)";
// kExtHelpText adds a rule that the caption has no room for: a pause of 20 ms in the input starts
// a new line, so a line can hold fewer than 16 bytes.
inline constexpr char16_t kExtHexLines[] = u"每行16字节(偏移+ASCII)";
inline constexpr char16_t kExtLineEnding[] = u"文本发送行尾";
// kExtHelpText gives a difference that cannot be seen here: with LF nothing is added after the
// last line, while with CR or CR LF the last line gets its ending too. Sending a file is not
// affected by the choice.
inline constexpr char16_t kExtLineLf[] = u"LF(\\n,0x0a)(默认)";
inline constexpr char16_t kExtLineCr[] = u"CR(\\r,0x0d)";
inline constexpr char16_t kExtLineCrLf[] = u"CR LF(\\r\\n,0x0d 0x0a)";
inline constexpr char16_t kExtSaveUtf8[] = u"保存为UTF-8";
// Stands in for kSaveTextDialogTitle when saving as UTF-8, because that title names the other
// encoding. According to kExtHelpText this mode also writes LF line ends.
inline constexpr char16_t kExtSaveTextUtf8Title[] = u"保存文本( UTF-8编码 )";
inline constexpr char16_t kExtReconnect[] = u"拔插后自动重新打开串口";
inline constexpr char16_t kExtLog[] = u"连续记录到文件";
// The two kinds of log differ in content and not just in extension: this one takes the data as it
// was received, the other the text as displayed.
inline constexpr char16_t kExtLogRaw[] = u"记录原始数据(.bin)...";
inline constexpr char16_t kExtLogText[] = u"记录显示文本(.log)...";
inline constexpr char16_t kExtLogStop[] = u"停止记录";
// %1 is the file being written. As the item changes with the state, it also tells the user where
// the log goes.
inline constexpr char16_t kExtLogRunning[] = u"正在记录:%1";
inline constexpr char16_t kExtDtr[] = u"DTR置位";
inline constexpr char16_t kExtRts[] = u"RTS置位";
// The log's file dialog.
inline constexpr char16_t kExtLogRawTitle[] = u"连续记录原始数据到文件(追加)";
// The title says that the log is appended. That matters in a save dialog, where choosing an
// existing file usually means replacing it.
inline constexpr char16_t kExtLogTextTitle[] = u"连续记录显示文本到文件(追加, UTF-8编码)";
inline constexpr char16_t kExtLogRawFilter[] = u"原始数据 (*.bin)";
inline constexpr char16_t kExtLogTextFilter[] = u"记录文件 (*.log)";
// Lines in the receive box (%1 the file or the port, %2 the reason).
inline constexpr char16_t kExtLogStarted[] = u">>>开始记录到[%1]<<<\n";
inline constexpr char16_t kExtLogStopped[] = u">>>停止记录[%1]<<<\n";
// Two markers, the file and then the reason. kExtLogNotRegular and kExtLogLinkNotOurs are worded
// as such reasons, and a message from the system fits there as well.
inline constexpr char16_t kExtLogOpenFailed[] = u">>>无法打开记录文件[%1]: %2<<<\n";
// Says two things at once, that a write failed and that logging has stopped, so it must be shown
// only when the log has really been closed.
inline constexpr char16_t kExtLogWriteFailed[] = u">>>记录文件[%1]写入出错,已停止记录: %2<<<\n";
// A bare reason without frame or newline, made to stand as %2 in a line that has both. In
// kExtLogWriteFailed it tells that logging stopped because the disk could not keep up with the
// port.
inline constexpr char16_t kExtLogTooSlow[] = u"磁盘写入跟不上接收";
// Covers pipes, devices and directories, where appending could block or could not work at all.
inline constexpr char16_t kExtLogNotRegular[] = u"不是普通文件(管道、设备或目录)";
// A refusal, like the note on the settings file: a link that leads to another user's file is not
// written through.
inline constexpr char16_t kExtLogLinkNotOurs[] = u"是指向其他用户文件的链接,不写入";
// Says that the earlier settings are in use again, so it belongs after a successful open and not
// merely after the device has come back.
inline constexpr char16_t kExtReopened[] = u">>>[%1]重新插入,已按原设置打开<<<\n";
// Title mark while logging.
inline constexpr char16_t kExtTitleLogging[] = u"[记录中]";
// Modem lines on the status line (%1..%4: CTS, DSR, DCD, RI as 0 or 1).
inline constexpr char16_t kExtModemLines[] = u" ◇CTS:%1 DSR:%2 DCD:%3 RI:%4";
// Help paragraph (F1).
inline constexpr char16_t kExtHelpText[] =
    u"............................................\n"
    u"扩展功能(右键菜单最后一项,默认均为原来的行为):\n"
    u"1.收发编码:GBK或UTF-8,接收、文本发送、选定发送和终端都按所选编码;\n"
    u"2.ANSI转义序列:原样显示、去除,或显示颜色和粗体;\n"
    u"3.接收时间戳:每行前加[时:分:秒.毫秒],HEX显示时停顿20毫秒后另起一行;时间戳格式也可选\n"
    u"  日期和时间(ISO 8601)或距上一行的间隔[+秒.毫秒];\n"
    u"4.HEX显示格式:连续显示,或每行16字节带偏移和ASCII,停顿20毫秒后另起一行;\n"
    u"5.文本发送行尾:LF、CR或CR LF,选CR或CR LF时最后一行后也加(LF不加);文件发送不变;\n"
    u"6.保存为UTF-8:保存文本时用UTF-8编码和LF换行;载入文本时自动识别UTF-8;\n"
    u"7.拔插后自动重新打开串口:打开的串口拔掉再插上时,按原设置重新打开;\n"
    u"8.连续记录到文件:原始数据(.bin)或显示文本(.log),追加写入,标题显示[记录中];\n"
    u"9.DTR/RTS置位:未被流控占用时手动控制,状态栏显示CTS/DSR/DCD/RI;\n"
    u"10.命令行: nivra [--port 端口] [--baud 波特率] [--data-bits 5..8]\n"
    u"  [--parity none|odd|even|mark|space] [--stop-bits 1|1.5|2]\n"
    u"  [--flow none|rtscts|xonxoff] [--open] [--lang zh|en];端口也可以是设备路径或其链接\n"
    u"  (如/dev/ttyUSB0、/dev/serial/by-id/下的名称);未知选项或错误的值:退出码64,不保存;\n"
    u"11.发送中断(F8):Break 250毫秒;DTR脉冲(Shift+F8):DTR反转100毫秒后恢复;\n"
    u"12.文件传输(lrzsz):XMODEM/YMODEM/ZMODEM发送和接收,进度在标题栏,\n"
    u"  接收的文件存入所选文件夹(已有同名文件时另加编号);需要安装lrzsz软件包;\n"
    u"13.接收CR处理:CR显示为空格,或单独的CR也换行,或CR LF只换一行;\n"
    u"14.控制字符显示为符号:接收的控制字符(CR、LF、Tab除外,含NUL和换页)和DEL显示为\n"
    u"  ␀ ␛ ␡等符号,另用颜色;保存和复制得到符号,记录文件保留原字符;\n"
    u"15.字符间隔:文本发送每个字符后、文件发送每个字节后等待0-1000毫秒;\n"
    u"16.状态栏显示收发字节数和速率:清空接收框或选收发字节数清零时从0开始;\n"
    u"17.本地回显:文本、HEX、选定和文件发送的数据按发送顺序另用蓝色显示在接收框,\n"
    u"  不写入记录文件;终端模式的按键用它自己的回显(Shift+Tab);\n"
    u"18.关注词…:每行一个词或正则表达式(最多16个),接收框中出现时以各自的颜色标出,\n"
    u"  状态栏显示各词出现的次数,清空接收区时归零;不设关注词时一切照旧;\n"
    u"19.记录文本发送历史:文本框发送过的最近50条(不重复,4096字以内)保存在设置中,\n"
    u"  在文本框中按Ctrl+PageUp/Ctrl+PageDown调出上一条/下一条(Ctrl+上/下仍调整分隔条),\n"
    u"  或从\"发送历史\"子菜单选取;\"清空发送历史\"删除全部;\n"
    u"20.显示波形:把接收的每行中的数字(逗号、空格、Tab、分号分隔,或name:value)画成曲线,\n"
    u"  波形位置可选独立窗口、接收框右侧或下方(拖动中间的分隔条);窗口按秒或按点,\n"
    u"  X轴为接收时间或序号;按F5清空接收框时波形一并清空。\n";
// ---- end extended options ----
// ---- network ports ----
// A network port's failed connection (one line, as for a local open).
inline constexpr char16_t kConnectRefused[] = u"连接网络串口失败: 对方拒绝连接\n";
// The network failures are kept apart because each calls for another remedy: here the route or the
// host is at fault, while a refusal means that the host answered but nothing accepted on that
// port.
inline constexpr char16_t kConnectUnreachable[] = u"连接网络串口失败: 网络或主机不可达\n";
inline constexpr char16_t kConnectUnknownHost[] = u"连接网络串口失败: 找不到主机\n";
// No answer at all within the time allowed, unlike a refusal, which is an answer.
inline constexpr char16_t kConnectTimedOut[] = u"连接网络串口失败: 连接超时\n";
inline constexpr char16_t kConnectBadAddress[] = u"连接网络串口失败: 地址无效\n";
// The only one of the group that speaks of opening and not of connecting, because a listening port
// connects to nobody; it waits on an address of this machine.
inline constexpr char16_t kListenFailed[] = u"打开网络串口失败: 无法在此地址监听\n";
// The list's menu item (扩展功能), its dialog and what it says.
inline constexpr char16_t kExtRemotePorts[] = u"网络串口…";
inline constexpr char16_t kRemotePortsTitle[] = u"网络串口";
// Square brackets mark the address as optional and are not typed. The three forms differ in who
// controls the line: RFC 2217 carries the baud rate and DTR/RTS to the server, while raw TCP has
// no channel for them. A listener without an address accepts connections from this machine only,
// so a device elsewhere on the network needs one given.
inline constexpr char16_t kRemotePortsHint[] =
    u"每行一个地址, 与本机串口一起列出:\n"
    u"rfc2217://主机:端口  串口服务器(如 ser2net), 波特率等设置和 DTR/RTS 一并传送\n"
    u"tcp://主机:端口  原始 TCP 数据流, 线路设置由对端决定\n"
    u"tcp-listen://[地址]:端口  等待设备连入, 不写地址时只在本机 127.0.0.1 监听";
// %1 is the address as entered, so that the user can find the faulty line among several.
inline constexpr char16_t kRemotePortRefused[] = u">>>无效的网络串口地址: %1<<<\n";
// On the status line of an open network port.
inline constexpr char16_t kRemoteConnecting[] = u" ◇正在连接…";
// The additions to the status line each begin with a space and a diamond. They can therefore be
// appended one after another, in any number, without a separator from the code.
inline constexpr char16_t kRemoteListening[] = u" ◇在 %1 等待连接";
// Tells the user why changing the baud rate has no effect on a raw TCP port: the far end decides
// the line settings.
inline constexpr char16_t kRemoteRawLine[] = u" ◇线路设置由对端决定";
// In the receive box.
inline constexpr char16_t kRemoteReconnected[] = u">>>[%1]已重新连接,按原设置打开<<<\n";
// Tells that negotiation data from the server was longer than accepted and has been cut. What the
// user sees afterwards may therefore lack something the server sent.
inline constexpr char16_t kRemoteOverrun[] = u">>>[%1]服务器发来的协商数据超长,已截断<<<\n";
// ---- end network ports ----
// ---- receive box ----
// Shown at the bottom of the receive box while a selection or a scroll holds its view during a
// stream; a click on it returns to the end.
inline constexpr char16_t kFollowPaused[] = u"已暂停跟随 ↓";
// The boxes' names as a screen reader says them.
inline constexpr char16_t kNameRecvBox[] = u"接收框";
// A screen reader speaks these names, so they should stay the words kHelpText uses for the same
// boxes; otherwise a user who hears them cannot match them to the instructions.
inline constexpr char16_t kNameHexBox[] = u"HEX框";
inline constexpr char16_t kNameTextBox[] = u"文本框";
inline constexpr char16_t kNameDelayBox[] = u"延时框";
inline constexpr char16_t kNameStatusBox[] = u"状态栏";
// ---- end receive box ----
// A copy larger than the clipboard takes (%1: its characters).
inline constexpr char16_t kCopyTooLarge[] =
    u"复制失败: 选中的文本太大 (%1 个字符), 请用“保存文本...”保存\n";
// ---- find bar ----
inline constexpr char16_t kFindMatchCase[] = u"区分大小写";
inline constexpr char16_t kFindWholeWord[] = u"全字匹配";
inline constexpr char16_t kFindRegex[] = u"正则表达式";
inline constexpr char16_t kFindHexBytes[] = u"十六进制";
inline constexpr char16_t kFindClose[] = u"关闭(Esc)";
// %1 is the count so far and grows while the search goes on. kFindTotal and kFindCurrent give a
// total, so they are right only after the search has finished.
inline constexpr char16_t kFindCounting[] = u"正在查找…已找到 %1 个";
inline constexpr char16_t kFindTotal[] = u"共 %1 个";
// %1 is the place of the present match and %2 the total. Place 3 of 17 reads "第 3 个，共 17 个".
// Places are counted for people, so the first match is 1 and not 0.
inline constexpr char16_t kFindCurrent[] = u"第 %1 个，共 %2 个";
inline constexpr char16_t kFindNone[] = u"找不到";
// Shown when the search has passed the end and gone on from the top; kFindWrappedEnd is for the
// other direction. Without such a note a jump backwards in the text would be confusing.
inline constexpr char16_t kFindWrappedTop[] = u"已从头开始";
inline constexpr char16_t kFindWrappedEnd[] = u"已从末尾开始";
// %1 is the reason why the expression does not compile, as the regex library words it, so this
// part may be in another language than the rest.
inline constexpr char16_t kFindBadRegex[] = u"表达式无效: %1";
// The example shows the expected form, two digits to a byte and a space between bytes.
inline constexpr char16_t kFindBadHex[] = u"不是十六进制字节(如 0D 0A)";
// ---- end find bar ----
// ---- plot ----
inline constexpr char16_t kExtPlot[] = u"显示波形";
inline constexpr char16_t kPlotTitle[] = u"波形";
// Written along the axis when it shows time, with kPlotIndexAxis for the other case. kPlotAxisTime
// and kPlotAxisIndex are the captions for choosing between the two and start with the axis name.
inline constexpr char16_t kPlotTimeAxis[] = u"时间 (秒)";
inline constexpr char16_t kPlotPause[] = u"暂停";
inline constexpr char16_t kPlotReset[] = u"复位视图";
inline constexpr char16_t kPlotCsvAll[] = u"导出CSV(全部)";
// Differs from the item above in what it writes: only the part in view, so the result depends on
// the present zoom and scroll position.
inline constexpr char16_t kPlotCsvVisible[] = u"导出CSV(可见部分)";
inline constexpr char16_t kPlotPng[] = u"导出PNG";
inline constexpr char16_t kPlotWindow[] = u"窗口";
// The window's length is a number with one of these two units. Changing the unit changes the
// meaning of the same number: 10 is ten seconds or ten points.
inline constexpr char16_t kPlotWindowSeconds[] = u"秒";
inline constexpr char16_t kPlotWindowPoints[] = u"点";
inline constexpr char16_t kPlotAxisTime[] = u"X轴: 接收时间";
inline constexpr char16_t kPlotAxisIndex[] = u"X轴: 序号";
inline constexpr char16_t kPlotIndexAxis[] = u"序号";
inline constexpr char16_t kExtPlotPlacement[] = u"波形位置";
// One of three places for the plot. In the other two it shares the space with the receive box, and
// kExtHelpText says that the divider between them can be dragged.
inline constexpr char16_t kExtPlotWindowed[] = u"独立窗口(默认)";
inline constexpr char16_t kExtPlotRight[] = u"接收框右侧";
inline constexpr char16_t kExtPlotBelow[] = u"接收框下方";
// ---- end plot ----
// ---- send extras ----
// The per-character delay's menu item (%1: the delay in ms).
inline constexpr char16_t kExtCharDelay[] = u"字符间隔: %1 ms...";
// The counts restart from zero when the receive box is cleared, as kExtHelpText explains, or
// through kCountersReset, which leaves the received text alone.
inline constexpr char16_t kExtCounters[] = u"状态栏显示收发字节数和速率";
// On the status line (%1 %2: bytes received and sent, %3 %4: their bytes per second).
inline constexpr char16_t kCountersStatus[] = u" ◇收:%1 发:%2 字节 速率:%3/%4 字节/秒";
// Their paragraph of the help (F1), after the extended options'.
inline constexpr char16_t kSendExtrasHelpText[] =
    u"发送扩展(扩展功能中,默认均为原来的行为):\n"
    u"·字符间隔:文本发送每个字符、文件发送每个字节之后等待0~1000毫秒(0为不等待),\n"
    u"  与行间隔和循环间隔一起起作用;\n"
    u"·收发字节数:状态栏显示接收和发送的字节数及当前速率,清空接收区时归零。\n";
// ---- end send extras ----
// ---- file transfers and line commands ----
inline constexpr char16_t kTransferSendWord[] = u"发送";
inline constexpr char16_t kTransferReceiveWord[] = u"接收";
inline constexpr char16_t kMenuTransfer[] = u"文件传输(lrzsz)";
// One text serves several protocols, as %1 is the protocol's name: "ZMODEM 发送文件...". The name
// stays the same in each language, so only the words after it are translated.
inline constexpr char16_t kTransferSendItem[] = u"%1 发送文件...";
inline constexpr char16_t kTransferReceiveItem[] = u"%1 接收文件...";
inline constexpr char16_t kTransferCancelItem[] = u"取消传输";
inline constexpr char16_t kTransferFolderItem[] = u"接收文件夹...";
inline constexpr char16_t kTransferFolderNow[] = u"接收到: %1";
inline constexpr char16_t kTransferSendTitle[] = u"选择要用%1发送的文件";
inline constexpr char16_t kTransferFolderTitle[] = u"选择接收文件夹";
// XMODEM does not transmit a file name, so the user has to give one before receiving. YMODEM and
// ZMODEM send the name along, which is why a folder is enough for them.
inline constexpr char16_t kTransferSaveTitle[] = u"XMODEM接收保存为";
// %1 is the program that was looked for. The command in the text is the one for systems with apt;
// on others the package name is the useful part.
inline constexpr char16_t kTransferNotInstalled[] =
    u">>>找不到%1,无法传输文件:请安装lrzsz软件包(sudo apt-get install lrzsz)<<<\n";
inline constexpr char16_t kTransferPortClosed[] = u">>>串口未打开,无法传输文件<<<\n";
// Starts with a newline as well as ending with one. Received text may have stopped in the middle
// of a line, and the leading newline puts the notice on a line of its own. The closing lines of a
// transfer have no need of it.
inline constexpr char16_t kTransferSending[] = u"\n>>>%1发送: %2<<<\n";
inline constexpr char16_t kTransferReceiving[] = u"\n>>>%1接收到: %2<<<\n";
// The letter B for bytes follows %2 directly, so the size has to be passed as a bare number: a
// file of 1024 bytes is shown as "(1024B)".
inline constexpr char16_t kTransferGotFile[] = u">>>收到文件: %1 (%2B)<<<\n";
inline constexpr char16_t kTransferDone[] = u">>>%1传输完成<<<\n";
inline constexpr char16_t kTransferCancelled[] = u">>>%1传输已取消<<<\n";
// The second marker is a number of seconds. Passing it in keeps the message true if the waiting
// time is changed, unlike the durations of the line commands below.
inline constexpr char16_t kTransferNoAnswer[] = u">>>%1对方%2秒无应答,传输已取消<<<\n";
// Nothing separates %2 from the words before it. A detail passed in has to bring its own colon or
// brackets, and an empty one leaves a clean sentence.
inline constexpr char16_t kTransferFailed[] = u">>>%1传输失败%2<<<\n";
// The duration and the key are both plain text. 250 appears again in kLineBreakSent and in
// kExtHelpText, so a change of the duration has to be made in all three.
inline constexpr char16_t kLineBreakItem[] = u"发送中断(Break 250毫秒)\tF8";
// According to kExtHelpText the pulse inverts DTR and then restores it, so whether the line goes
// up or down depends on its state before. The 100 is repeated in kLineDtrPulsed and in the help.
inline constexpr char16_t kLineDtrPulseItem[] = u"DTR脉冲(100毫秒)\tShift+F8";
inline constexpr char16_t kLineBreakSent[] = u">>>已发送中断(Break 250毫秒)<<<\n";
// For a port that is open but has no means of sending a break; kLinePortClosed covers the case
// where no port is open. kLineDtrNone makes the same distinction for DTR.
inline constexpr char16_t kLineBreakNone[] = u">>>此端口不能发送中断<<<\n";
inline constexpr char16_t kLineDtrPulsed[] = u">>>DTR脉冲(100毫秒)<<<\n";
inline constexpr char16_t kLineDtrNone[] = u">>>此端口没有可控制的DTR线<<<\n";
inline constexpr char16_t kLinePortClosed[] = u">>>串口未打开<<<\n";
// ---- end file transfers and line commands ----
// ---- receive CR mapping ----
inline constexpr char16_t kExtCrMapping[] = u"接收CR处理";
// With this choice the CR of a CR LF pair becomes a space and the LF breaks the line, so "A", CR,
// LF, "B" shows "A " and then "B".
inline constexpr char16_t kExtCrSpace[] = u"CR显示为空格(默认)";
// For devices that end their lines with CR alone. In the default mode such output would run on in
// one long line with spaces in it.
inline constexpr char16_t kExtCrBreak[] = u"单独的CR也换行";
// The pair counts as a single line end, so "A", CR, LF, "B" gives two lines with no extra space or
// empty line between them.
inline constexpr char16_t kExtCrLfOne[] = u"CR LF只换一行";
// ---- end receive CR mapping ----
// ---- receive view extras ----
inline constexpr char16_t kExtControlPictures[] = u"控制字符显示为符号(␀ ␛ ␡)";
// Picks the form of the stamp only. Whether lines are stamped at all is decided by kExtTimestamps.
inline constexpr char16_t kExtStampFormat[] = u"时间戳格式";
inline constexpr char16_t kExtStampClock[] = u"[时:分:秒.毫秒](默认)";
inline constexpr char16_t kExtStampIso[] = u"日期和时间(ISO 8601)";
inline constexpr char16_t kExtStampDelta[] = u"距上一行的间隔[+秒.毫秒]";
inline constexpr char16_t kCountersReset[] = u"收发字节数清零";
// kExtHelpText sets the limits: echoed data stays out of the log files, and keys typed in terminal
// mode use the echo of kOptDirectSendKeyShow instead.
inline constexpr char16_t kExtLocalEcho[] = u"本地回显(发送的数据另用颜色显示在接收框)";
// Ctrl with the up and down arrows already moves the divider between the boxes, so the history
// uses the page keys. kExtHelpText gives the bounds: the last 50 different texts, each of up to
// 4096 characters.
inline constexpr char16_t kExtSendHistory[] = u"记录文本发送历史(Ctrl+PageUp/PageDown调出)";
inline constexpr char16_t kHistoryMenu[] = u"发送历史";
inline constexpr char16_t kHistoryClear[] = u"清空发送历史";
// ---- end receive view extras ----
// ---- watch words ----
inline constexpr char16_t kExtWatchWords[] = u"关注词…";
inline constexpr char16_t kWatchWordsTitle[] = u"关注词";
// The limit of 16 is written as digits here and in kExtHelpText, while kWatchTooMany takes it as a
// marker. Raising it means editing both texts by hand.
inline constexpr char16_t kWatchWordsHint[] =
    u"每行一个词(勾选“正则表达式”时每行一个表达式),最多16个。\n"
    u"接收框中出现的每一处都以该行的颜色标出,状态栏显示每个词出现的次数。";
// Why the editor keeps the list (%1: the line's number).
inline constexpr char16_t kWatchBadRegex[] = u"第%1行的表达式无效: %2";
inline constexpr char16_t kWatchTooMany[] = u"最多%1个关注词";
// %1 is the number of the offending line, counted from 1 as the user sees it, and %2 the greatest
// length allowed, so the user knows both where to go and how much to cut.
inline constexpr char16_t kWatchTooLong[] = u"第%1行太长(最多%2个字符)";
// On the status line while any word is set (%1: the words, each "word:count").
inline constexpr char16_t kWatchStatus[] = u" ◇关注词 %1";
// One word with its count, to be joined into %1 of kWatchStatus: "ERROR" and 12 give "ERROR:12".
// The word is the user's own text, so both values should go in with one call of arg. Filled one
// after the other, a word "%2" would first give "%2:%2" and then "12:12".
inline constexpr char16_t kWatchStatusItem[] = u"%1:%2";
// Picks the colour of the line under the caret.
inline constexpr char16_t kWatchColourButton[] = u"颜色(&C)…";
// ---- end watch words ----
// ---- interface language ----
// In both languages, so that either reader finds it.
inline constexpr char16_t kExtLanguage[] = u"界面语言 / Language";
inline constexpr char16_t kExtLanguageSystem[] = u"跟随系统";
// Each language is named in its own script, so that a user who cannot read the present interface
// can still find the right entry. The names should therefore stay as they are in a translation.
inline constexpr char16_t kExtLanguageChinese[] = u"中文";
inline constexpr char16_t kExtLanguageEnglish[] = u"English";
// ---- end interface language ----
} // namespace texts::source

#include "TextObjects.h"
