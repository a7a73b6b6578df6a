#pragma once

#include <QString>
#include <array>
#include <span>

// One selectable line setting: the menu command id, its label and the value the port
// configuration takes (data bits, stop-bits code, parity code, flow mode or baud rate).
struct PortSettingEntry {
    int Id;
    const char16_t* Label;
    int Value;
};

// The five line-setting tables, fixed data. Stop bits and parity are in value order, so a
// row's position is its value.
extern const std::array<PortSettingEntry, 22> kBaudRateTable;
extern const std::array<PortSettingEntry, 5> kDataBitsTable;
extern const std::array<PortSettingEntry, 3> kStopBitsTable;
extern const std::array<PortSettingEntry, 5> kParityTable;
extern const std::array<PortSettingEntry, 4> kFlowControlTable;

// The first row of the table with this id, or null.
const PortSettingEntry* FindPortSetting(std::span<const PortSettingEntry> table, int id);

// Label of the stop-bits row at this position (selected id minus the first id) and of the
// parity row whose position equals this value; empty text outside the tables.
QString StopBitsLabelAt(int position);
QString ParityLabelAt(int value);
