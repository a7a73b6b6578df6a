/*
 * Checks the option table against the code that reads it. The first test walks each row and
 * compares the row's ids, name, default and owner with what lookup, routing and a fresh record
 * give; the second sends commands and raw values through the setters and looks at the typed fields
 * they change. Each test works on its own AppState, so neither depends on the other's order.
 */
#include "core/OptionTable.h"
#include "core/AppState.h"
#include "core/CommandMap.h"
#include "core/ControlIds.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::string Name(const OptionRow& row) {
    return QString::fromUtf16(row.name).toStdString();
}

// Every command id of a row, in order.
std::vector<int> Commands(const OptionRow& row) {
    std::vector<int> ids;
    // A choice row owns one consecutive id per choice, counted from row.id: three choices give id,
    // id + 1 and id + 2. A row of another kind owns just its own id.
    const int n = row.kind == OptionKind::Choice ? static_cast<int>(row.choices.size()) : 1;
    for (int i = 0; i < n; ++i) {
        ids.push_back(row.id + i);
    }
    return ids;
}

} // namespace

// A row is all an option needs to be routed, found and set up: its commands reach its owner,
// no two rows or commands share an id, and a fresh record holds each row's default.
TEST(OptionTable, EachRowRoutesItsCommandsToItsOwnerAndSetsItsDefault) {
    const ExtendedOptions fresh;
    std::set<int> seen;
    std::set<std::string> names;
    int commandCount = 0;
    const CommandEntry* commands = CommandTable(&commandCount);
    for (const OptionRow& row : OptionRows()) {
        EXPECT_TRUE(names.insert(Name(row)).second) << Name(row) << " twice";
        EXPECT_EQ(OptionValue(row, fresh), row.defaultValue) << Name(row);
        AppState state;
        // The fresh record already holds the default, so the true returned here means that the
        // value is allowed, not that it changed.
        EXPECT_TRUE(SetOptionValue(row, state.Extended, row.defaultValue)) << Name(row);
        for (int id : Commands(row)) {
            EXPECT_TRUE(seen.insert(id).second) << id << " twice";
            // Compares addresses: the lookup has to return the table's own element, which is why
            // the loop takes each row by reference and not by copy.
            EXPECT_EQ(FindOptionRow(id), &row) << id;
            for (int i = 0; i < commandCount; ++i) {
                // Both ends of a command range belong to it, so an option id equal to first or
                // last counts as a clash too.
                EXPECT_FALSE(id >= commands[i].first && id <= commands[i].last)
                    << id << " is also routed by the command table";
            }
            const RouteResult route = RouteCommand(id, kNotifyClicked, 0, 0);
            EXPECT_TRUE(route.handled) << id;
            EXPECT_EQ(route.run, CommandHandler::ExtendedOption) << id;
            EXPECT_EQ(route.owner, row.owner) << id;
        }
        if (row.kind == OptionKind::Choice) {
            std::set<int> values;
            for (const OptionChoice& choice : row.choices) {
                EXPECT_TRUE(values.insert(choice.value).second) << Name(row);
            }
        }
    }
    EXPECT_EQ(FindOptionRow(ids::kExtLogRaw), nullptr);
    EXPECT_EQ(FindOptionRow(0), nullptr);
}

TEST(OptionTable, ValuesAreTypedAndOnlyAllowedOnesAreTaken) {
    AppState state;
    ExtendedOptions& x = state.Extended;
    EXPECT_EQ(ApplyExtendedCommand(ids::kExtAnsiRemove, state), ExtendedEffect::Stored);
    EXPECT_EQ(x.Ansi, AnsiMode::Remove);
    // Choosing the value already set has no effect to report, unlike the first time just above.
    EXPECT_EQ(ApplyExtendedCommand(ids::kExtAnsiRemove, state), ExtendedEffect::None);
    EXPECT_EQ(ApplyExtendedCommand(ids::kExtEncodingUtf8, state), ExtendedEffect::Stored);
    EXPECT_EQ(x.Encoding, TextEncoding::Utf8);
    EXPECT_EQ(ApplyExtendedCommand(ids::kExtLineCrLf, state), ExtendedEffect::Stored);
    EXPECT_EQ(x.SendLineEnding, SendLineEnding::CrLf);

    const OptionRow* ansi = FindOptionRow(ids::kExtAnsiShow);
    ASSERT_NE(ansi, nullptr);
    // One value past each end of what the row accepts. A refusal must leave the field as it was,
    // so Remove from the command above is still there.
    EXPECT_FALSE(SetOptionValue(*ansi, x, 3));
    EXPECT_FALSE(SetOptionValue(*ansi, x, -1));
    EXPECT_EQ(x.Ansi, AnsiMode::Remove);
    const OptionRow* stamps = FindOptionRow(ids::kExtTimestamps);
    ASSERT_NE(stamps, nullptr);
    EXPECT_FALSE(SetOptionValue(*stamps, x, 2));
    EXPECT_TRUE(SetOptionValue(*stamps, x, 1));
    EXPECT_TRUE(x.Timestamps);

    // A number takes only its range, and its command asks for the value.
    constexpr OptionRow number{ids::kExtTimestamps,
                               FieldOf<&ExtendedOptions::HexLayout>(),
                               u"Number",
                               OptionKind::Number,
                               0,
                               {},
                               0,
                               1,
                               u"%1",
                               OptionGroup::General,
                               CommandOwner::Display,
                               ExtendedEffect::Stored};
    // The row is made by hand with the range 0 to 1 over the HexLayout field: 1 is stored as
    // Lines16, 2 is refused, and reading back still gives 1.
    EXPECT_TRUE(SetOptionValue(number, x, 1));
    EXPECT_EQ(x.HexLayout, HexLayout::Lines16);
    EXPECT_FALSE(SetOptionValue(number, x, 2));
    EXPECT_EQ(OptionValue(number, x), 1);
}
