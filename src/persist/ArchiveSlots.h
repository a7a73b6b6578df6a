#pragma once

#include "persist/ArchiveFormat.h"
#include "platform/sys/FileReplace.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class CRegSettingsKey;
class ITextBox;

// The 21 snippet slots as values of the settings key: "SaveTitle[nn]" and
// "SaveContent[nn]". Nothing is cached: every reader reads the store afresh. UI thread.

inline constexpr int kArchiveSlotCommandFirst = 4200;
// A title keeps at most this many characters of a selection, a content at most kContentClip.
inline constexpr int kArchiveTitleClip = 100;
inline constexpr int kArchiveContentClip = 60000;

QString ArchiveSlotSuffix(int nn);       // "[07]"
QString ArchiveTitleValueName(int nn);   // "SaveTitle[07]"
QString ArchiveContentValueName(int nn); // "SaveContent[07]"
QString ArchiveDefaultTitle(int nn);     // "远帆记忆[07]"

// A slot as the menu shows it: the stored title or the default one, and the content.
struct ArchiveSlotView {
    QString title;
    bool defaultTitle = false;
    std::optional<QString> content; // nothing when absent
};
ArchiveSlotView ReadArchiveSlot(CRegSettingsKey& key, int nn);

enum class ArchiveQuestion { UpdateTitle, UpdateContent };
// Modifier state when a slot command arrives.
struct ArchiveSlotKeys {
    bool titleMode = false;  // Shift or the middle button
    bool clearFirst = false; // Ctrl or the middle button
};
enum class ArchiveSlotOutcome { Ignored, Stored, Declined, Recalled };

// A slot command on a box (null when the context menu was not over one of the three boxes):
// a selection is stored as the title (title mode, first 100 characters) or the content
// (first 60000 characters, left selected afterwards) after the question is answered Yes; no
// selection recalls the content at the caret, after clearing the box when asked (both steps
// undoable).
ArchiveSlotOutcome RunArchiveSlotCommand(CRegSettingsKey& key, ITextBox* box, int nn,
                                         ArchiveSlotKeys keys,
                                         const std::function<bool(ArchiveQuestion)>& confirm);

// "清空存档" after Yes: every slot gets its default title and loses its content.
void ClearArchive(CRegSettingsKey& key);

// The slots as export writes them (absent values empty, text up to the first NUL).
std::vector<ArchiveSlot> CollectArchive(CRegSettingsKey& key);
// Import: each record that read writes its slot (an empty title becomes the default one, an
// empty content deletes the value); a failed record leaves its slot alone.
void ApplyArchive(CRegSettingsKey& key, const std::vector<std::optional<ArchiveSlot>>& records);

// A path whose part from its last "." on is ".mosk" in any case.
bool HasArchiveExtension(const QString& path);
// The path, with ".mosk" appended unless it already ends so.
QString WithArchiveExtension(const QString& path);

// "导出存档..." / "导入存档...": the file dialog (returning a path, or nothing on cancel)
// runs unless one of the same kind is open (running guards it); the extension rule applies
// to the chosen path. Export reports the write's result (nothing on cancel or while running:
// no message is ever shown); import reports whether the file could be read.
std::optional<ReplaceResult>
ExportArchiveCommand(CRegSettingsKey& key, bool& running,
                     const std::function<std::optional<QString>()>& choosePath);
std::optional<bool> ImportArchiveCommand(CRegSettingsKey& key, bool& running,
                                         const std::function<std::optional<QString>()>& choosePath);
