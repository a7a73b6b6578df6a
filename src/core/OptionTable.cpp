/*
 * Holds the extended options as one constant table and answers questions about them from its rows.
 * A command id enters through ApplyExtendedCommand, which finds the row owning that id, checks
 * that the option may change now, writes the new value through the row's field accessor and
 * returns the effect the caller still has to carry out. Nothing here stores a setting, touches a
 * port or opens a dialog. Choice lists, command ids and row order depend on each other, because a
 * choice is found by its distance from the row's first id.
 */
#include "core/OptionTable.h"

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "res/Texts.h"

#include <algorithm>

namespace {

using X = ExtendedOptions;
using K = OptionKind;
using G = OptionGroup;
using CO = CommandOwner;
using E = ExtendedEffect;

// Rows hold every value as an int whatever the option's enum, and constexpr lets the conversion
// stand in the constant tables below.
template <typename Enum> constexpr int V(Enum value) {
    return static_cast<int>(value);
}

// Rows keep a plain function pointer that takes only the state, so DTR and RTS each need a wrapper
// that fixes the second argument.
bool DtrFree(const AppState& state) {
    return ModemLineFree(state, false);
}

bool RtsFree(const AppState& state) {
    return ModemLineFree(state, true);
}

// The order must follow the command ids, here and in the lists below: entry n is chosen by the
// row's id plus n. Swapping two entries would make each menu command set the other's value.
constexpr OptionChoice kEncodings[] = {
    {V(TextEncoding::Gbk), texts::kExtEncodingGbk},
    {V(TextEncoding::Utf8), texts::kExtEncodingUtf8},
};
constexpr OptionChoice kAnsiModes[] = {
    {V(AnsiMode::Show), texts::kExtAnsiShow},
    {V(AnsiMode::Remove), texts::kExtAnsiRemove},
    {V(AnsiMode::Apply), texts::kExtAnsiApply},
};
constexpr OptionChoice kHexLayouts[] = {
    {V(HexLayout::Stream), texts::kExtHexStream},
    {V(HexLayout::Lines16), texts::kExtHexLines},
};
constexpr OptionChoice kLineEndings[] = {
    {V(SendLineEnding::Lf), texts::kExtLineLf},
    {V(SendLineEnding::Cr), texts::kExtLineCr},
    {V(SendLineEnding::CrLf), texts::kExtLineCrLf},
};

constexpr OptionChoice kStampFormats[] = {
    {V(TimestampFormat::Clock), texts::kExtStampClock},
    {V(TimestampFormat::Iso8601), texts::kExtStampIso},
    {V(TimestampFormat::Delta), texts::kExtStampDelta},
};

// Window, right, below answer to 7401, 7402 and 7403, so 7402 picks entry 1, PlotPlacement::Right.
constexpr OptionChoice kPlotPlacements[] = {
    {V(PlotPlacement::Window), texts::kExtPlotWindowed},
    {V(PlotPlacement::Right), texts::kExtPlotRight},
    {V(PlotPlacement::Below), texts::kExtPlotBelow},
};

constexpr OptionChoice kCrMappings[] = {
    {V(CrMapping::Space), texts::kExtCrSpace},
    {V(CrMapping::LoneCrBreaks), texts::kExtCrBreak},
    {V(CrMapping::CrLfOneBreak), texts::kExtCrLfOne},
};

constexpr OptionChoice kLanguages[] = {
    {V(LanguageChoice::System), texts::kExtLanguageSystem},
    {V(LanguageChoice::Chinese), texts::kExtLanguageChinese},
    {V(LanguageChoice::English), texts::kExtLanguageEnglish},
};

// clang-format off
constexpr OptionRow kRows[] = {
    // id                     field                          stored name              kind       default                   choices       min max label                   group          owner        effect         available
    {ids::kExtEncodingGbk,  FieldOf<&X::Encoding>(),       u"RecvSendEncoding",     K::Choice, V(TextEncoding::Gbk),     kEncodings,   0,  0,  texts::kExtEncoding,    G::General,    CO::Display, E::Stored},
    {ids::kExtAnsiShow,     FieldOf<&X::Ansi>(),           u"AnsiEscapeMode",       K::Choice, V(AnsiMode::Show),        kAnsiModes,   0,  0,  texts::kExtAnsi,        G::General,    CO::Display, E::Stored},
    {ids::kExtTimestamps,   FieldOf<&X::Timestamps>(),     u"RecvTimestamps",       K::Check,  0,                        {},           0,  0,  texts::kExtTimestamps,  G::General,    CO::Display, E::Stored},
    {ids::kExtHexStream,    FieldOf<&X::HexLayout>(),      u"HexViewLayout",        K::Choice, V(HexLayout::Stream),     kHexLayouts,  0,  0,  texts::kExtHexLayout,   G::General,    CO::Display, E::Stored},
    {ids::kExtLineLf,       FieldOf<&X::SendLineEnding>(), u"TextSendLineEnding",   K::Choice, V(SendLineEnding::Lf),    kLineEndings, 0,  0,  texts::kExtLineEnding,  G::General,    CO::Display, E::Stored},
    {ids::kExtSaveUtf8,     FieldOf<&X::SaveTextUtf8>(),   u"SaveTextUtf8",         K::Check,  0,                        {},           0,  0,  texts::kExtSaveUtf8,    G::General,    CO::Display, E::Stored},
    {ids::kExtReconnect,    FieldOf<&X::Reconnect>(),      u"ReconnectAfterReplug", K::Check,  0,                        {},           0,  0,  texts::kExtReconnect,   G::General,    CO::Serial,  E::Reconnect},
    {ids::kExtDtr,          FieldOf<&X::DtrOn>(),          u"ModemDtrOn",           K::Check,  0,                        {},           0,  0,  texts::kExtDtr,         G::ModemLines, CO::Serial,  E::ModemLine,  DtrFree},
    {ids::kExtRts,          FieldOf<&X::RtsOn>(),          u"ModemRtsOn",           K::Check,  0,                        {},           0,  0,  texts::kExtRts,         G::ModemLines, CO::Serial,  E::ModemLine,  RtsFree},
    {ids::kExtPlot,         FieldOf<&X::ShowPlot>(),       u"ShowPlot",             K::Check,  0,                        {},           0,  0,  texts::kExtPlot,        G::General,    CO::Display, E::Stored},
    {ids::kExtPlotWindow,   FieldOf<&X::PlotPlacement>(),  u"PlotPlacement",        K::Choice, V(PlotPlacement::Window), kPlotPlacements, 0, 0, texts::kExtPlotPlacement, G::General, CO::Display, E::Stored},
    {ids::kExtCharDelay,    FieldOf<&X::CharDelayMs>(),    u"SendCharDelayMs",      K::Number, 0,                        {},           0,  1000, texts::kExtCharDelay, G::General, CO::Display, E::Stored},
    {ids::kExtCounters,     FieldOf<&X::ShowCounters>(),   u"StatusByteCounters",   K::Check,  0,                        {},           0,  0,  texts::kExtCounters,    G::General,    CO::Serial,  E::StatusLine},
    {ids::kExtCrSpace,      FieldOf<&X::RecvCr>(),         u"RecvCrMapping",        K::Choice, V(CrMapping::Space),      kCrMappings,  0,  0,  texts::kExtCrMapping,   G::General,    CO::Display, E::Stored},
    {ids::kExtControlPictures, FieldOf<&X::ShowControls>(), u"RecvControlPictures", K::Check, 0,                      {},           0,  0,  texts::kExtControlPictures, G::General, CO::Display, E::Stored},
    {ids::kExtStampClock,   FieldOf<&X::TimestampFormat>(), u"RecvTimestampFormat", K::Choice, V(TimestampFormat::Clock), kStampFormats, 0, 0, texts::kExtStampFormat, G::General, CO::Display, E::Stored},
    {ids::kExtLocalEcho,    FieldOf<&X::LocalEcho>(),      u"LocalEcho",            K::Check,  0,                        {},           0,  0,  texts::kExtLocalEcho,   G::General,    CO::Display, E::Stored},
    {ids::kExtSendHistory,  FieldOf<&X::KeepSendHistory>(), u"SendHistoryOn",       K::Check,  0,                        {},           0,  0,  texts::kExtSendHistory, G::General,    CO::Display, E::Stored},
    {ids::kExtWatchWords,   FieldOf<&X::WatchWords>(),     u"WatchWords",           K::Editor, 0,                        {},           0,  0,  texts::kExtWatchWords,  G::General,    CO::Display, E::EditList},
    {ids::kExtLanguageSystem, FieldOf<&X::Language>(),     u"UiLanguage",           K::Choice, V(LanguageChoice::System), kLanguages,   0,  0,  texts::kExtLanguage,    G::General,    CO::Display, E::Language},
};
// clang-format on

int CommandCount(const OptionRow& row) {
    // The number of consecutive ids the row owns. It also bounds the index into choices, so a
    // Choice row with an empty list would own no command at all.
    return row.kind == OptionKind::Choice ? static_cast<int>(row.choices.size()) : 1;
}

} // namespace

