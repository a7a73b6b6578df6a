#pragma once

#include "persist/ArchiveSlots.h"
#include "platform/model/ITextBox.h"
#include "platform/model/MenuTree.h"
#include "platform/model/Rect.h"
#include "utils/DriveList.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

struct AppState;

// The two menus of the main dialog as data, rebuilt at every opening so that their checks,
// greyed items and texts mirror the state of that moment. Core code: no window involved.

// Width in pixels of a text as the menu font draws it.
using TextWidthFn = std::function<int(const QString&)>;

// Images of the edit items (the same image checked and unchecked).
namespace menubitmap {
inline constexpr int kCut = 100;
inline constexpr int kClear = 101;
inline constexpr int kCopy = 102;
inline constexpr int kPaste = 103;
inline constexpr int kSelectAll = 104;
} // namespace menubitmap

// The box a right click at a client point opened the menu on: the last of 1005, 1006, 1010,
// 1007 (tested in that order) whose rectangle holds the point; 0 for none.
int ContextBoxAt(int x, int y, const std::function<Rect(int)>& rectOf);

enum class ContextMenuKind {
    None,  // no box under the point, or a text or hex send runs
    Delay, // the delay box: its four modes only
    Full,
};
ContextMenuKind ContextMenuKindFor(int ctrlId, const AppState& state);

// What the full menu shows besides the state record.
struct ContextMenuInput {
    int ctrlId = 0;
    TextRange selection;           // the box's selection now
    QStringList ports;             // display texts, in list order
    int selectedPort = -1;         // index of the selected port in the list; -1 when not listed
    std::vector<DriveInfo> drives; // as just enumerated
    bool fileLoaded = false;
    QString loadedFileTitle;
    std::vector<ArchiveSlotView> snippets; // slots 0..20; a missing slot shows its defaults
    TextWidthFn textWidth;
};

// The menu for a right click: sets ContextCtrlId, and for the full menu also ContextSel and
// ContextSelEmpty. nullopt when no menu is shown.
std::optional<MenuTree> BuildContextMenu(const ContextMenuInput& in, AppState& state);

// The pieces, as the full menu assembles them.
MenuTree BuildDelayMenu(int selectedDelayType);
MenuTree BuildPortListMenu(const QStringList& ports, int selectedPort);
MenuTree BuildPortSettingsMenu(const AppState& state, MenuTree portList);
MenuTree BuildPathsMenu(const std::vector<DriveInfo>& drives);
MenuTree BuildToolsMenu();
MenuTree BuildColourMenu();
MenuTree BuildSnippetMenu(const std::vector<ArchiveSlotView>& snippets,
                          const TextWidthFn& textWidth);

// A snippet's menu text: the title cut to 200 pixels (a default title is never cut) and the
// content cut to 300 pixels.
QString SnippetLabel(const ArchiveSlotView& slot, int nn, const TextWidthFn& textWidth);

// The text without its leading white space, cut so that it fits `width` pixels: when the
// whole text is not narrower, the shortest prefix that reaches the width followed by "...",
// or when no shorter prefix reaches it, the text without its last character.
QString FitMenuText(const QString& text, int width, const TextWidthFn& textWidth);

// The window's own commands at the top of the system menu.
namespace syscmd {
inline constexpr unsigned kMinimize = 0xF020;
inline constexpr unsigned kMaximize = 0xF030;
inline constexpr unsigned kClose = 0xF060;
inline constexpr unsigned kRestore = 0xF120;
} // namespace syscmd

// The system menu: the window's own commands, the removable drives (id 0x8064 + index in the
// whole list), then the seven tool items, the last with the version.
MenuTree BuildSystemMenu(const std::vector<DriveInfo>& drives, bool maximized);
