/*
 * Carries settings between the two settings keys and the program's state by walking one table of
 * rows. A row's key picks the key object, its type and rule decide how a stored value is read, and
 * the variant in its field says where the value goes; saving visits the same variant in the other
 * direction. Save selectors, options and colours find their rows by the tag in their own column.
 * The custom colours have a row for their name, but their bytes move through LoadCustColors and
 * SaveCustColors. Savers that are handed a value write that value and leave state to the caller.
 */
#include "persist/SettingsTable.h"

#include "persist/ExtendedSettings.h"

#include <array>

namespace {

using K = SettingKey;
using T = SettingType;
using R = LoadRule;
using S = SaveItem;
using O = OptionFlag;
using C = BoxColour;
// Marks a tag column that does not apply to the row; an empty optional never equals a tag, so the
// lookups below pass over it.
constexpr std::nullopt_t none = std::nullopt;

// clang-format off
const std::array<SettingRow, 31> kRows = {{
    // key        name                     type       default             text       rule           buffer                 save item                option                  colour        field
    {K::Colour, u"recv_back",            T::Dword,  Rgb(255, 255, 255), u"",       R::Colour,     0,                     none,                    none,                   C::RecvBack,  &AppState::recv_back},
    {K::Colour, u"recv_txt",             T::Dword,  Rgb(0, 0, 255),     u"",       R::Colour,     0,                     none,                    none,                   C::RecvText,  &AppState::recv_txt},
    {K::Colour, u"hex_back",             T::Dword,  Rgb(255, 255, 255), u"",       R::Colour,     0,                     none,                    none,                   C::HexBack,   &AppState::hex_back},
    {K::Colour, u"hex_txt",              T::Dword,  Rgb(255, 143, 70),  u"",       R::Colour,     0,                     none,                    none,                   C::HexText,   &AppState::hex_txt},
    {K::Colour, u"ascii_back",           T::Dword,  Rgb(255, 255, 255), u"",       R::Colour,     0,                     none,                    none,                   C::AsciiBack, &AppState::ascii_back},
    {K::Colour, u"ascii_txt",            T::Dword,  Rgb(0, 128, 0),     u"",       R::Colour,     0,                     none,                    none,                   C::AsciiText, &AppState::ascii_txt},
    {K::Main,   u"UserDefineBaudrate",   T::Dword,  0,                  u"",       R::Int,        0,                     none,                    none,                   none,         &AppState::UserDefineBaudrate},
    {K::Main,   u"DisableTerminalAll",   T::Dword,  1,                  u"",       R::Flag,       0,                     none,                    O::DisableTerminalAll,  none,         &AppState::DisableTerminalAll},
    {K::Main,   u"SelectedPortFileName", T::String, 0,                  u"COM100", R::Text,       0,                     S::SelectedPortFileName, none,                   none,         &AppState::SelectedPortFileName},
    {K::Main,   u"TopMost",              T::Dword,  1,                  u"",       R::ExactlyOne, 0,                     S::TopMost,              none,                   none,         &AppState::TopMost},
    {K::Main,   u"Selected_DelayType",   T::Dword,  2100,               u"",       R::Int,        0,                     S::DelayType,            none,                   none,         &AppState::Selected_DelayType},
    {K::Main,   u"DelayTime",            T::Dword,  0,                  u"",       R::Int,        0,                     none,                    none,                   none,         &AppState::DelayTime},
    {K::Main,   u"Selected_BaudRate",    T::Dword,  2002,               u"",       R::Int,        0,                     S::BaudRate,             none,                   none,         &AppState::Selected_BaudRate},
    {K::Main,   u"Selected_Parity",      T::Dword,  2040,               u"",       R::Int,        0,                     S::Parity,               none,                   none,         &AppState::Selected_Parity},
    {K::Main,   u"Selected_DataBits",    T::Dword,  2020,               u"",       R::Int,        0,                     S::DataBits,             none,                   none,         &AppState::Selected_DataBits},
    {K::Main,   u"Selected_StopBits",    T::Dword,  2030,               u"",       R::Int,        0,                     S::StopBits,             none,                   none,         &AppState::Selected_StopBits},
    {K::Main,   u"Selected_FlowControl", T::Dword,  2050,               u"",       R::Int,        0,                     none,                    none,                   none,         &AppState::Selected_FlowControl},
    {K::Main,   u"LoadedFileFullName",   T::String, 0,                  u"",       R::Text,       kLoadedFilePathChars,  S::LoadedFile,           none,                   none,         OutsideState::LoadedPath},
    {K::Main,   u"LoadedFileTitleName",  T::String, 0,                  u"",       R::Text,       kLoadedFileTitleChars, S::LoadedFile,           none,                   none,         OutsideState::LoadedTitle},
    {K::Main,   u"ATCmdAddCR",           T::Dword,  1,                  u"",       R::Flag,       0,                     none,                    O::ATCmdAddCR,          none,         &AppState::ATCmdAddCR},
    {K::Main,   u"CursorAuto2LastLine",  T::Dword,  0,                  u"",       R::Flag,       0,                     none,                    O::CursorAuto2LastLine, none,         &AppState::CursorAuto2LastLine},
    {K::Main,   u"DirectSendKeyEnable",  T::Dword,  0,                  u"",       R::Flag,       0,                     none,                    O::DirectSendKeyEnable, none,         &AppState::DirectSendKeyEnable},
    {K::Main,   u"DirectSendKeyShow",    T::Dword,  0,                  u"",       R::Flag,       0,                     none,                    O::DirectSendKeyShow,   none,         &AppState::DirectSendKeyShow},
    {K::Main,   u"SendReturnKeyCR",      T::Dword,  0,                  u"",       R::Flag,       0,                     none,                    O::SendReturnKeyCR,     none,         &AppState::SendReturnKeyCR},
    {K::Main,   u"SendReturnKeyLF",      T::Dword,  0,                  u"",       R::Flag,       0,                     none,                    O::SendReturnKeyLF,     none,         &AppState::SendReturnKeyLF},
    {K::Main,   u"AutoOpenPort1stSend",  T::Dword,  1,                  u"",       R::Flag,       0,                     none,                    O::AutoOpenPort1stSend, none,         &AppState::AutoOpenPort1stSend},
    {K::Colour, u"CustColors",           T::Binary, 0,                  u"",       R::Bytes,      0,                     none,                    none,                   none,         OutsideState::CustomColours},
    // The continuous log of the extended options (the options themselves: core/OptionTable).
    {K::Main,   u"RecvLogFile",          T::String, 0,                  u"",       R::Text,       0,                     none,                    none,                   none,         OutsideState::LogPath},
    {K::Main,   u"RecvLogOn",            T::Dword,  0,                  u"",       R::Flag,       0,                     none,                    none,                   none,         &ExtendedOptions::LogOn},
    {K::Main,   u"TransferFolder",       T::String, 0,                  u"",       R::Text,       0,                     none,                    none,                   none,         OutsideState::TransferFolder},
    {K::Main,   u"PlotView",             T::String, 0,                  u"",       R::Text,       0,                     none,                    none,                   none,         OutsideState::PlotView},
}};
// clang-format on

// The stored text as the fixed buffers held it: up to the first NUL, cut to fit with room
// for the terminator.
QString TakeText(const QString& stored, qsizetype bufferChars) {
    // indexOf gives -1 when there is no NUL, and then the whole text counts.
    const qsizetype nul = stored.indexOf(QChar(u'\0'));
    qsizetype length = nul < 0 ? stored.size() : nul;
    if (bufferChars > 0) {
        // A buffer of 616 leaves at most 615 characters, so a stored path of 700 is cut to 615. A
        // buffer of 0 skips this cut.
        length = std::min(length, bufferChars - 1);
    }
    return stored.left(length);
}

// Joins several lambdas into one callable by inheriting their call operators, so std::visit picks
// the lambda that matches the type held in a row's field.
template <typename... F> struct Overload : F... { using F::operator()...; };
template <typename... F> Overload(F...) -> Overload<F...>;

// Every row access goes through here, so the key column alone decides whether a value lives under
// the main key or the colour key.
CRegSettingsKey& KeyOf(const SettingRow& row, SettingsKeys keys) {
    return row.key == SettingKey::Colour ? keys.Colour : keys.Main;
}

// Takes the row's stored value, if any, into its field by the row's rule; false when
// nothing is stored.
bool LoadRow(const SettingRow& row, CRegSettingsKey& key, AppState& state, QString& path,
             QString& title) {
    // The binary row has no single value to put into a field, so LoadSettings treats it as not
    // stored.
    if (row.type == SettingType::Binary) {
        return false; // read by its own reader
    }
    if (row.type == SettingType::String) {
        const std::optional<QString> v = key.ReadString(row.name);
        if (!v) {
            return false;
        }
        const QString text = TakeText(*v, row.textBuffer);
        // The field's type chooses the target. The empty generic lambda is needed because
        // std::visit must be callable for every type in the variant, even those that no string row
        // holds.
        std::visit(Overload{[&](QString AppState::*m) { state.*m = text; },
                            [&](OutsideState n) {
                                // These texts belong to the extended options and are set by their
                                // setters, as a plain member pointer could not do that. What
                                // remains after the custom colours is one of the two loaded-file
                                // names, which go to the caller's strings.
                                if (n == OutsideState::LogPath) {
                                    state.Extended.SetLogPath(text);
                                } else if (n == OutsideState::TransferFolder) {
                                    state.Extended.SetTransferFolder(text);
                                } else if (n == OutsideState::PlotView) {
                                    state.Extended.SetPlotView(text);
                                } else if (n != OutsideState::CustomColours) {
                                    (n == OutsideState::LoadedPath ? path : title) = text;
                                }
                            },
                            [](auto) {}},
                   row.field);
        return true;
    }
    const std::optional<std::uint32_t> v = key.ReadDword(row.name);
    if (!v) {
        return false;
    }
    // The two rules differ for a stored 2: ExactlyOne takes it as off, Flag as on. For 0x101 it is
    // the same, while 0x100 is off under both.
    const bool on = row.rule == LoadRule::ExactlyOne ? *v == 1 : (*v & 0xFF) != 0;
    // Boolean fields take the value worked out above, and the number and colour fields take the
    // dword as it is. An int field turns 0xFFFFFFFF into -1, which SaveRow writes back as the same
    // dword.
    std::visit(Overload{[&](int AppState::*m) { state.*m = static_cast<int>(*v); },
                        [&](std::atomic<int> AppState::*m) { state.*m = static_cast<int>(*v); },
                        [&](std::atomic<bool> AppState::*m) { state.*m = on; },
                        [&](COLORREF AppState::*m) { state.*m = *v; },
                        [&](std::atomic<bool> ExtendedOptions::*m) { state.Extended.*m = on; },
                        [](auto) {}},
               row.field);
    return true;
}

// Writes the row's field from state (the loaded file's names as given).
bool SaveRow(const SettingRow& row, CRegSettingsKey& key, const AppState& state,
             const QString& path, const QString& title) {
    // There is no generic lambda here, unlike in LoadRow: a new type in SettingField stops the
    // build until this visit says how to write it.
    return std::visit(
        Overload{[&](int AppState::*m) {
                     return key.WriteDword(row.name, static_cast<std::uint32_t>(state.*m));
                 },
                 [&](std::atomic<int> AppState::*m) {
                     return key.WriteDword(row.name, static_cast<std::uint32_t>((state.*m).load()));
                 },
                 [&](std::atomic<bool> AppState::*m) {
                     return key.WriteDword(row.name, (state.*m).load() ? 1 : 0);
                 },
                 [&](COLORREF AppState::*m) { return key.WriteDword(row.name, state.*m); },
                 [&](QString AppState::*m) { return key.WriteString(row.name, state.*m); },
                 [&](OutsideState n) {
                     // The extended options' texts are read from state, so SaveField can write
                     // them without being given any names.
                     if (n == OutsideState::LogPath) {
                         return key.WriteString(row.name, state.Extended.LogPath());
                     }
                     if (n == OutsideState::TransferFolder) {
                         return key.WriteString(row.name, state.Extended.TransferFolder());
                     }
                     if (n == OutsideState::PlotView) {
                         return key.WriteString(row.name, state.Extended.PlotView());
                     }
                     // The custom colours are not text, so they give false with nothing written.
                     // Past that test only the loaded path and title are left.
                     return n != OutsideState::CustomColours &&
                            key.WriteString(row.name, n == OutsideState::LoadedPath ? path : title);
                 },
                 [&](std::atomic<bool> ExtendedOptions::*m) {
                     return key.WriteDword(row.name, (state.Extended.*m).load() ? 1 : 0);
                 }},
        row.field);
}

// Finds the row tagged with the option, or null when no row carries it; callers must handle the
// null.
const SettingRow* FlagRow(OptionFlag option) {
    for (const SettingRow& row : kRows) {
        if (row.option == option) {
            return &row;
        }
    }
    return nullptr;
}

// Gives back a row for any input. The fallback is the first row, itself a colour row, so
// ColourMember can still take a COLORREF member from it; keep a colour row in first place.
const SettingRow& ColourRow(BoxColour colour) {
    for (const SettingRow& row : kRows) {
        if (row.colour == colour) {
            return row;
        }
    }
    return kRows[0];
}

// std::get throws when the field holds another type, so each row with a colour tag must name a
// COLORREF member of AppState.
COLORREF AppState::*ColourMember(BoxColour colour) {
    return std::get<COLORREF AppState::*>(ColourRow(colour).field);
}

// Two fields are equal when they hold the same variant type and the same member or enumerator, so
// a setting's stored name is written down only in the table. A field without a row gives an empty
// view.
QStringView NameOf(const SettingField& field) {
    for (const SettingRow& row : kRows) {
        if (row.field == field) {
            return row.name;
        }
    }
    return {};
}

// The cast keeps the bit pattern, so -1 is stored as 0xFFFFFFFF.
bool WriteInt(CRegSettingsKey& key, QStringView name, int value) {
    return key.WriteDword(name, static_cast<std::uint32_t>(value));
}

} // namespace

