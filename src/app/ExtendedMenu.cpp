/*
 * Builds the extended-options popup as a tree of menu items from the option table and the
 * application state. BuildExtendedMenu walks the table section by section, turns each row into an
 * item through OptionItem, hangs the history and log popups and a few commands at fixed places and
 * closes with the line commands and the transfers. The state is only read, so the tree is a
 * snapshot: marks and greying follow a later change only when the menu is built again.
 */
#include "app/ExtendedMenu.h"

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/OptionTable.h"
#include "res/Texts.h"
#include "serial/TransferPrograms.h"

#include <algorithm>

namespace {

QString T(const char16_t* text) {
    return QString::fromUtf16(text);
}

MenuItem Choice(int id, const QString& text, bool checked) {
    MenuItem item = MenuCommand(id, text);
    item.checked = checked;
    return item;
}

MenuItem OptionItem(const OptionRow& row, const AppState& state) {
    const int value = OptionValue(row, state.Extended);
    MenuItem item;
    switch (row.kind) {
    case OptionKind::Check:
        item = Choice(row.id, T(row.label), value != 0);
        break;
    case OptionKind::Choice: {
        MenuTree choices;
        // The choices take consecutive ids from the row's own id up: three choices use id, id+1
        // and id+2, so those must not be given to other rows. A value that matches no choice
        // leaves them all unchecked.
        int id = row.id;
        for (const OptionChoice& choice : row.choices) {
            choices.push_back(Choice(id++, T(choice.label), value == choice.value));
        }
        item = MenuPopup(T(row.label), std::move(choices));
        break;
    }
    case OptionKind::Number:
        item = MenuCommand(row.id, T(row.label).arg(value));
        break;
    case OptionKind::Editor:
        item = Choice(row.id, T(row.label), value != 0);
        break;
    }
    // A row without an available test is never greyed. For a Choice row the greying falls on the
    // popup item, not on its choices.
    item.greyed = row.available && !row.available(state);
    return item;
}

MenuItem LogPopup(const ExtendedOptions& x) {
    const bool logging = x.LogOn;
    const QString logPath = x.LogPath();
    // The mode is read from the file's name, not from a flag: "run.BIN" marks the raw item,
    // "run.txt" the text item.
    const bool raw = logPath.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive);
    MenuTree log = {Choice(ids::kExtLogRaw, T(texts::kExtLogRaw), logging && raw),
                    Choice(ids::kExtLogText, T(texts::kExtLogText), logging && !raw),
                    MenuSeparator(), MenuCommand(ids::kExtLogStop, T(texts::kExtLogStop))};
    // back() is the stop item at this point; the line with the path must be added after it.
    log.back().greyed = !logging;
    if (logging) {
        MenuItem file = MenuCommand(ids::kExtLogFile, T(texts::kExtLogRunning).arg(logPath));
        file.disabled = true;
        log.push_back(file);
    }
    return MenuPopup(T(texts::kExtLog), std::move(log));
}

MenuItem TransferPopup(const AppState& state) {
    const bool idle = state.AllSendersReady();
    MenuTree items;
    for (int i = 0; i < 3; ++i) {
        const QString protocol = ProtocolName(static_cast<TransferProtocol>(i));
        // The loop index serves both as protocol and as id offset, so the three ids must follow
        // each other in the order of TransferProtocol. The receive loop below relies on the same.
        items.push_back(
            MenuCommand(ids::kTransferSendX + i, T(texts::kTransferSendItem).arg(protocol)));
        items.back().greyed = !idle;
    }
    items.push_back(MenuSeparator());
    for (int i = 0; i < 3; ++i) {
        const QString protocol = ProtocolName(static_cast<TransferProtocol>(i));
        items.push_back(
            MenuCommand(ids::kTransferReceiveX + i, T(texts::kTransferReceiveItem).arg(protocol)));
        items.back().greyed = !idle;
    }
    items.push_back(MenuSeparator());
    items.push_back(MenuCommand(ids::kTransferFolder, T(texts::kTransferFolderItem)));
    const QString folder = state.Extended.TransferFolder();
    if (!folder.isEmpty()) {
        items.push_back(
            MenuCommand(ids::kTransferFolderShown, T(texts::kTransferFolderNow).arg(folder)));
        items.back().disabled = true;
    }
    items.push_back(MenuSeparator());
    items.push_back(MenuCommand(ids::kTransferCancel, T(texts::kTransferCancelItem)));
    items.back().greyed = !state.TransferBusy;
    return MenuPopup(T(texts::kMenuTransfer), std::move(items));
}

MenuItem HistoryPopup(const AppState& state) {
    MenuTree items;
    // The id encodes the position in the history: entry k gets kHistoryFirst + k. Texts past
    // kHistoryLast are left out rather than given ids outside the range.
    int id = ids::kHistoryFirst;
    for (const QString& text : state.SendHistory.Texts()) {
        if (id > ids::kHistoryLast) {
            break;
        }
        items.push_back(MenuCommand(id++, SendHistoryLabel(text)));
    }
    if (!items.empty()) {
        items.push_back(MenuSeparator());
    }
    items.push_back(MenuCommand(ids::kHistoryClear, T(texts::kHistoryClear)));
    items.back().greyed = state.SendHistory.Texts().isEmpty();
    MenuItem popup = MenuPopup(T(texts::kHistoryMenu), std::move(items));
    popup.greyed = !state.Extended.KeepSendHistory;
    return popup;
}

} // namespace

MenuItem BuildExtendedMenu(const AppState& state) {
    int lastGroup = 0;
    for (const OptionRow& row : OptionRows()) {
        lastGroup = std::max(lastGroup, static_cast<int>(row.group));
    }
    MenuTree menu;
    for (int group = 0; group <= lastGroup; ++group) {
        MenuTree section;
        // Rows are picked by group on each round, so the table need not be sorted by section;
        // within a section the table's order stays.
        for (const OptionRow& row : OptionRows()) {
            if (static_cast<int>(row.group) != group) {
                continue;
            }
            section.push_back(OptionItem(row, state));
            if (row.id == ids::kExtSendHistory) {
                section.push_back(HistoryPopup(state));
            }
            if (row.id == ids::kExtCounters) {
                section.push_back(MenuCommand(ids::kCmdResetCounters, T(texts::kCountersReset)));
                section.back().greyed = !state.Extended.ShowCounters;
            }
        }
        if (group == static_cast<int>(OptionGroup::General)) {
            section.push_back(LogPopup(state.Extended));
            section.push_back(MenuCommand(ids::kExtRemotePorts, T(texts::kExtRemotePorts)));
        }
        if (section.empty()) {
            continue;
        }
        // Added before a section once something is already there, so an empty section leaves
        // neither a leading nor a double separator.
        if (!menu.empty()) {
            menu.push_back(MenuSeparator());
        }
        menu.insert(menu.end(), section.begin(), section.end());
    }
    // The line commands and the transfers end the menu.
    menu.push_back(MenuSeparator());
    menu.push_back(MenuCommand(ids::kCmdSendBreak, T(texts::kLineBreakItem)));
    menu.push_back(MenuCommand(ids::kCmdPulseDtr, T(texts::kLineDtrPulseItem)));
    menu.back().greyed = !ModemLineFree(state, false);
    menu.push_back(TransferPopup(state));
    return MenuPopup(T(texts::kMenuExtended), std::move(menu));
}
