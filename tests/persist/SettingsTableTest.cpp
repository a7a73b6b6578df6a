/*
 * Checks how settings are loaded, saved and removed, by comparing the loaded AppState, or the
 * bytes in settings.reg, with values worked out by hand. Input reaches the store either as literal
 * file text or through the save functions. A restart of the program is played by calling NewKeys
 * again, because a new store object parses the file afresh. The StoreTest cases depend on the
 * process-wide SettingsFrozen flag, which the fixture clears around each test. The last test uses
 * no file: it compares the rows of the settings table with a freshly built AppState.
 */
#include "StoreFixture.h"

#include "core/OptionTable.h"
#include "platform/sys/SettingsDocument.h"
#include "send/DelayModes.h"

namespace {

// What one start of the program ends up with. AppState has std::atomic members, so this struct can
// be neither copied nor moved; that is why Load builds it on the heap and hands back a pointer.
struct Loaded {
    AppState State;
    QString Path;
    QString Title;
    // Counts runs of the delay-type callback: 0 when nothing is stored, 1 once a
    // Selected_DelayType has been saved.
    int DelayCallbacks = 0;
};

// The callback captures the local pointer by reference, so it is valid only while LoadSettings
// runs; it must not be kept for later. The result owns its values and outlives the keys it was
// read through, which lets callers pass a temporary NewKeys().
std::unique_ptr<Loaded> Load(StoreKeys& keys) {
    auto l = std::make_unique<Loaded>();
    LoadSettings(
        l->State, l->Path, l->Title, [&l] { ++l->DelayCallbacks; }, keys.Get());
    return l;
}

// Puts the main key's header before the given lines. Each line must bring its own newline. A
// section lasts until the next header, so a caller can append another section, either inside
// values or after the result.
QByteArray MainSection(const QByteArray& values) {
    return "[SOFTWARE\\Brightloom]\n" + values;
}

} // namespace

// With no file at all, each field must come out at its default. The numbers are spelled out here
// instead of being compared with a fresh AppState, so a changed default fails this test even if
// table and state were changed together.
TEST_F(StoreTest, EmptyStoreLoadsEveryDefaultAndWritesNothing) {
    auto keys = NewKeys();
    auto l = Load(*keys);
    const AppState& s = l->State;
    EXPECT_EQ(s.Selected_BaudRate, 2002);
    EXPECT_EQ(s.Selected_Parity, 2040);
    EXPECT_EQ(s.Selected_DataBits, 2020);
    EXPECT_EQ(s.Selected_StopBits, 2030);
    EXPECT_EQ(s.Selected_FlowControl, 2050);
    EXPECT_EQ(s.Selected_DelayType, kDelayOff);
    EXPECT_EQ(s.DelayTime, 0);
    EXPECT_EQ(s.UserDefineBaudrate, 0);
    EXPECT_TRUE(s.DisableTerminalAll);
    EXPECT_TRUE(s.TopMost);
    EXPECT_TRUE(s.ATCmdAddCR);
    EXPECT_TRUE(s.AutoOpenPort1stSend);
    EXPECT_FALSE(s.CursorAuto2LastLine || s.DirectSendKeyEnable || s.DirectSendKeyShow ||
                 s.SendReturnKeyCR || s.SendReturnKeyLF);
    EXPECT_EQ(s.SelectedPortFileName, QStringLiteral("COM100"));
    EXPECT_EQ(s.recv_txt, 0xFF0000u);
    EXPECT_EQ(s.hex_txt, 0x468FFFu);
    EXPECT_EQ(s.ascii_txt, 0x008000u);
    EXPECT_EQ(s.recv_back, 0xFFFFFFu);
    EXPECT_TRUE(l->Path.isEmpty() && l->Title.isEmpty());
    // A missing delay type must not trigger the callback, even though the field does get its
    // default.
    EXPECT_EQ(l->DelayCallbacks, 0);
    EXPECT_EQ(LoadCustColors(keys->Get()), CustomColours{});
    // Loading only reads: a start without a later change must not create the file.
    EXPECT_FALSE(FileExists());
}

