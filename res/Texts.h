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
