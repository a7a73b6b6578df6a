#include "core/CommandMap.h"
#include "core/ControlIds.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    int id;
    int code;
    int ports;
    int drives;
    bool handled;
    std::optional<CommandHandler> run;
};

using enum CommandHandler;

const Case kCases[] = {
    // Send text and clear act on the click code only; other codes are not handled.
    {1004, 0, 0, 0, true, SendText},
    {1004, 1, 0, 0, false, std::nullopt},
    {1009, 0, 0, 0, true, ClearRecv},
    {1009, 5, 0, 0, false, std::nullopt},
    // Buttons and the radio act on every code (a double-click toggles twice).
    {1011, 0, 0, 0, true, ToggleTopMost},
    {1011, 5, 0, 0, true, ToggleTopMost},
    {1008, 7, 0, 0, true, OpenClose},
    {1012, 3, 0, 0, true, SendHex},
    {1013, 0, 0, 0, true, ToggleRecvView},
    // The delay box is routed on every code but acts on updates only.
    {1007, 0x400, 0, 0, true, DelayTimeChanged},
    {1007, 0x100, 0, 0, true, std::nullopt},
    // Port commands are bounded by the port count at dispatch time.
    {3002, 0, 3, 0, true, SelectPort},
    {3003, 0, 3, 0, false, std::nullopt},
    {3000, 0, 0, 0, false, std::nullopt},
    // Drive commands by the drive count.
    {5001, 0, 0, 2, true, OpenDrive},
    {5002, 0, 0, 2, false, std::nullopt},
    {5100, 0, 0, 1, true, EjectDrive},
    // Ranges at their ends.
    {1997, 0, 0, 0, true, BaudRate},
    {2019, 0, 0, 0, true, BaudRate},
    {2024, 0, 0, 0, true, DataBits},
    {2025, 0, 0, 0, false, std::nullopt},
    {2032, 0, 0, 0, true, StopBits},
    {2044, 0, 0, 0, true, Parity},
    {2045, 0, 0, 0, false, std::nullopt},
    {2050, 0, 0, 0, false, std::nullopt}, // flow control has no command
    {2103, 0, 0, 0, true, DelayMode},
    {2104, 0, 0, 0, false, std::nullopt},
    {4200, 0, 0, 0, true, Slot},
    {4220, 0, 0, 0, true, Slot},
    {4221, 0, 0, 0, false, std::nullopt},
    {150, 0, 0, 0, true, Colour},
    {174, 0, 0, 0, true, Colour},
    {200, 0, 0, 0, true, Colour},
    {201, 0, 0, 0, false, std::nullopt},
    {149, 0, 0, 0, false, std::nullopt},
    {6101, 0, 0, 0, true, StartTool},
    {6110, 0, 0, 0, true, StartTool},
    {6111, 0, 0, 0, false, std::nullopt},
    {6017, 0, 0, 0, true, ClearAllBoxes},
    {4011, 9, 0, 0, true, CancelSelection},
    {2, 0, 0, 0, true, CloseDialog},
    {1005, 0x400, 0, 0, false, std::nullopt}, // notifications of other boxes
    {0, 0, 0, 0, false, std::nullopt},
};

TEST(CommandMap, RoutesEachIdAndRangeWithItsCondition) {
    for (const Case& c : kCases) {
        RouteResult r = RouteCommand(c.id, c.code, c.ports, c.drives);
        EXPECT_EQ(r.handled, c.handled) << "id " << c.id << " code " << c.code;
        EXPECT_EQ(r.run, c.run) << "id " << c.id << " code " << c.code;
    }
}

TEST(CommandMap, EntriesDoNotOverlap) {
    int count = 0;
    const CommandEntry* table = CommandTable(&count);
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            bool overlap = table[i].first <= table[j].last && table[j].first <= table[i].last;
            EXPECT_FALSE(overlap) << table[i].first << " and " << table[j].first;
        }
    }
}

} // namespace