// Stored data of any type is taken by the read rules: integers from the first four bytes
// (fewer bytes give zeros above), flags from the low byte, TopMost only when exactly 1, the
// loaded file's names cut to their buffers.
TEST_F(StoreTest, ReadRulesForStoredData) {
    // 700 characters is longer than both name limits checked below (615 for the path, 611 for the
    // title), so both cuts are exercised.
    const QString longPath = QStringLiteral("/").repeated(700);
    WriteFile(MainSection("\"TopMost\"=dword:00000002\n"
                          "\"DisableTerminalAll\"=dword:00000100\n"
                          "\"ATCmdAddCR\"=dword:00000101\n"
                          "\"CursorAuto2LastLine\"=dword:00000101\n"
                          "\"AutoOpenPort1stSend\"=hex:\n"
                          "\"SendReturnKeyCR\"=\"0\"\n"
                          "\"Selected_BaudRate\"=hex:d3,07\n"
                          "\"Selected_Parity\"=hex:41,08,00,00,ff,ff\n"
                          "\"DelayTime\"=\"abc\"\n"
                          "\"UserDefineBaudrate\"=dword:ffffffff\n"
                          "\"SelectedPortFileName\"=\"ttyUSB0\\0junk\"\n"
                          "\"LoadedFileFullName\"=\"" +
                          longPath.toUtf8() +
                          "\"\n"
                          "\"LoadedFileTitleName\"=\"" +
                          QByteArray(700, 't') +
                          "\"\n"
                          "[SOFTWARE\\Brightloom\\REColor]\n"
                          "\"recv_txt\"=dword:00123456\n"
                          "\"CustColors\"=hex:01,02,\\\n   03,00,ff\n"));
    auto keys = NewKeys();
    auto l = Load(*keys);
    const AppState& s = l->State;
    // TopMost, DisableTerminalAll and AutoOpenPort1stSend default to true, so a false here can
    // only come from the stored data, not from a fallback.
    EXPECT_FALSE(s.TopMost) << "2 is not 1";
    EXPECT_FALSE(s.DisableTerminalAll) << "low byte of 0x100 is 0";
    EXPECT_TRUE(s.ATCmdAddCR) << "low byte of 0x101 is 1";
    // Same stored 0x101 as ATCmdAddCR, but this flag defaults to false, so here a true proves that
    // the value was really read.
    EXPECT_TRUE(s.CursorAuto2LastLine);
    EXPECT_FALSE(s.AutoOpenPort1stSend) << "present but empty reads as 0";
    EXPECT_TRUE(s.SendReturnKeyCR) << "a string \"0\" has the low byte 0x30";
    // Bytes are little-endian: d3,07 is 0x07D3 = 2003. For the parity, 41,08,00,00 is 0x0841 =
    // 2113 and the trailing ff,ff is dropped.
    EXPECT_EQ(s.Selected_BaudRate, 2003) << "two bytes, zeros above";
    EXPECT_EQ(s.Selected_Parity, 2113) << "first four bytes only";
    EXPECT_EQ(s.DelayTime, 0x00620061) << "UTF-16 'a','b'";
    EXPECT_EQ(s.UserDefineBaudrate, -1);
    // The stored text carries an escaped NUL after ttyUSB0; the name ends there and "junk" is
    // lost.
    EXPECT_EQ(s.SelectedPortFileName, QStringLiteral("ttyUSB0"));
    EXPECT_EQ(l->Path, longPath.left(615));
    EXPECT_EQ(l->Title, QString(611, u't'));
    EXPECT_EQ(s.recv_txt, 0x123456u);
    CustomColours cust = LoadCustColors(keys->Get());
    // The five stored bytes fill the array in groups of four: 01,02,03,00 gives 0x030201, the lone
    // ff is padded with zeros to 0xFF, and the entries after that stay 0.
    EXPECT_EQ(cust[0], 0x030201u);
    EXPECT_EQ(cust[1], 0xFFu);
    EXPECT_EQ(cust[2], 0u);
}