// Defaults are written straight through the accessor without SetOptionValue's checks, so a row's
// default must itself be an allowed value. LogOn has no row and keeps its own initializer.
ExtendedOptions::ExtendedOptions() {
    for (const OptionRow& row : kRows) {
        row.field.set(*this, row.defaultValue);
    }
}

std::span<const OptionRow> OptionRows() {
    return kRows;
}

// The returned pointer refers to the static table and stays valid for the whole run.
const OptionRow* FindOptionRow(int id) {
    for (const OptionRow& row : kRows) {
        // The range is half open and the first match wins, so id ranges must not overlap. The
        // timestamp formats take 7184 to 7186 and local echo is 7187: a fourth format would
        // capture local echo's command, as its row comes earlier.
        if (id >= row.id && id < row.id + CommandCount(row)) {
            return &row;
        }
    }
    return nullptr;
}

int OptionValue(const OptionRow& row, const ExtendedOptions& options) {
    return row.field.get(options);
}

bool SetOptionValue(const OptionRow& row, ExtendedOptions& options, int value) {
    switch (row.kind) {
    case OptionKind::Check:
        // The accessor would turn any nonzero number into true, so a value such as 2 has to be
        // refused before it gets there.
        if (value != 0 && value != 1) {
            return false;
        }
        break;
    case OptionKind::Choice:
        // The accessor casts the int to the enum unchecked; this search keeps out numbers that
        // match no listed choice.
        if (std::none_of(row.choices.begin(), row.choices.end(),
                         [&](const OptionChoice& c) { return c.value == value; })) {
            return false;
        }
        break;
    case OptionKind::Number:
        // Both ends are allowed: with the character delay's 0 to 1000, 1000 is accepted and 1001
        // refused.
        if (value < row.min || value > row.max) {
            return false;
        }
        break;
    case OptionKind::Editor:
        if (value != 0 && value != 1) {
            return false;
        }
        break;
    }
    row.field.set(options, value);
    return true;
}

