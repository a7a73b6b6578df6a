/*
 * Checks how the ids selected in AppState turn into baud rate, data bits, stop bits, parity and
 * flow mode, and how the status labels are picked. LookUp sets one selection in a fresh AppState
 * and calls the matching getter, so the rows of the case table do not affect each other. The last
 * test guards the layout of the stop-bits and parity tables, on which the lookup of labels by
 * position depends.
 */
#include "serial/PortSettingTables.h"
#include "core/AppState.h"

#include <gtest/gtest.h>

namespace {

enum class Field { Baud, DataBits, StopBits, Parity, Flow };

struct LookupCase {
    Field field;
    int id;
    long long expected;
};

// Returns long long so that results of all five getters fit one type for comparison.
long long LookUp(Field field, int id, int customBaud) {
    AppState state;
    // Set for every field, but it shows up only in the baud rate of id 2019.
    state.UserDefineBaudrate = customBaud;
    switch (field) {
    case Field::Baud:
        state.Selected_BaudRate = id;
        return state.GetBaudRate();
    case Field::DataBits:
        state.Selected_DataBits = id;
        return state.GetDataBits();
    case Field::StopBits:
        state.Selected_StopBits = id;
        return state.GetStopBits();
    case Field::Parity:
        state.Selected_Parity = id;
        return state.GetParity();
    case Field::Flow:
        state.Selected_FlowControl = id;
        return state.GetFlowMode();
    }
    // Reached only by a value outside the enum; no case expects -1, so it would show as a failure.
    return -1;
}

} // namespace

TEST(PortSettingTables, LookUpsGiveTheRowValueAndZeroForUnknownIds) {
    // For stop bits, parity and flow, 0 is also a real value: 2030 is a row with value 0 and 2033
    // is no row at all, and the result is the same.
    const LookupCase cases[] = {
        {Field::Baud, 1997, 921600}, {Field::Baud, 2002, 115200}, {Field::Baud, 2007, 9600},
        {Field::Baud, 2018, 75},     {Field::Baud, 2019, 250000}, {Field::Baud, 1996, 0},
        {Field::Baud, 2020, 0},      {Field::Baud, -1, 0},

        {Field::DataBits, 2020, 8},  {Field::DataBits, 2023, 5},  {Field::DataBits, 2024, 4},
        {Field::DataBits, 2025, 0},  {Field::DataBits, 2002, 0},

        {Field::StopBits, 2030, 0},  {Field::StopBits, 2031, 1},  {Field::StopBits, 2032, 2},
        {Field::StopBits, 2033, 0},  {Field::StopBits, 2029, 0},

        {Field::Parity, 2040, 0},    {Field::Parity, 2041, 1},    {Field::Parity, 2044, 4},
        {Field::Parity, 2045, 0},    {Field::Parity, 0, 0},

        {Field::Flow, 2050, 0},      {Field::Flow, 2051, 1},      {Field::Flow, 2052, 2},
        {Field::Flow, 2053, 3},      {Field::Flow, 2054, 0},      {Field::Flow, 2049, 0},
    };
    for (const LookupCase& c : cases) {
        EXPECT_EQ(LookUp(c.field, c.id, 250000), c.expected)
            << "field " << static_cast<int>(c.field) << " id " << c.id;
    }
}

// A stored 0 is passed on as it is and not replaced by a default rate.
TEST(PortSettingTables, CustomBaudIsTheStoredRateEvenWhenZero) {
    EXPECT_EQ(LookUp(Field::Baud, 2019, 0), 0);
    EXPECT_EQ(LookUp(Field::Baud, 2019, 12345), 12345);
}

TEST(PortSettingTables, StatusLabelsByPositionAndEmptyOutsideTheTables) {
    struct LabelCase {
        bool stopBits;
        int position;
        const char16_t* expected;
    };
    // Positions count from 0 and are not ids. -2030 is what an id of 0 gives once the first
    // stop-bits id, 2030, is subtracted; it must give an empty label and not read outside the
    // table.
    const LabelCase cases[] = {
        {true, 0, u"1"},     {true, 1, u"1.5"},   {true, 2, u"2"},      {true, 3, u""},
        {true, -1, u""},     {true, -2030, u""},  {false, 0, u"None"},  {false, 1, u"Odd"},
        {false, 2, u"Even"}, {false, 3, u"Mark"}, {false, 4, u"Space"}, {false, 5, u""},
        {false, -1, u""},    {false, 255, u""},
    };
    for (const LabelCase& c : cases) {
        QString label = c.stopBits ? StopBitsLabelAt(c.position) : ParityLabelAt(c.position);
        EXPECT_EQ(label, QString::fromUtf16(c.expected))
            << (c.stopBits ? "stop bits " : "parity ") << c.position;
    }
}

// The status line takes stop-bits and parity labels by position; that holds only while
// both tables stay in value order with consecutive ids.
TEST(PortSettingTables, PositionalTablesAreInValueOrder) {
    // For i = 1 the row must have value 1 and id 2031; a row inserted or moved without keeping
    // this would shift the labels.
    for (std::size_t i = 0; i < kStopBitsTable.size(); ++i) {
        EXPECT_EQ(kStopBitsTable[i].Value, static_cast<int>(i));
        EXPECT_EQ(kStopBitsTable[i].Id, 2030 + static_cast<int>(i));
    }
    for (std::size_t i = 0; i < kParityTable.size(); ++i) {
        EXPECT_EQ(kParityTable[i].Value, static_cast<int>(i));
        EXPECT_EQ(kParityTable[i].Id, 2040 + static_cast<int>(i));
    }
}
