#pragma once

#include "core/AppState.h"
#include "persist/CRegSettingsKey.h"
#include "platform/sys/SettingsDocument.h"

#include <QString>
#include <QStringView>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <variant>

// Which setting SaveSetting writes; the numbers are the stored selector values.
enum class SaveItem : int {
    SelectedPortFileName = 0,
    TopMost = 1,
    DelayType = 2,
    BaudRate = 4,
    Parity = 5,
    DataBits = 6,
    StopBits = 7,
    LoadedFile = 9, // LoadedFileFullName and LoadedFileTitleName
};

// The 0/1 options, each stored under its value name in the settings key.
enum class OptionFlag {
    DisableTerminalAll,
    ATCmdAddCR,
    CursorAuto2LastLine,
    DirectSendKeyEnable,
    DirectSendKeyShow,
    SendReturnKeyCR,
    SendReturnKeyLF,
    AutoOpenPort1stSend,
};

// The six box colours of the colour key.
enum class BoxColour { RecvText, RecvBack, HexText, HexBack, AsciiText, AsciiBack };

// The buffers the loaded file's names are copied into, terminator included.
inline constexpr qsizetype kLoadedFilePathChars = 616;
inline constexpr qsizetype kLoadedFileTitleChars = 612;

// One stored value: where it lives, how it is stored, what a fresh state holds, how a
// stored value is taken, which save selector writes it, and the field it fills. Load, save
// and the option and colour commands all read these rows.
enum class SettingKey { Main, Colour };
enum class LoadRule {
    Int,        // the first four bytes as an integer
    Flag,       // the low byte, nonzero is on
    ExactlyOne, // on only when the value is exactly 1
    Colour,     // the first four bytes as they are
    Text,       // up to the first NUL, cut to the buffer (textBuffer chars, terminator included)
    Bytes,      // as stored
};
// Values kept outside the state record: the loaded file's names (the caller passes them in)
// and the colour dialog's custom colours (LoadCustColors, SaveCustColors).
// The continuous log's file is a locked text of the extended options.
enum class OutsideState {
    LoadedPath,
    LoadedTitle,
    CustomColours,
    LogPath,
    TransferFolder,
    PlotView
};
using SettingField =
    std::variant<int AppState::*, std::atomic<int> AppState::*, std::atomic<bool> AppState::*,
                 COLORREF AppState::*, QString AppState::*, OutsideState,
                 std::atomic<bool> ExtendedOptions::*>;
struct SettingRow {
    SettingKey key;
    const char16_t* name;
    SettingType type;
    std::uint32_t defaultDword;  // Dword rows (Binary rows: each of their words)
    const char16_t* defaultText; // String rows
    LoadRule rule;
    qsizetype textBuffer; // Text rule: 0 is no limit
    std::optional<SaveItem> saveItem;
    std::optional<OptionFlag> option;
    std::optional<BoxColour> colour;
    SettingField field;
};
// Every row, in the order LoadSettings reads them.
std::span<const SettingRow> SettingRows();

// The key objects the settings go through: the globals, or a test's own.
struct SettingsKeys {
    CRegSettingsKey& Main;
    CRegSettingsKey& Colour;
};
SettingsKeys GlobalSettingsKeys();

// Reads the six colours, then every setting of the settings key, then the extended options
// (LoadExtendedOptions), into state; an absent value leaves its field as it is. The loaded file's
// names are cut to their buffers. When Selected_DelayType is present, onDelayTypeLoaded runs right
// after it is taken (it may be empty). Nothing is range-checked.
void LoadSettings(AppState& state, QString& loadedFilePath, QString& loadedFileTitle,
                  const std::function<void()>& onDelayTypeLoaded,
                  SettingsKeys keys = GlobalSettingsKeys());

// Writes the one setting item selects from state (LoadedFile: the two names given); any
// other selector writes nothing and returns false.
bool SaveSetting(SaveItem item, const AppState& state, const QString& loadedFilePath,
                 const QString& loadedFileTitle, SettingsKeys keys = GlobalSettingsKeys());

// Writes the one row whose field this is from state; false when no row has it or the store
// refused.
bool SaveField(const SettingField& field, const AppState& state,
               SettingsKeys keys = GlobalSettingsKeys());
QStringView NameOfField(const SettingField& field);

QStringView OptionValueName(OptionFlag option);
std::atomic<bool>& OptionField(AppState& state, OptionFlag option);
// Stores the option as 0 or 1.
bool SaveOption(OptionFlag option, bool value, SettingsKeys keys = GlobalSettingsKeys());
// Inverts the option in state and stores it; returns the new value.
bool ToggleOption(AppState& state, OptionFlag option, SettingsKeys keys = GlobalSettingsKeys());

bool SaveUserDefineBaudrate(int rate, SettingsKeys keys = GlobalSettingsKeys());
bool SaveDelayTime(int milliseconds, SettingsKeys keys = GlobalSettingsKeys());

QStringView ColourValueName(BoxColour colour);
COLORREF& ColourField(AppState& state, BoxColour colour);
COLORREF ColourField(const AppState& state, BoxColour colour);
bool SaveColour(BoxColour colour, COLORREF value, SettingsKeys keys = GlobalSettingsKeys());
// All six from state, one value at a time.
bool SaveAllColours(const AppState& state, SettingsKeys keys = GlobalSettingsKeys());

// The 16 custom colours of the colour dialog; black where nothing is stored.
using CustomColours = std::array<COLORREF, 16>;
CustomColours LoadCustColors(SettingsKeys keys = GlobalSettingsKeys());
bool SaveCustColors(const CustomColours& colours, SettingsKeys keys = GlobalSettingsKeys());

// Deletes the settings key with everything below it, then freezes the store whether or not
// that worked. True when the deletion succeeded (the caller beeps).
bool Uninstall(SettingsKeys keys = GlobalSettingsKeys());