// Values are taken in a fixed order; the delay-type callback runs between them, when the
// values before it (colours, custom rate, terminal, port, topmost) are in and the rest not.
TEST_F(StoreTest, DelayTypeCallbackSeesExactlyTheValuesLoadedBeforeIt) {
    // The lines are deliberately not in load order: AutoOpenPort1stSend stands first in the file
    // yet must be read after the callback. Each stored value differs from its default, so the
    // callback can tell loaded from not loaded. In decimal, 0x3e8 is 1000, 0xa8c0 is 43200 and
    // 0x7d5 is 2005.
    WriteFile(MainSection("\"AutoOpenPort1stSend\"=dword:00000000\n"
                          "\"Selected_DelayType\"=dword:00000835\n"
                          "\"DelayTime\"=dword:000003e8\n"
                          "\"UserDefineBaudrate\"=dword:0000a8c0\n"
                          "\"TopMost\"=dword:00000000\n"
                          "\"DisableTerminalAll\"=dword:00000000\n"
                          "\"SelectedPortFileName\"=\"ttyACM0\"\n"
                          "\"Selected_BaudRate\"=dword:000007d5\n"
                          "\"ATCmdAddCR\"=dword:00000000\n") +
              "[SOFTWARE\\Brightloom\\REColor]\n\"ascii_txt\"=dword:00000001\n");
    auto keys = NewKeys();
    AppState state;
    QString path;
    QString title;
    int calls = 0;
    LoadSettings(
        state, path, title,
        [&] {
            ++calls;
            EXPECT_EQ(state.Selected_DelayType, kDelayLoopAll);
            EXPECT_EQ(state.ascii_txt, 1u);
            EXPECT_EQ(state.UserDefineBaudrate, 43200);
            EXPECT_FALSE(state.DisableTerminalAll);
            EXPECT_EQ(state.SelectedPortFileName, QStringLiteral("ttyACM0"));
            EXPECT_FALSE(state.TopMost);
            EXPECT_EQ(state.DelayTime, 0) << "not yet loaded";
            EXPECT_EQ(state.Selected_BaudRate, 2002) << "not yet loaded";
            EXPECT_TRUE(state.ATCmdAddCR) << "not yet loaded";
            EXPECT_TRUE(state.AutoOpenPort1stSend) << "not yet loaded";
        },
        keys->Get());
    // Without this count the checks inside the callback would pass unnoticed if it never ran.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(state.DelayTime, 1000);
    EXPECT_EQ(state.Selected_BaudRate, 2005);
    EXPECT_FALSE(state.ATCmdAddCR);
    EXPECT_FALSE(state.AutoOpenPort1stSend);
}

