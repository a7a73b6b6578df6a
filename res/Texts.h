#pragma once

// Every user-visible text of the program, in UTF-8. Sources elsewhere stay ASCII.
// Grouped by subsystem; keep each group's texts in its section.

namespace texts {

// ---- application shell ----
inline constexpr char16_t kTemplateCaption[] = u"远帆的声音";
inline constexpr char16_t kVersionText[] = u"(Ver:0.227)";
// ---- end application shell ----

// ---- serial ----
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
// ---- end persistence ----

// ---- utilities ----
// ---- end utilities ----

} // namespace texts