// The span points into the constant table, which lives as long as the program, so callers may keep
// it.
std::span<const SettingRow> SettingRows() {
    return kRows;
}

// The result holds references, so each copy of it works on the same two global key objects.
SettingsKeys GlobalSettingsKeys() {
    return {g_mainKey, g_colorKey};
}

// Rows are taken strictly in table order, which the callback's timing depends on. The table comes
// first and the option rows after it, and a value that is not stored leaves whatever the caller
// had put in state.
void LoadSettings(AppState& state, QString& loadedFilePath, QString& loadedFileTitle,
                  const std::function<void()>& onDelayTypeLoaded, SettingsKeys keys) {
    const SettingField delayType = &AppState::Selected_DelayType;
    for (const SettingRow& row : kRows) {
        const bool stored = LoadRow(row, KeyOf(row, keys), state, loadedFilePath, loadedFileTitle);
        // At this point the rows above Selected_DelayType are loaded and those below it are not.
        // DelayTime comes next, so a stored DelayTime replaces one that the callback sets.
        if (stored && row.field == delayType && onDelayTypeLoaded) {
            onDelayTypeLoaded();
        }
    }
    LoadExtendedOptions(state, keys);
}

bool SaveSetting(SaveItem item, const AppState& state, const QString& loadedFilePath,
                 const QString& loadedFileTitle, SettingsKeys keys) {
    // Every row of the selector is written, even after one failed.
    bool any = false;
    // Starts true and turns false at the first failed write; it cannot turn true again.
    bool ok = true;
    for (const SettingRow& row : kRows) {
        if (row.saveItem == item) {
            any = true;
            // SaveRow has to stand left of the &&: with ok first, a failed path would skip the
            // write of the loaded file's title.
            ok = SaveRow(row, KeyOf(row, keys), state, loadedFilePath, loadedFileTitle) && ok;
        }
    }
    // Without any, a selector that matches no row, such as 3, would report success though nothing
    // was written.
    return any && ok;
}