// Each selector writes its one value under its name; 3, 8 and others write nothing. What is
// saved comes back at the next start.
TEST_F(StoreTest, SaveSettingWritesTheSelectedValueOnly) {
    AppState state;
    // Non-ASCII letters, spaces and quotes make the round trip cover the file's encoding and
    // escaping as well.
    state.SelectedPortFileName = QString::fromUtf8("/tmp/虚拟 port");
    state.TopMost = false;
    state.Selected_DelayType = kDelayOnceLines;
    state.Selected_BaudRate = 2019;
    state.Selected_Parity = 2044;
    state.Selected_DataBits = 2021;
    state.Selected_StopBits = 2032;
    const QString path = QString::fromUtf8("/home/u/文件 \"1\".bin");
    const QString title = QString::fromUtf8("文件 \"1\".bin");
    struct Case {
        int Item;
        std::vector<const char16_t*> Names;
    };
    // Item 9 is the one selector with two names, the path and the title. The numbers 10 and -1
    // stand for values outside the handled range.
    const Case cases[] = {
        {0, {u"SelectedPortFileName"}},
        {1, {u"TopMost"}},
        {2, {u"Selected_DelayType"}},
        {3, {}},
        {4, {u"Selected_BaudRate"}},
        {5, {u"Selected_Parity"}},
        {6, {u"Selected_DataBits"}},
        {7, {u"Selected_StopBits"}},
        {8, {}},
        {9, {u"LoadedFileFullName", u"LoadedFileTitleName"}},
        {10, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Item);
        // The file goes before the keys are made, so the count below sees only what this one item
        // wrote.
        QFile::remove(FilePath());
        auto keys = NewKeys();
        // The return value says whether something was stored, so an item that writes nothing
        // returns false.
        EXPECT_EQ(SaveSetting(static_cast<SaveItem>(c.Item), state, path, title, keys->Get()),
                  !c.Names.empty());
        SettingsDocument doc = SettingsDocument::Parse(ReadFile());
        // Entries are counted over all sections, so an extra value under another key is caught
        // too; Find then confirms the expected names. When no file was written, ReadFile gives
        // empty bytes and the count stays 0.
        std::size_t stored = 0;
        for (const SettingSection& section : doc.Sections()) {
            stored += section.Entries.size();
        }
        EXPECT_EQ(stored, c.Names.size());
        for (const char16_t* name : c.Names) {
            EXPECT_NE(doc.Find(kSettingsKeyPath, name), nullptr)
                << QString::fromUtf16(name).toStdString();
        }
    }
    QFile::remove(FilePath());
    auto keys = NewKeys();
    // All items go through one set of keys into one file, so a later save that dropped an earlier
    // value would show in the load below.
    for (int item : {0, 1, 2, 4, 5, 6, 7, 9}) {
        ASSERT_TRUE(SaveSetting(static_cast<SaveItem>(item), state, path, title, keys->Get()));
    }
    auto l = Load(*NewKeys());
    EXPECT_EQ(l->State.SelectedPortFileName, state.SelectedPortFileName);
    EXPECT_FALSE(l->State.TopMost);
    EXPECT_EQ(l->State.Selected_DelayType, kDelayOnceLines);
    EXPECT_EQ(l->State.Selected_BaudRate, 2019);
    EXPECT_EQ(l->State.Selected_Parity, 2044);
    EXPECT_EQ(l->State.Selected_DataBits, 2021);
    EXPECT_EQ(l->State.Selected_StopBits, 2032);
    EXPECT_EQ(l->Path, path);
    EXPECT_EQ(l->Title, title);
    EXPECT_EQ(l->DelayCallbacks, 1);
}

