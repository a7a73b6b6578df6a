/*
 * Builds the right-click menu and the system menu as MenuTree values, working from the state
 * record and the input gathered for one opening. BuildContextMenu is the entry for a right click:
 * it stores the clicked box, lets ContextMenuKindFor choose between no menu, the delay menu and
 * the full one, and assembles the full one from the smaller builders. The edit menu is created
 * first in its plain form, and checks, greyed items and texts are then applied by command id, so
 * the items must exist before the Apply functions run. No command is carried out here; the state
 * is written in BuildContextMenu alone, in its Context fields.
 */
#include "app/ContextMenu.h"

#include "app/ExtendedMenu.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "display/ColourTable.h"
#include "res/Texts.h"
#include "send/DelayModes.h"
#include "serial/PortSettingTables.h"
#include "utils/CToolLauncher.h"

#include <span>
#include <utility>

namespace {

QString T(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Rows 0 to 20 are built whatever the number of slots handed in, so the ids run from kSlotFirst to
// kSlotFirst + 20.
constexpr int kSnippetSlots = 21;
constexpr int kSnippetTitleWidth = 200;
constexpr int kSnippetContentWidth = 300;
// The value of DRIVE_REMOVABLE in the Windows API. Drives of another type get no eject item and
// are left out of the system menu.
constexpr std::uint32_t kDriveRemovable = 2;

// The rows keep the order of the table and come out unchecked; BuildPortSettingsMenu checks the
// selected ones afterwards by id.
MenuTree TableItems(std::span<const PortSettingEntry> table) {
    MenuTree items;
    for (const PortSettingEntry& row : table) {
        items.push_back(MenuCommand(row.Id, T(row.Label)));
    }
    return items;
}

// Takes and returns the item by value so that it can wrap a MenuCommand call inside an initializer
// list.
MenuItem WithBitmap(MenuItem item, int bitmapId) {
    item.bitmapId = bitmapId;
    return item;
}

// The edit menu as its resource holds it: the five edit commands, and the extras with their
// file, table and receive-box commands.
MenuTree EditMenu() {
    // The innermost popup is built first because each list is moved into the popup that holds it;
    // recvMode and extras must not be used after that.
    MenuTree recvMode = {
        MenuCommand(ids::kOptDisableTerminalAll, T(texts::kOptDisableTerminalAll)),
        MenuCommand(ids::kOptCursorAuto2LastLine, T(texts::kOptCursorAuto2LastLine)),
        MenuCommand(ids::kOptDirectSendKeyEnable, T(texts::kOptDirectSendKeyEnable)),
        MenuCommand(ids::kOptDirectSendKeyShow, T(texts::kOptDirectSendKeyShow)),
        MenuCommand(ids::kOptAutoOpenPort1stSend, T(texts::kOptAutoOpenPort1stSend)),
        MenuCommand(ids::kOptAtCmdAddCr, T(texts::kOptAtCmdAddCr)),
        MenuCommand(ids::kOptSendReturnKeyCr, T(texts::kOptSendReturnKeyCr)),
        MenuCommand(ids::kOptSendReturnKeyLf, T(texts::kOptSendReturnKeyLf)),
    };
    MenuTree extras = {
        MenuCommand(ids::kCmdSaveText, T(texts::kMenuSaveText)),
        MenuCommand(ids::kCmdLoadText, T(texts::kMenuLoadText)),
        MenuSeparator(),
        MenuCommand(ids::kCmdSendFile, T(texts::kMenuSendFile)),
        MenuCommand(ids::kCmdLoadFile, T(texts::kMenuLoadFile)),
        MenuSeparator(),
        MenuCommand(ids::kCmdFormatClipboard, T(texts::kMenuFormatClipboard)),
        MenuCommand(ids::kCmdAsciiTable, T(texts::kMenuAsciiTable)),
        MenuCommand(ids::kCmdGbkTable, T(texts::kMenuGbkTable)),
        MenuSeparator(),
        MenuPopup(T(texts::kMenuRecvMode), std::move(recvMode)),
    };
    return {
        WithBitmap(MenuCommand(ids::kCmdClearBox, T(texts::kMenuClear)), menubitmap::kClear),
        WithBitmap(MenuCommand(ids::kCmdCut, T(texts::kMenuCut)), menubitmap::kCut),
        WithBitmap(MenuCommand(ids::kCmdCopy, T(texts::kMenuCopy)), menubitmap::kCopy),
        WithBitmap(MenuCommand(ids::kCmdPaste, T(texts::kMenuPaste)), menubitmap::kPaste),
        WithBitmap(MenuCommand(ids::kCmdSelectAll, T(texts::kMenuSelectAll)),
                   menubitmap::kSelectAll),
        MenuSeparator(),
        MenuPopup(T(texts::kMenuExtras), std::move(extras)),
    };
}

void ApplyOptions(MenuTree& menu, const AppState& state) {
    CheckMenuItem(menu, ids::kOptDisableTerminalAll, state.DisableTerminalAll);
    CheckMenuItem(menu, ids::kOptCursorAuto2LastLine, state.CursorAuto2LastLine);
    CheckMenuItem(menu, ids::kOptAtCmdAddCr, state.ATCmdAddCR);
    CheckMenuItem(menu, ids::kOptDirectSendKeyShow, state.DirectSendKeyShow);
    CheckMenuItem(menu, ids::kOptDirectSendKeyEnable, state.DirectSendKeyEnable);
    CheckMenuItem(menu, ids::kOptSendReturnKeyCr, state.SendReturnKeyCR);
    CheckMenuItem(menu, ids::kOptSendReturnKeyLf, state.SendReturnKeyLF);
    CheckMenuItem(menu, ids::kOptAutoOpenPort1stSend, state.AutoOpenPort1stSend);
    // Greying leaves the checks as they are, so the stored settings stay readable. The disabling
    // option itself is not in the list, otherwise it could not be switched off again from this
    // menu.
    if (state.DisableTerminalAll) {
        for (int id :
             {ids::kOptCursorAuto2LastLine, ids::kOptAtCmdAddCr, ids::kOptDirectSendKeyShow,
              ids::kOptDirectSendKeyEnable, ids::kOptSendReturnKeyCr, ids::kOptSendReturnKeyLf,
              ids::kOptAutoOpenPort1stSend}) {
            GreyMenuItem(menu, id, true);
        }
    }
}

// With a file loaded the load item shows its title, and while that file is being sent the load
// item is greyed and the send item becomes the cancel item. Without a loaded file there is nothing
// to send, so the send item is greyed.
void ApplyLoadedFile(MenuTree& menu, const ContextMenuInput& in, const AppState& state) {
    if (in.fileLoaded) {
        SetMenuItemText(menu, ids::kCmdLoadFile, T(texts::kFileLoadedPrefix) + in.loadedFileTitle);
        GreyMenuItem(menu, ids::kCmdLoadFile, state.FileSendBusy);
        if (state.FileSendBusy) {
            SetMenuItemText(menu, ids::kCmdSendFile, T(texts::kCancelSendCaption));
        }
    } else {
        GreyMenuItem(menu, ids::kCmdSendFile, true);
    }
    // Comes after the file cases so that a running selection send greys the send item whether a
    // file is loaded or not.
    if (state.SelSendBusy) {
        GreyMenuItem(menu, ids::kCmdSendFile, true);
    }
}

// The brackets tell the two popups apart: a colour named Red reads [Red] as a text colour and
// (Red) as a background colour.
QString ColourCaption(const NamedColour& colour, bool text) {
    const QString name = T(colour.name);
    return text ? u'[' + name + u']' : u'(' + name + u')';
}

// One of the two colour popups: the six groups of three shades, then the custom colour and
// the five plain colours, each group after a separator.
MenuTree ColourPopup(bool text) {
    // The colour table is keyed by text colour ids, and a background id lies kColourBackOffset
    // below its text id. Shade 181 thus gets id 181 in the text popup and 181 - kColourBackOffset
    // in the other.
    const int offset = text ? 0 : kColourBackOffset;
    MenuTree items;
    // Looks the id up in the table on each call; an id without a row there adds no item, so a gap
    // in the table leaves no blank entry.
    auto add = [&](int textId) {
        for (const NamedColour& c : NamedColours()) {
            if (c.textId == textId) {
                items.push_back(MenuCommand(textId - offset, ColourCaption(c, text)));
            }
        }
    };
    for (int group = 0; group < 6; ++group) {
        for (int k = 0; k < 3; ++k) {
            // The shades take the ids 181 to 198: group 2 with k 1, for example, gives 181 + 6 + 1
            // = 188.
            add(181 + group * 3 + k);
        }
        items.push_back(MenuSeparator());
    }
    // These ids end just below the first shade at 181. The separator closing the sixth group
    // already divides them from the shades.
    for (int id = ids::kColourTextFirst; id < 181; ++id) {
        add(id);
    }
    return items;
}

// Letter C, label Data, type name Fixed and file system NTFS give "(C)[Data]   Fixed[NTFS]".
QString DriveLine(const DriveInfo& d) {
    return u'(' + d.letter + QLatin1String(")[") + d.label + QLatin1String("]   ") + d.typeName +
           u'[' + d.fileSystem + u']';
}

} // namespace

int ContextBoxAt(int x, int y, const std::function<Rect(int)>& rectOf) {
    int id = 0;
    for (int box : {ids::IDC_RECV, ids::IDC_TEXT_INPUT, ids::IDC_HEX_INPUT, ids::IDC_DELAY}) {
        // A hit does not end the loop: where rectangles overlap, the later box in the list wins,
        // so the order of the ids matters.
        if (rectOf(box).Contains(x, y)) {
            id = box;
        }
    }
    return id;
}

ContextMenuKind ContextMenuKindFor(int ctrlId, const AppState& state) {
    // Tested before the busy flags, so the delay menu opens even while a text or hex send runs.
    if (ctrlId == ids::IDC_DELAY) {
        return ContextMenuKind::Delay;
    }
    if (ctrlId == 0 || state.HexSendBusy || state.TextSendBusy) {
        return ContextMenuKind::None;
    }
    return ContextMenuKind::Full;
}

MenuTree BuildDelayMenu(int selectedDelayType) {
    MenuTree menu;
    for (const DelayModeRow& row : DelayModes()) {
        MenuItem item = MenuCommand(row.id, T(row.caption));
        // An id that matches no row leaves the whole menu unchecked.
        item.checked = row.id == selectedDelayType;
        menu.push_back(std::move(item));
    }
    return menu;
}

MenuTree BuildPortListMenu(const QStringList& ports, int selectedPort) {
    MenuTree menu;
    for (int i = 0; i < ports.size(); ++i) {
        // The id carries the position in the list: the third port, index 2, gets kPortSelectBase +
        // 2. NextPortId and PreviousPortId step through the same range, so the numbering must stay
        // the same in both places.
        MenuItem item = MenuCommand(ids::kPortSelectBase + i, ports[i]);
        item.checked = i == selectedPort;
        menu.push_back(std::move(item));
    }
    return menu;
}

MenuTree BuildPortSettingsMenu(const AppState& state, MenuTree portList) {
    MenuTree baud;
    // The custom rate stands above the table's rates and shows its number in brackets: 250000
    // reads [250000].
    baud.push_back(
        MenuCommand(ids::kBaudCustom, QStringLiteral("[%1]").arg(state.UserDefineBaudrate)));
    // The temporary tree lives until the loop ends, so its items can be moved out one by one.
    for (MenuItem& item : TableItems(kBaudRateTable)) {
        baud.push_back(std::move(item));
    }
    MenuTree menu = {
        MenuPopup(T(texts::kMenuPorts), std::move(portList)),
        MenuPopup(T(texts::kMenuBaudRate), std::move(baud)),
        MenuPopup(T(texts::kMenuDataBits), TableItems(kDataBitsTable)),
        MenuPopup(T(texts::kMenuStopBits), TableItems(kStopBitsTable)),
        MenuPopup(T(texts::kMenuParity), TableItems(kParityTable)),
    };
    // Each stored id is tried in all four setting popups, so the order of the ids here need not
    // match the order of the popups. Index 0 is the port list, whose check BuildPortListMenu has
    // already set.
    for (int id : {state.Selected_BaudRate, state.Selected_Parity, state.Selected_DataBits,
                   state.Selected_StopBits}) {
        // Only the setting groups: a corrupt stored id must not check a port item.
        for (std::size_t group = 1; group < menu.size(); ++group) {
            CheckMenuItem(menu[group].submenu, id, true);
        }
    }
    return menu;
}

MenuTree BuildPathsMenu(const std::vector<DriveInfo>& drives) {
    MenuTree menu = {
        MenuCommand(ids::kCmdDesktop, T(texts::kMenuDesktop)),
        MenuCommand(ids::kCmdComputer, T(texts::kMenuComputer)),
    };
    for (std::size_t i = 0; i < drives.size(); ++i) {
        const DriveInfo& d = drives[i];
        const int k = static_cast<int>(i);
        menu.push_back(MenuSeparator());
        menu.push_back(MenuCommand(ids::kDriveOpenBase + k, DriveLine(d)));
        // The line with free and used space has the same id as the open item above it; it is
        // disabled because it is there to be read, not chosen.
        MenuItem space =
            MenuCommand(ids::kDriveOpenBase + k, T(texts::kDriveMenuFree) + d.freeTotal +
                                                     T(texts::kDriveMenuUsed) + d.usedTotal);
        space.disabled = true;
        menu.push_back(std::move(space));
        // The eject id uses the same index as the open id: the drive at index 3 has kDriveOpenBase
        // + 3 and kDriveEjectBase + 3, so a handler can find it in the list by subtracting the
        // base.
        if (d.driveType == kDriveRemovable) {
            menu.push_back(MenuCommand(ids::kDriveEjectBase + k,
                                       T(texts::kDriveMenuEject) + QLatin1String("](") + d.letter +
                                           QLatin1String(")[") + d.label + u']'));
        }
    }
    return menu;
}

MenuTree BuildToolsMenu() {
    MenuTree menu;
    for (const ToolEntry& tool : ToolTable()) {
        menu.push_back(MenuCommand(tool.id, tool.caption));
    }
    return menu;
}

MenuTree BuildColourMenu() {
    return {
        MenuPopup(T(texts::kMenuTextColour), ColourPopup(true)),
        MenuPopup(T(texts::kMenuBackColour), ColourPopup(false)),
        MenuCommand(ids::kColourDefault, T(texts::kMenuDefaultColours)),
    };
}

// With 10 pixels a character and a width of 30, "ab" (20) comes back unchanged. "abcd" (40) is
// scanned until "abc" reaches 30 and becomes "abc...".
QString FitMenuText(const QString& text, int width, const TextWidthFn& textWidth) {
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace()) {
        ++start;
    }
    const QString s = text.mid(start);
    // Text made of white space alone ends here as an empty string. The comparison is strict, so a
    // text of exactly the width goes on to be cut.
    if (s.isEmpty() || textWidth(s) < width) {
        return s;
    }
    // The first prefix that reaches the width is short, so the scan ends early whatever the
    // length of the text.
    for (qsizetype n = 0; n < s.size(); ++n) {
        const QString prefix = s.left(n);
        if (textWidth(prefix) >= width) {
            return prefix + QStringLiteral("...");
        }
    }
    // Reached when the whole text alone reaches the width: at 10 pixels a character and width 30,
    // "abc" has no shorter prefix of 30 and becomes "ab", without dots.
    return s.left(s.size() - 1);
}

