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
// ---- end utilities ----

} // namespace texts