// The directly written settings: options, custom rate, delay, colours, custom colours.
TEST_F(StoreTest, DirectWritersRoundTripThroughAStart) {
    auto keys = NewKeys();
    AppState state;
    const OptionFlag options[] = {
        OptionFlag::DisableTerminalAll,  OptionFlag::ATCmdAddCR,
        OptionFlag::CursorAuto2LastLine, OptionFlag::DirectSendKeyEnable,
        OptionFlag::DirectSendKeyShow,   OptionFlag::SendReturnKeyCR,
        OptionFlag::SendReturnKeyLF,     OptionFlag::AutoOpenPort1stSend,
    };
    for (OptionFlag o : options) {
        // The value is copied out before the toggle changes the field. ToggleOption returns the
        // new state and stores it as 0 or 1: DisableTerminalAll starts true, so it returns false
        // and 0 is stored.
        bool before = OptionField(state, o);
        EXPECT_EQ(ToggleOption(state, o, keys->Get()), !before);
        EXPECT_EQ(keys->Main.ReadDword(OptionValueName(o)), before ? 0u : 1u);
    }
    ASSERT_TRUE(SaveUserDefineBaudrate(250000, keys->Get()));
    ASSERT_TRUE(SaveDelayTime(1500, keys->Get()));
    const BoxColour colours[] = {BoxColour::RecvText, BoxColour::RecvBack,  BoxColour::HexText,
                                 BoxColour::HexBack,  BoxColour::AsciiText, BoxColour::AsciiBack};
    // Each box gets its own number in array order, from 0x101 for RecvText to 0x106 for AsciiBack,
    // so two swapped names cannot go unnoticed.
    COLORREF next = 0x000101;
    for (BoxColour c : colours) {
        ColourField(state, c) = next++;
    }
    ASSERT_TRUE(SaveAllColours(state, keys->Get()));
    // Overwrites the 0x104 just stored for HexBack. The colour is passed by itself, so the local
    // state keeps the old number and the load below must give 0xABCDEF.
    ASSERT_TRUE(SaveColour(BoxColour::HexBack, 0xABCDEF, keys->Get()));
    CustomColours cust{};
    for (std::size_t i = 0; i < cust.size(); ++i) {
        cust[i] = static_cast<COLORREF>(0x010203 * (i + 1));
    }
    ASSERT_TRUE(SaveCustColors(cust, keys->Get()));
    // 64 bytes are 16 colours of four bytes each.
    EXPECT_EQ(keys->Colour.ReadBinary(u"CustColors")->size(), 64);

    auto fresh = NewKeys();
    auto l = Load(*fresh);
    for (OptionFlag o : options) {
        EXPECT_EQ(OptionField(l->State, o).load(), OptionField(state, o).load())
            << OptionValueName(o).toString().toStdString();
    }
    EXPECT_EQ(l->State.UserDefineBaudrate, 250000);
    EXPECT_EQ(l->State.DelayTime, 1500);
    EXPECT_EQ(l->State.recv_txt, 0x000101u);
    EXPECT_EQ(l->State.ascii_back, 0x000106u);
    EXPECT_EQ(l->State.hex_back, 0xABCDEFu);
    EXPECT_EQ(LoadCustColors(fresh->Get()), cust);
    EXPECT_EQ(fresh->Colour.ReadDword(u"recv_back"), 0x000102u);
}

// After uninstall the store is empty and frozen: every write and delete fails and the file
// does not change; the next start has the defaults.
TEST_F(StoreTest, UninstallEmptiesAndFreezesTheStore) {
    auto keys = NewKeys();
    AppState state;
    state.Selected_Parity = 2041;
    ASSERT_TRUE(SaveSetting(SaveItem::Parity, state, {}, {}, keys->Get()));
    ASSERT_TRUE(SaveColour(BoxColour::RecvText, 1, keys->Get()));
    // Archive opens the same key path as Main, so emptying the store must remove this value too,
    // although Uninstall is handed only Main and Colour.
    ASSERT_TRUE(keys->Archive.WriteString(u"SaveTitle[03]", u"t"));

    EXPECT_TRUE(Uninstall(keys->Get()));
    EXPECT_TRUE(CRegSettingsKey::SettingsFrozen);
    QByteArray afterUninstall = ReadFile();
    EXPECT_TRUE(SettingsDocument::Parse(afterUninstall).Sections().empty());

    state.Selected_Parity = 2042;
    EXPECT_FALSE(SaveSetting(SaveItem::Parity, state, {}, {}, keys->Get()));
    EXPECT_FALSE(keys->Main.WriteString(u"SelectedPortFileName", u"x"));
    EXPECT_FALSE(keys->Archive.WriteString(u"SaveTitle[03]", u"t"));
    EXPECT_FALSE(keys->Colour.WriteBinary(u"CustColors", QByteArray(64, '\0')));
    EXPECT_FALSE(SaveOption(OptionFlag::ATCmdAddCR, false, keys->Get()));
    EXPECT_FALSE(keys->Main.DeleteValue(u"SaveTitle[03]"));
    EXPECT_FALSE(keys->Main.DeleteKey());
    // A second uninstall counts as a refused delete, even though nothing is left to remove.
    EXPECT_FALSE(Uninstall(keys->Get()));
    EXPECT_EQ(ReadFile(), afterUninstall);

    // The flag is static and this process goes on, so it has to be cleared by hand. The load then
    // gives the default 2040, neither the removed 2041 nor the refused 2042.
    CRegSettingsKey::SettingsFrozen = false; // a new start
    auto l = Load(*NewKeys());
    EXPECT_EQ(l->State.Selected_Parity, 2040);
    EXPECT_EQ(l->State.recv_txt, 0xFF0000u);
}

