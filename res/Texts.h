#pragma once

// Every user-visible text of the program, in UTF-8. Sources elsewhere stay ASCII.
// Grouped by subsystem; keep each group's texts in its section.

namespace texts {

// ---- application shell ----
inline constexpr char16_t kTemplateCaption[] = u"远帆的声音";
inline constexpr char16_t kVersionText[] = u"(Ver:0.227)";
// dialog template captions
inline constexpr char16_t kCaptionSendHex[] = u"HEX发送";
inline constexpr char16_t kCaptionSendText[] = u"文本发送";
inline constexpr char16_t kCaptionClear[] = u"清";
inline constexpr char16_t kCaptionOpen[] = u"开";
inline constexpr char16_t kCaptionTopMost[] = u"最前端";
inline constexpr char16_t kCaptionViewMode[] = u"文";
// prompt buttons and default dialog titles
inline constexpr char16_t kButtonYes[] = u"是(&Y)";
inline constexpr char16_t kButtonNo[] = u"否(&N)";
inline constexpr char16_t kButtonOk[] = u"确定";
inline constexpr char16_t kButtonCancel[] = u"取消";
inline constexpr char16_t kOpenFileTitle[] = u"打开";
inline constexpr char16_t kSaveFileTitle[] = u"另存为";
inline constexpr char16_t kColourDialogTitle[] = u"颜色";
// ---- end application shell ----

// ---- serial ----
// Descriptions in the port list, shown as "<description> (<name>)".
inline constexpr char16_t kPortDescUsbSerial[] = u"USB-SERIAL";
inline constexpr char16_t kPortDescUsbAcm[] = u"USB 串行设备";
inline constexpr char16_t kPortDescCommPort[] = u"通信端口";
inline constexpr char16_t kPortDescBluetooth[] = u"蓝牙串口";
inline constexpr char16_t kPortDescVirtual[] = u"虚拟串口";
// Line-setting labels of the parity and flow-control tables.
inline constexpr char16_t kParityNone[] = u"None";
inline constexpr char16_t kParityOdd[] = u"Odd";
inline constexpr char16_t kParityEven[] = u"Even";
inline constexpr char16_t kParityMark[] = u"Mark";
inline constexpr char16_t kParitySpace[] = u"Space";
inline constexpr char16_t kFlowNone[] = u"NA";
inline constexpr char16_t kFlowCts[] = u"CTS";
inline constexpr char16_t kFlowDsr[] = u"DSR";
inline constexpr char16_t kFlowSoftware[] = u"SW";
// Status line: open mark, position, count, port text; rate (in brackets when custom), data
// bits, stop bits label, parity label.
inline constexpr char16_t kStatusFormat[] =
    u"%1[%2/%3]%4 \n◇波特率:%5%6%7 ◇数据位: %8 ◇停止位: %9 ◇校验: %10";
inline constexpr char16_t kPortOpenMark[] = u"★";
inline constexpr char16_t kPortClosedMark[] = u"☆";
inline constexpr char16_t kPortVanished[] = u"端口%1已神秘消失!";
inline constexpr char16_t kPortListHeader[] = u"...............串口列表..............\n";
inline constexpr char16_t kPortListNone[] = u"未发现串口!\n";
inline constexpr char16_t kPortListEntry[] = u"%1.%2 \n";
inline constexpr char16_t kPortListFooter[] = u"...........按F1查看更多帮助...........\n";
inline constexpr char16_t kPortArrived[] = u">>>发现[%1]<<<\n";
inline constexpr char16_t kPortRemoved[] = u">>>[%1]消失<<<\n";
inline constexpr char16_t kOpenButtonOpen[] = u"开";
inline constexpr char16_t kOpenButtonClose[] = u"关";
inline constexpr char16_t kCustomBaudPrompt[] =
    u"按[是]更新 波特率为: %1 bps\n按[否]放弃\n\n[注]:使用非常规波特率,结果不可预测\n请谨慎使用!\n";
inline constexpr char16_t kCustomBaudCaption[] = u"☆更新[自定义]波特率?";
// ---- end serial ----

// ---- receive and display ----
inline constexpr char16_t kViewModeText[] = u"文";
inline constexpr char16_t kViewModeNumber[] = u"数";
inline constexpr char16_t kRestoreColoursPrompt[] = u"按[是] 恢复默认色彩\n按[否] 放弃恢复";
inline constexpr char16_t kRestoreColoursCaption[] = u"恢复色彩?";
// ---- end receive and display ----

// ---- sending ----
inline constexpr char16_t kSendTextCaption[] = u"文本发送";
inline constexpr char16_t kSendHexCaption[] = u"HEX发送";
inline constexpr char16_t kCancelSendCaption[] = u"取消发送";
inline constexpr char16_t kSendSelectionItem[] = u"发送选定";
inline constexpr char16_t kOptAtCmdAddCr[] = u"AT指令未尾发送CR(\\r,0x0d)";
inline constexpr char16_t kOptDirectSendKeyShow[] = u"()输入回显(Shift+Tab)";
inline constexpr char16_t kOptDirectSendKeyEnable[] = u"[K]按键输入立即发送[Tab]";
inline constexpr char16_t kOptSendReturnKeyCr[] = u"回车键发送CR(\\r,0x0d)";
inline constexpr char16_t kOptSendReturnKeyLf[] = u"回车键发送LF(\\n,0x0a)";
inline constexpr char16_t kOptAutoOpenPort1stSend[] = u"首次发送自动打开串口";
inline constexpr char16_t kDelayOffCaption[] = u"禁用定时(白)";
inline constexpr char16_t kDelayLoopAllCaption[] = u"循环全部(红)";
inline constexpr char16_t kDelayLoopLinesCaption[] = u"循环行间(蓝)";
inline constexpr char16_t kDelayOnceLinesCaption[] = u"单次行间(绿)";
inline constexpr char16_t kDelayLoopAllLabel[] = u"[全部]";
inline constexpr char16_t kDelayLoopLinesLabel[] = u"[行间]";
inline constexpr char16_t kDelayOnceLinesLabel[] = u"[单次]";
// ---- end sending ----

// ---- persistence ----
inline constexpr char16_t kArchiveTitlePrefix[] = u"远帆记忆";
// Files for sending (the loaded-file report and the file send's lines).
inline constexpr char16_t kFileLoadedPrefix[] = u"已加载:";
inline constexpr char16_t kFileEncodingPrefix[] = u"编码:";
inline constexpr char16_t kFileSizePrefix[] = u"拢共:";
inline constexpr char16_t kFileSendingPrefix[] = u"正在发送:";
inline constexpr char16_t kFileSendDonePrefix[] = u"发送完成:";
inline constexpr char16_t kFileSendCancelledPrefix[] = u"发送取消:";
inline constexpr char16_t kAnsiTextFileFilter[] = u"ANSI文本文件 (*.txt)";
// Archive prompts and file dialog.
inline constexpr char16_t kArchiveTitleQuestion[] = u"按[是]更新 存档标题\n按[否]放弃";
inline constexpr char16_t kArchiveTitleCaption[] = u"改变存档标题?";
inline constexpr char16_t kArchiveContentQuestion[] =
    u"按[是]更新 存档内容\n成功存入的内容以高亮选中表示\n按[否]放弃";
inline constexpr char16_t kArchiveContentCaption[] = u"改变存档内容?";
inline constexpr char16_t kArchiveClearQuestion[] = u"按[是]清空存档\n按[否]放弃";
inline constexpr char16_t kArchiveClearCaption[] = u"清除存档?";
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
// ---- end persistence ----

// ---- utilities ----
// Drive list.
inline constexpr char16_t kNoVolumeLabel[] = u"无卷标";
inline constexpr char16_t kNoFileSystem[] = u"N/A";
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
inline constexpr char16_t kPartitionListHeading[] = u"...................分区列表................\n";
inline constexpr char16_t kPartitionEntry[] = u"※(%1)[%2]　%3\n可用空间%4\n已使用%5\n";
inline constexpr char16_t kDriveReportEnd[] = u"...........................................\n";
// Volume arrival and removal, eject.
inline constexpr char16_t kVolumeArrived[] = u">>>◆发现新硬盘 (%1)[%2]<<<\n※可用空间: %3\n※已使用: %4\n";
inline constexpr char16_t kVolumeRemoved[] = u">>>已移除 (%1)[%2]<<< \n";
inline constexpr char16_t kEjectStarted[] = u"...正在移除(%1)[%2]...\n";
inline constexpr char16_t kEjectFailed[] = u"...(%1)[%2]移除失败!...\n...你确定它可以\"移动\"?...\n";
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
inline constexpr char16_t kSysMenuCalculator[] = u"计算器/记事本";
inline constexpr char16_t kSysMenuConsole[] = u"命令行/画图";
inline constexpr char16_t kSysMenuDesktop[] = u"显示桌面/文件夹";
inline constexpr char16_t kSysMenuComputer[] = u"我的电脑/设备管理器";
inline constexpr char16_t kSysMenuKeyboard[] = u"屏幕键盘/系统信息";
inline constexpr char16_t kSysMenuMonitor[] = u"关闭显示器/蓝牙传送";
inline constexpr char16_t kSysMenuHomepage[] = u"访问主页";
// The information console.
inline constexpr char16_t kConsoleTitle[] = u"命令行";
inline constexpr char16_t kConsoleComputerName[] = u"★计算机名: ";
inline constexpr char16_t kConsoleUserName[] = u"★用户名: ";
inline constexpr char16_t kConsoleAddresses[] = u"★本地IP地址: ";
// ---- end utilities ----

} // namespace texts