// Stops at the first row with this field. The two empty strings stand in for the loaded file's
// names, so LoadedPath and LoadedTitle must be saved through SaveSetting, or they would be stored
// as empty text.
bool SaveField(const SettingField& field, const AppState& state, SettingsKeys keys) {
    for (const SettingRow& row : kRows) {
        if (row.field == field) {
            return SaveRow(row, KeyOf(row, keys), state, QString(), QString());
        }
    }
    return false;
}

QStringView NameOfField(const SettingField& field) {
    return NameOf(field);
}

// An option without a row gives an empty name.
QStringView OptionValueName(OptionFlag option) {
    const SettingRow* row = FlagRow(option);
    return row ? QStringView(row->name) : QStringView();
}

// A reference has to refer to something, so an option without a row falls back to
// AutoOpenPort1stSend. Each enumerator of OptionFlag has its row now; a new one needs a row too,
// with an atomic bool of AppState as its field, or std::get throws.
std::atomic<bool>& OptionField(AppState& state, OptionFlag option) {
    const SettingRow* row = FlagRow(option);
    return state.*std::get<std::atomic<bool> AppState::*>(
                      (row ? *row : *FlagRow(OptionFlag::AutoOpenPort1stSend)).field);
}

// Writes the value it is given and does not look at state, so the caller has to set the field
// itself, as ToggleOption does.
bool SaveOption(OptionFlag option, bool value, SettingsKeys keys) {
    return keys.Main.WriteDword(OptionValueName(option), value ? 1 : 0);
}