TEST_F(StoreTest, FailedUninstallStillFreezes) {
    // Directories cannot be created under /proc, even by root, so the store has no usable place.
    // The variable is set before the keys are made, because these get no store object of their
    // own; TearDown restores the old value.
    qputenv("XDG_CONFIG_HOME", "/proc/nivra-none");
    CRegSettingsKey main(kSettingsKeyPath);
    CRegSettingsKey colour(kColourKeyPath);
    EXPECT_FALSE(Uninstall({main, colour}));
    EXPECT_TRUE(CRegSettingsKey::SettingsFrozen);
}

// The table is the one place a stored value is spelled: every name once, every option and
// colour on exactly one row, and each row's default what a fresh state holds.
TEST(SettingRows, OneRowPerValueWithTheFreshStateAsDefault) {
    const AppState fresh;
    QStringList names;
    int options = 0;
    int colours = 0;
    for (const SettingRow& row : SettingRows()) {
        const QString name = QString::fromUtf16(row.name);
        EXPECT_FALSE(names.contains(name)) << name.toStdString() << " twice";
        names << name;
        options += row.option ? 1 : 0;
        colours += row.colour ? 1 : 0;
        if (row.option) {
            EXPECT_EQ(OptionValueName(*row.option), name);
        }
        if (row.colour) {
            EXPECT_EQ(ColourValueName(*row.colour), name);
        }
        // The field is a variant of member pointers, and if constexpr compiles only the comparison
        // that fits each kind. Numbers are compared as unsigned 32-bit values, the form the table
        // keeps them in, so an int of -1 would need a default of 0xffffffff.
        std::visit(
            [&](auto field) {
                using F = decltype(field);
                if constexpr (std::is_same_v<F, QString AppState::*>) {
                    EXPECT_EQ(fresh.*field, QString::fromUtf16(row.defaultText))
                        << name.toStdString();
                } else if constexpr (std::is_same_v<F, std::atomic<bool> AppState::*>) {
                    EXPECT_EQ((fresh.*field).load() ? 1u : 0u, row.defaultDword)
                        << name.toStdString();
                } else if constexpr (std::is_same_v<F, std::atomic<int> AppState::*>) {
                    EXPECT_EQ(static_cast<std::uint32_t>((fresh.*field).load()), row.defaultDword)
                        << name.toStdString();
                } else if constexpr (std::is_same_v<F, std::atomic<bool> ExtendedOptions::*>) {
                    EXPECT_EQ((fresh.Extended.*field).load() ? 1u : 0u, row.defaultDword)
                        << name.toStdString();
                } else if constexpr (!std::is_same_v<F, OutsideState>) {
                    // Takes each remaining kind of AppState member. A new field kind lands here
                    // unless it gets its own branch, and must then convert to an unsigned number.
                    // Rows marked OutsideState have no field to compare and are skipped.
                    EXPECT_EQ(static_cast<std::uint32_t>(fresh.*field), row.defaultDword)
                        << name.toStdString();
                }
            },
            row.field);
    }
    // Names are unique and each option row carries its option's own name, so no option can appear
    // twice; the total then shows that all eight have a row. The same holds for the six colours.
    // Adding either kind means raising its number here.
    EXPECT_EQ(options, 8);
    EXPECT_EQ(colours, 6);
    // The option table's names share the settings key.
    for (const OptionRow& row : OptionRows()) {
        // Added to the same list as the names above, so a clash within this table or between the
        // two tables fails; a shared name would make two settings overwrite each other.
        const QString name = QString::fromUtf16(row.name);
        EXPECT_FALSE(names.contains(name)) << name.toStdString() << " twice";
        names << name;
    }
}