QString SnippetLabel(const ArchiveSlotView& slot, int nn, const TextWidthFn& textWidth) {
    const QString title = slot.defaultTitle
                              ? ArchiveDefaultTitle(nn)
                              : FitMenuText(slot.title, kSnippetTitleWidth, textWidth);
    // A slot without content still shows its pair of quotes, with nothing between them.
    const QString content =
        slot.content ? FitMenuText(*slot.content, kSnippetContentWidth, textWidth) : QString();
    return T(texts::kSlotTitleOpen) + title + T(texts::kSlotTitleClose) + u'"' + content + u'"';
}

MenuTree BuildSnippetMenu(const std::vector<ArchiveSlotView>& snippets,
                          const TextWidthFn& textWidth) {
    MenuTree menu = {
        MenuCommand(ids::kCmdArchiveImport, T(texts::kMenuArchiveImport)),
        MenuCommand(ids::kCmdArchiveExport, T(texts::kMenuArchiveExport)),
        MenuCommand(ids::kCmdArchiveClear, T(texts::kMenuArchiveClear)),
        MenuSeparator(),
    };
    for (int nn = 0; nn < kSnippetSlots; ++nn) {
        ArchiveSlotView slot;
        // Set before the lookup so that a slot beyond the end of the vector shows its default
        // title. With five snippets, rows 0 to 4 come from the vector and rows 5 to 20 keep this
        // default.
        slot.defaultTitle = true;
        if (nn < static_cast<int>(snippets.size())) {
            slot = snippets[static_cast<std::size_t>(nn)];
        }
        menu.push_back(MenuCommand(ids::kSlotFirst + nn, SnippetLabel(slot, nn, textWidth)));
    }
    return menu;
}