// State changes before the write, and the returned value is the one now in state. It does not tell
// whether the store took it, since SaveOption's result is not passed on.
bool ToggleOption(AppState& state, OptionFlag option, SettingsKeys keys) {
    std::atomic<bool>& field = OptionField(state, option);
    bool value = !field;
    field = value;
    SaveOption(option, value, keys);
    return value;
}

// The rate comes from the argument, not from state, and its value name is looked up in the table
// by the field.
bool SaveUserDefineBaudrate(int rate, SettingsKeys keys) {
    return WriteInt(keys.Main, NameOf(&AppState::UserDefineBaudrate), rate);
}

bool SaveDelayTime(int milliseconds, SettingsKeys keys) {
    return WriteInt(keys.Main, NameOf(&AppState::DelayTime), milliseconds);
}

QStringView ColourValueName(BoxColour colour) {
    return ColourRow(colour).name;
}

// Writing through this reference changes state alone; SaveColour or SaveAllColours is what stores
// the colour.
COLORREF& ColourField(AppState& state, BoxColour colour) {
    return state.*ColourMember(colour);
}

COLORREF ColourField(const AppState& state, BoxColour colour) {
    return state.*ColourMember(colour);
}

// Goes straight to the colour key, so every row with a colour tag must have Colour in its key
// column; otherwise LoadSettings would look for the value under the other key.
bool SaveColour(BoxColour colour, COLORREF value, SettingsKeys keys) {
    return keys.Colour.WriteDword(ColourValueName(colour), value);
}

