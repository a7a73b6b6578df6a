#pragma once

// Every user-visible text of the program, in UTF-8. Sources elsewhere stay ASCII.
// Grouped by subsystem; keep each group's texts in its section.

namespace texts {

// ---- application shell ----
inline constexpr char16_t kTemplateCaption[] = u"远帆的声音";
inline constexpr char16_t kVersionText[] = u"(Ver:0.227)";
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
// ---- end serial ----

// ---- receive and display ----
// ---- end receive and display ----

// ---- sending ----
// ---- end sending ----

// ---- persistence ----
inline constexpr char16_t kArchiveTitlePrefix[] = u"远帆记忆";
// ---- end persistence ----

// ---- utilities ----
// ---- end utilities ----

} // namespace texts