std::optional<MenuTree> BuildContextMenu(const ContextMenuInput& in, AppState& state) {
    // Stored before the kind is decided, so it is also updated when the delay menu or no menu
    // results.
    state.ContextCtrlId = in.ctrlId;
    switch (ContextMenuKindFor(in.ctrlId, state)) {
    case ContextMenuKind::None:
        return std::nullopt;
    case ContextMenuKind::Delay:
        return BuildDelayMenu(state.Selected_DelayType);
    case ContextMenuKind::Full:
        break;
    }
    const bool fileOrSelectionSending = state.FileSendBusy || state.SelSendBusy;

    MenuTree menu = EditMenu();
    ApplyOptions(menu, state);
    // The three insertions share one anchor, so they end up in the order of the calls: tools,
    // paths, separator, then the clipboard command.
    InsertMenuItemBefore(menu, ids::kCmdFormatClipboard,
                         MenuPopup(T(texts::kMenuTools), BuildToolsMenu()));
    InsertMenuItemBefore(menu, ids::kCmdFormatClipboard,
                         MenuPopup(T(texts::kMenuPaths), BuildPathsMenu(in.drives)));
    InsertMenuItemBefore(menu, ids::kCmdFormatClipboard, MenuSeparator());
    menu.push_back(MenuPopup(T(texts::kMenuColours), BuildColourMenu()));
    ApplyLoadedFile(menu, in, state);

    // Written on the full path alone; after a delay menu or a refused one these fields keep their
    // earlier values.
    state.ContextSelStart = in.selection.start;
    state.ContextSelEnd = in.selection.end;
    state.ContextSelEmpty = in.selection.end == in.selection.start;
    // At most one item goes on top. A running selection send offers its cancel item even if the
    // box now has no selection; the send item needs a selection and no file send. Text and hex
    // sends have already led to an early return.
    if (state.SelSendBusy) {
        menu.insert(menu.begin(),
                    MenuCommand(ids::kCmdCancelSelection, T(texts::kCancelSendCaption)));
    } else if (!state.ContextSelEmpty && !state.FileSendBusy) {
        menu.insert(menu.begin(),
                    MenuCommand(ids::kCmdSendSelection, T(texts::kSendSelectionItem)));
    }

    menu.push_back(MenuPopup(T(texts::kMenuArchive), BuildSnippetMenu(in.snippets, in.textWidth)));
    // Together with the early return for text and hex sends, this keeps the port settings out of
    // the menu while any of the four sends is marked busy.
    if (!fileOrSelectionSending) {
        menu.push_back(
            MenuPopup(T(texts::kMenuPortSettings),
                      BuildPortSettingsMenu(state, BuildPortListMenu(in.ports, in.selectedPort))));
    }
    // The extended options come after everything else, so the menu before them is unchanged.
    menu.push_back(BuildExtendedMenu(state));
    return menu;
}