bool ModemLineFree(const AppState& state, bool rts) {
    // Flow modes: 0 none, 1 RTS/CTS, 2 DTR/DSR, 3 XON/XOFF; other ids keep the device's.
    const int flow = state.GetFlowMode();
    // Only the mode that drives a line takes it away. With mode 1, RTS is taken and DTR stays
    // free; with mode 2 it is the reverse; any other mode leaves both free.
    return rts ? flow != 1 : flow != 2;
}

// Runs the change first and reports the effect afterwards, so the caller already finds the new
// value in the options when it acts.
ExtendedEffect ApplyExtendedCommand(int id, AppState& state) {
    switch (id) {
    // The log commands have no row and must be answered before the lookup, which would return null
    // for them. LogOn is not changed here.
    case ids::kExtLogRaw:
    case ids::kExtLogText:
        return ExtendedEffect::LogStart;
    case ids::kExtLogStop:
        // Stopping when no log is wanted yields None, so the caller has nothing to stop or store.
        return state.Extended.LogOn ? ExtendedEffect::LogStop : ExtendedEffect::None;
    default:
        break;
    }
    const OptionRow* row = FindOptionRow(id);
    // The null test on available comes before the call because rows without a condition leave the
    // pointer empty.
    if (!row || (row->available && !row->available(state))) {
        return ExtendedEffect::None;
    }
    ExtendedOptions& x = state.Extended;
    switch (row->kind) {
    case OptionKind::Check:
        // The new value is always 0 or 1, so the result of SetOptionValue needs no check.
        SetOptionValue(*row, x, OptionValue(*row, x) == 0 ? 1 : 0);
        return row->effect;
    case OptionKind::Choice: {
        // FindOptionRow accepted the id, so the index lies inside the list. For 7033 the row
        // starts at 7031, the index is 2 and the value is that of SendLineEnding::CrLf.
        const int value = row->choices[static_cast<std::size_t>(id - row->id)].value;
        // Choosing the current entry again reports None, which spares the owner a needless store
        // or, for the language, relabelling the window.
        if (OptionValue(*row, x) == value) {
            return ExtendedEffect::None;
        }
        SetOptionValue(*row, x, value);
        return row->effect;
    }
    case OptionKind::Number:
        // The value is not known yet, so the field stays as it is and AskNumber is returned
        // instead of the row's own effect.
        return ExtendedEffect::AskNumber;
    case OptionKind::Editor:
        return ExtendedEffect::EditList;
    }
    return ExtendedEffect::None;
}
