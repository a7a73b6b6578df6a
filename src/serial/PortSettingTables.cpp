/*
 * Holds the fixed rows of the five line settings and turns a selection into a port value or a
 * label. The AppState getters look the selected command id up through ValueOf, while the label
 * functions index a table by position through LabelAt.
 */
#include "serial/PortSettingTables.h"

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "res/Texts.h"

const std::array<PortSettingEntry, 22> kBaudRateTable = {{
    {1997, u"921600", 921600}, {1998, u"460800", 460800}, {1999, u"256000", 256000},
    {2000, u"230400", 230400}, {2001, u"128000", 128000}, {2002, u"115200", 115200},
    {2003, u"57600", 57600},   {2004, u"38400", 38400},   {2005, u"19200", 19200},
    {2006, u"14400", 14400},   {2007, u"9600", 9600},     {2008, u"7200", 7200},
    {2009, u"4800", 4800},     {2010, u"2400", 2400},     {2011, u"1800", 1800},
    {2012, u"1200", 1200},     {2013, u"600", 600},       {2014, u"300", 300},
    {2015, u"150", 150},       {2016, u"134", 134},       {2017, u"110", 110},
    {2018, u"75", 75},
}};

const std::array<PortSettingEntry, 5> kDataBitsTable = {{
    {2020, u"8", 8},
    {2021, u"7", 7},
    {2022, u"6", 6},
    {2023, u"5", 5},
    {2024, u"4", 4},
}};

// Value is a code here, not the number of bits: the row "1.5" carries 1. StopBitsLabelAt indexes
// by position, so reordering the rows would change its labels.
const std::array<PortSettingEntry, 3> kStopBitsTable = {{
    {2030, u"1", 0},
    {2031, u"1.5", 1},
    {2032, u"2", 2},
}};

const std::array<PortSettingEntry, 5> kParityTable = {{
    {2040, texts::kParityNone, 0},
    {2041, texts::kParityOdd, 1},
    {2042, texts::kParityEven, 2},
    {2043, texts::kParityMark, 3},
    {2044, texts::kParitySpace, 4},
}};

const std::array<PortSettingEntry, 4> kFlowControlTable = {{
    {2050, texts::kFlowNone, 0},
    {2051, texts::kFlowCts, 1},
    {2052, texts::kFlowDsr, 2},
    {2053, texts::kFlowSoftware, 3},
}};

const PortSettingEntry* FindPortSetting(std::span<const PortSettingEntry> table, int id) {
    for (const PortSettingEntry& entry : table) {
        if (entry.Id == id) {
            // Points into the caller's table; for the tables above it stays valid for the whole
            // run.
            return &entry;
        }
    }
    return nullptr;
}

namespace {

// An unknown id gives 0. In the stop-bits, parity and flow tables that is also the code of the
// first row, so it reads as 1 stop bit, no parity or no flow control; no row for data bits or baud
// rate has it.
int ValueOf(std::span<const PortSettingEntry> table, int id) {
    const PortSettingEntry* entry = FindPortSetting(table, id);
    return entry ? entry->Value : 0;
}

QString LabelAt(std::span<const PortSettingEntry> table, int position) {
    // The negative test comes before the cast to an unsigned index. In the stop-bits table
    // position 2 gives "2" and position 3 gives empty text.
    if (position < 0 || static_cast<std::size_t>(position) >= table.size()) {
        return QString();
    }
    return QString::fromUtf16(table[static_cast<std::size_t>(position)].Label);
}

} // namespace

QString StopBitsLabelAt(int position) {
    return LabelAt(kStopBitsTable, position);
}

QString ParityLabelAt(int value) {
    return LabelAt(kParityTable, value);
}

std::uint32_t AppState::GetBaudRate() const {
    // The custom choice bypasses the table and takes the number in UserDefineBaudrate; otherwise
    // id 2007, for example, gives 9600.
    if (Selected_BaudRate == ids::kBaudCustom) {
        return static_cast<std::uint32_t>(UserDefineBaudrate);
    }
    return static_cast<std::uint32_t>(ValueOf(kBaudRateTable, Selected_BaudRate));
}

std::uint8_t AppState::GetDataBits() const {
    return static_cast<std::uint8_t>(ValueOf(kDataBitsTable, Selected_DataBits));
}

std::uint8_t AppState::GetStopBits() const {
    return static_cast<std::uint8_t>(ValueOf(kStopBitsTable, Selected_StopBits));
}

std::uint8_t AppState::GetParity() const {
    return static_cast<std::uint8_t>(ValueOf(kParityTable, Selected_Parity));
}

int AppState::GetFlowMode() const {
    return ValueOf(kFlowControlTable, Selected_FlowControl);
}