MenuTree BuildSystemMenu(const std::vector<DriveInfo>& drives, bool maximized) {
    MenuItem restore = MenuCommand(static_cast<int>(syscmd::kRestore), T(texts::kSysMenuRestore));
    // Restore and maximize are greyed in turn, so exactly one of them can be chosen.
    restore.greyed = !maximized;
    MenuItem maximize =
        MenuCommand(static_cast<int>(syscmd::kMaximize), T(texts::kSysMenuMaximize));
    maximize.greyed = maximized;
    MenuTree menu = {
        std::move(restore),
        MenuCommand(static_cast<int>(syscmd::kMinimize), T(texts::kSysMenuMinimize)),
        std::move(maximize),
        MenuSeparator(),
        MenuCommand(static_cast<int>(syscmd::kClose), T(texts::kSysMenuClose)),
    };
    bool first = true;
    // The id uses the index in the whole list, not a count of the removable drives: with a fixed
    // drive at 0 and a removable one at 1, the item gets kSysDriveBase + 1.
    for (std::size_t i = 0; i < drives.size(); ++i) {
        const DriveInfo& d = drives[i];
        if (d.driveType != kDriveRemovable) {
            continue;
        }
        // The separator waits for the first removable drive, so a list without one does not leave
        // two separators in a row.
        if (first) {
            menu.push_back(MenuSeparator());
            first = false;
        }
        menu.push_back(MenuCommand(static_cast<int>(ids::kSysDriveBase + i),
                                   u'(' + d.letter + QLatin1String(")[") + d.fileSystem + u']' +
                                       T(texts::kSysMenuDriveLabelOpen) + d.label +
                                       T(texts::kSysMenuDriveLabelClose) +
                                       T(texts::kSysMenuDriveFree) + d.freeTotal));
    }
    menu.push_back(MenuSeparator());
    for (const SystemMenuItem& item : SystemMenuItems()) {
        menu.push_back(MenuCommand(static_cast<int>(item.code), item.caption));
    }
    return menu;
}
