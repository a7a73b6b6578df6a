/*
 * Builds the popup of extended options from the state and applies a command chosen from it. Both
 * directions rely on one numbering: the value stored for a radio group is the item's id minus the
 * first id of its group, and the popup checks the item whose value is stored. Applying a command
 * changes the state alone and returns an effect that tells the caller what is left to do, such as
 * storing the option or setting a line. ModemLineFree serves both sides, so a line greyed in the
 * popup is also refused as a command.
 */
#include "app/ExtendedMenu.h"

#include "core/AppState.h"
#include "res/Texts.h"

namespace {

QString T(const char16_t* text) {
    return QString::fromUtf16(text);
}

MenuItem Choice(int id, const char16_t* text, bool checked) {
    MenuItem item = MenuCommand(id, T(text));
    item.checked = checked;
    return item;
}

} // namespace

// Each hardware mode takes one line: in mode 1 RTS is refused and DTR stays free, in mode 2 it is
// the reverse, and with other values both are free.
bool ModemLineFree(const AppState& state, bool rts) {
    // Flow modes: 0 none, 1 RTS/CTS, 2 DTR/DSR, 3 XON/XOFF; other ids keep the device's.
    const int flow = state.GetFlowMode();
    return rts ? flow != 1 : flow != 2;
}

MenuItem BuildExtendedMenu(const AppState& state) {
    const ExtendedOptions& x = state.Extended;
    MenuTree menu;
    menu.push_back(
        MenuPopup(T(texts::kExtEncoding),
                  {Choice(ids::kExtEncodingGbk, texts::kExtEncodingGbk, x.Encoding == 0),
                   Choice(ids::kExtEncodingUtf8, texts::kExtEncodingUtf8, x.Encoding == 1)}));
    menu.push_back(MenuPopup(T(texts::kExtAnsi),
                             {Choice(ids::kExtAnsiShow, texts::kExtAnsiShow, x.Ansi == 0),
                              Choice(ids::kExtAnsiRemove, texts::kExtAnsiRemove, x.Ansi == 1),
                              Choice(ids::kExtAnsiApply, texts::kExtAnsiApply, x.Ansi == 2)}));
    menu.push_back(Choice(ids::kExtTimestamps, texts::kExtTimestamps, x.Timestamps));
    menu.push_back(MenuPopup(T(texts::kExtHexLayout),
                             {Choice(ids::kExtHexStream, texts::kExtHexStream, x.HexLayout == 0),
                              Choice(ids::kExtHexLines, texts::kExtHexLines, x.HexLayout == 1)}));
    menu.push_back(
        MenuPopup(T(texts::kExtLineEnding),
                  {Choice(ids::kExtLineLf, texts::kExtLineLf, x.SendLineEnding == 0),
                   Choice(ids::kExtLineCr, texts::kExtLineCr, x.SendLineEnding == 1),
                   Choice(ids::kExtLineCrLf, texts::kExtLineCrLf, x.SendLineEnding == 2)}));
    menu.push_back(Choice(ids::kExtSaveUtf8, texts::kExtSaveUtf8, x.SaveTextUtf8));
    menu.push_back(Choice(ids::kExtReconnect, texts::kExtReconnect, x.Reconnect));

    // Read once, so that the checks, the greyed stop item and the line with the path agree with
    // each other.
    const bool logging = x.LogOn;
    const QString logPath = x.LogPath();
    // The kind of log is told from the file name: session.BIN counts as raw, any other ending as
    // text.
    const bool raw = logPath.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive);
    MenuTree log = {Choice(ids::kExtLogRaw, texts::kExtLogRaw, logging && raw),
                    Choice(ids::kExtLogText, texts::kExtLogText, logging && !raw), MenuSeparator(),
                    MenuCommand(ids::kExtLogStop, T(texts::kExtLogStop))};
    // back() is the stop item only as long as the path line has not been added, so this must stay
    // ahead of the block below.
    log.back().greyed = !logging;
    if (logging) {
        MenuItem file = MenuCommand(ids::kExtLogFile, T(texts::kExtLogRunning).arg(logPath));
        file.disabled = true;
        log.push_back(file);
    }
    menu.push_back(MenuPopup(T(texts::kExtLog), std::move(log)));

    menu.push_back(MenuSeparator());
    // The check shows the stored wish for the line even while flow control has it greyed.
    MenuItem dtr = Choice(ids::kExtDtr, texts::kExtDtr, x.DtrOn);
    dtr.greyed = !ModemLineFree(state, false);
    MenuItem rts = Choice(ids::kExtRts, texts::kExtRts, x.RtsOn);
    rts.greyed = !ModemLineFree(state, true);
    menu.push_back(dtr);
    menu.push_back(rts);
    return MenuPopup(T(texts::kMenuExtended), std::move(menu));
}

ExtendedEffect ApplyExtendedCommand(int id, AppState& state) {
    ExtendedOptions& x = state.Extended;
    // Choosing the radio item that is already checked returns None, so the caller has nothing to
    // store again.
    auto select = [](std::atomic<int>& field, int value) {
        if (field.load() == value) {
            return ExtendedEffect::None;
        }
        field = value;
        return ExtendedEffect::Stored;
    };
    switch (id) {
    case ids::kExtEncodingGbk:
    case ids::kExtEncodingUtf8:
        // The ids of a group must be consecutive and in the order of the values: kExtEncodingUtf8
        // has to give 1, the value BuildExtendedMenu compares with.
        return select(x.Encoding, id - ids::kExtEncodingGbk);
    case ids::kExtAnsiShow:
    case ids::kExtAnsiRemove:
    case ids::kExtAnsiApply:
        return select(x.Ansi, id - ids::kExtAnsiShow);
    case ids::kExtHexStream:
    case ids::kExtHexLines:
        return select(x.HexLayout, id - ids::kExtHexStream);
    case ids::kExtLineLf:
    case ids::kExtLineCr:
    case ids::kExtLineCrLf:
        return select(x.SendLineEnding, id - ids::kExtLineLf);
    case ids::kExtTimestamps:
        x.Timestamps = !x.Timestamps;
        return ExtendedEffect::Stored;
    case ids::kExtSaveUtf8:
        x.SaveTextUtf8 = !x.SaveTextUtf8;
        return ExtendedEffect::Stored;
    case ids::kExtReconnect:
        x.Reconnect = !x.Reconnect;
        return ExtendedEffect::Reconnect;
    case ids::kExtDtr:
    case ids::kExtRts: {
        const bool rts = id == ids::kExtRts;
        // Repeats the test that greys the item, because the command id may arrive without the
        // popup or after the flow mode has changed.
        if (!ModemLineFree(state, rts)) {
            return ExtendedEffect::None;
        }
        // A reference, since an atomic cannot be copied and the change has to reach the state
        // itself.
        std::atomic<bool>& field = rts ? x.RtsOn : x.DtrOn;
        field = !field;
        return ExtendedEffect::ModemLine;
    }
    case ids::kExtLogRaw:
    case ids::kExtLogText:
        // LogOn is left alone here, and both ids give the same effect, so the caller must look at
        // the id to tell raw from text.
        return ExtendedEffect::LogStart;
    case ids::kExtLogStop:
        return x.LogOn ? ExtendedEffect::LogStop : ExtendedEffect::None;
    default:
        return ExtendedEffect::None;
    }
}