bool SaveAllColours(const AppState& state, SettingsKeys keys) {
    bool ok = true;
    for (BoxColour c : {BoxColour::RecvText, BoxColour::RecvBack, BoxColour::HexText,
                        BoxColour::HexBack, BoxColour::AsciiText, BoxColour::AsciiBack}) {
        // The write stands left of the && so that one refused colour does not keep the rest from
        // being tried.
        ok = SaveColour(c, ColourField(state, c), keys) && ok;
    }
    return ok;
}

// Builds each colour from four stored bytes, lowest byte first. The array starts as zeros, so
// short data leaves the remaining colours black, and bytes past the 64th are ignored.
CustomColours LoadCustColors(SettingsKeys keys) {
    CustomColours colours{};
    if (std::optional<QByteArray> data =
            keys.Colour.ReadBinary(NameOf(OutsideState::CustomColours))) {
        for (qsizetype i = 0; i < data->size() && i < 64; ++i) {
            // Byte 5 goes to colour 1, shifted by 8 bits. The cast to unsigned char comes first
            // because a signed char of 0xFF would widen to 0xFFFFFFFF and fill the upper bytes as
            // well.
            colours[i / 4] |= static_cast<COLORREF>(static_cast<unsigned char>((*data)[i]))
                              << (8 * (i % 4));
        }
    }
    return colours;
}

// The reverse of LoadCustColors: all 16 colours are written as 64 bytes, lowest byte first, so
// 0x00804020 is stored as 20 40 80 00.
bool SaveCustColors(const CustomColours& colours, SettingsKeys keys) {
    QByteArray data(64, '\0');
    for (int i = 0; i < 64; ++i) {
        data[i] = static_cast<char>((colours[i / 4] >> (8 * (i % 4))) & 0xFF);
    }
    return keys.Colour.WriteBinary(NameOf(OutsideState::CustomColours), data);
}

// The result is taken before the freeze, so a failed deletion is still reported. SettingsFrozen is
// a static member, so setting it reaches beyond the key objects passed in here.
bool Uninstall(SettingsKeys keys) {
    bool deleted = keys.Main.DeleteKey();
    CRegSettingsKey::SettingsFrozen = true;
    return deleted;
}
