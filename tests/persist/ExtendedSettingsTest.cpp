/*
 * Checks that extended options survive a restart through the settings store, and that an empty or
 * damaged store leaves them at their defaults. Both tests go through Load, which reads the store
 * into an AppState and then settles the extended part. A restart is played by opening new keys and
 * filling a new AppState, so whatever the second state holds can only have come from the store.
 */
#include "persist/ExtendedSettings.h"
#include "app/ExtendedMenu.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/OptionTable.h"
#include "persist/StoreFixture.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

namespace {

// Every extended command, with the option it ends on when chosen once from the defaults.
void Load(AppState& state, SettingsKeys keys) {
    QString path;
    QString title;
    // Loading comes first because settling works on the values just read into state.
    LoadSettings(state, path, title, {}, keys);
    SettleExtendedSettings(state);
}

struct Step {
    int id;
    const char16_t* value;
    std::uint32_t stored;
};
// Each number is what the store holds after one choice from the defaults: kExtAnsiApply writes 2,
// which the next load must turn into AnsiMode::Apply.
const Step kSteps[] = {
    {ids::kExtEncodingUtf8, u"RecvSendEncoding", 1},
    {ids::kExtAnsiApply, u"AnsiEscapeMode", 2},
    {ids::kExtTimestamps, u"RecvTimestamps", 1},
    {ids::kExtHexLines, u"HexViewLayout", 1},
    {ids::kExtLineCrLf, u"TextSendLineEnding", 2},
    {ids::kExtSaveUtf8, u"SaveTextUtf8", 1},
    {ids::kExtReconnect, u"ReconnectAfterReplug", 1},
    {ids::kExtDtr, u"ModemDtrOn", 1},
    {ids::kExtRts, u"ModemRtsOn", 1},
    {ids::kExtCrLfOne, u"RecvCrMapping", 2},
    {ids::kExtControlPictures, u"RecvControlPictures", 1},
    {ids::kExtStampDelta, u"RecvTimestampFormat", 2},
    {ids::kExtLocalEcho, u"LocalEcho", 1},
    {ids::kExtSendHistory, u"SendHistoryOn", 1},
    {ids::kExtLanguageEnglish, u"UiLanguage", 2},
};

} // namespace

class ExtendedSettingsTest : public StoreTest {};

TEST_F(ExtendedSettingsTest, EachChoiceIsStoredAtOnceAndLoadsAtTheNextStart) {
    {
        // These keys and this state end with the block, before the second load below.
        auto keys = NewKeys();
        AppState state;
        Load(state, keys->Get());
        for (const Step& step : kSteps) {
            EXPECT_NE(ApplyExtendedCommand(step.id, state), ExtendedEffect::None) << step.id;
            EXPECT_TRUE(SaveExtendedCommand(step.id, state, keys->Get()));
            // Written the moment it changed: a new reader sees it.
            auto fresh = NewKeys();
            // Comparing with an optional makes a value that was never written fail the check, with
            // no empty optional dereferenced.
            EXPECT_EQ(fresh->Main.ReadDword(step.value), std::optional(step.stored))
                << QString::fromUtf16(step.value).toStdString();
        }
        // The log has no entry in kSteps: its path and flag are set directly and saved together.
        state.Extended.SetLogPath(QStringLiteral("/tmp/x/capture.bin"));
        state.Extended.LogOn = true;
        EXPECT_TRUE(SaveExtendedLog(state, keys->Get()));
    }
    auto keys = NewKeys();
    AppState next;
    Load(next, keys->Get());
    const ExtendedOptions& x = next.Extended;
    EXPECT_EQ(x.Encoding, TextEncoding::Utf8);
    EXPECT_EQ(x.Ansi, AnsiMode::Apply);
    EXPECT_TRUE(x.Timestamps);
    EXPECT_EQ(x.HexLayout, HexLayout::Lines16);
    EXPECT_EQ(x.SendLineEnding, SendLineEnding::CrLf);
    EXPECT_EQ(x.Language, LanguageChoice::English);
    EXPECT_TRUE(x.SaveTextUtf8 && x.Reconnect && x.DtrOn && x.RtsOn && x.LogOn);
    EXPECT_EQ(x.LogPath(), QStringLiteral("/tmp/x/capture.bin"));
}

TEST_F(ExtendedSettingsTest, DefaultsAndBadValuesAreThePlainBehaviour) {
    // The program's own values are untouched by the extended ones, and nothing of them is
    // written before a choice.
    auto keys = NewKeys();
    AppState state;
    Load(state, keys->Get());
    // Never loaded, so it shows that reading an empty store gives the same options as plain
    // construction.
    const AppState fresh;
    int extended = 0;
    for (const OptionRow& row : OptionRows()) {
        ++extended;
        EXPECT_FALSE(keys->Main.ReadDword(row.name).has_value());
        EXPECT_EQ(OptionValue(row, state.Extended), row.defaultValue);
        EXPECT_EQ(OptionValue(row, fresh.Extended), row.defaultValue);
        EXPECT_EQ(row.defaultValue, 0) << QString::fromUtf16(row.name).toStdString();
    }
    for (const SettingRow& row : SettingRows()) {
        // Picks out the rows whose field points to an atomic bool of ExtendedOptions; for other
        // rows get_if gives null and they are not counted.
        if (const auto* flag = std::get_if<std::atomic<bool> ExtendedOptions::*>(&row.field)) {
            ++extended;
            EXPECT_FALSE(keys->Main.ReadDword(row.name).has_value());
            EXPECT_FALSE((state.Extended.**flag).load());
        }
    }
    // Option rows plus flag rows. Adding or removing either kind means changing this number.
    EXPECT_EQ(extended, 21);
    // Out of range choices read as the default; a log without a file stays off.
    keys->Main.WriteDword(u"AnsiEscapeMode", 7);
    // The largest DWORD, which would be -1 as a signed 32-bit number, so a check of the upper
    // bound alone could miss it.
    keys->Main.WriteDword(u"HexViewLayout", 0xFFFFFFFF);
    // No log path was stored in this test, so the flag must not survive the load.
    keys->Main.WriteDword(u"RecvLogOn", 1);
    auto again = NewKeys();
    AppState loaded;
    Load(loaded, again->Get());
    EXPECT_EQ(loaded.Extended.Ansi, AnsiMode::Show);
    EXPECT_EQ(loaded.Extended.HexLayout, HexLayout::Stream);
    EXPECT_FALSE(loaded.Extended.LogOn);
}
