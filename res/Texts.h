#pragma once

// Every user-visible text of the program, in UTF-8. Sources elsewhere stay ASCII.
// Grouped by subsystem; keep each group's texts in its section.

namespace texts {

// ---- application shell ----
inline constexpr char16_t kTemplateCaption[] = u"远帆的声音";
inline constexpr char16_t kVersionText[] = u"(Ver:0.227)";
// ---- end application shell ----

// ---- serial ----
// ---- end serial ----

// ---- receive and display ----
// ---- end receive and display ----

// ---- sending ----
// ---- end sending ----

// ---- persistence ----
inline constexpr char16_t kArchiveTitlePrefix[] = u"远帆记忆";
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
