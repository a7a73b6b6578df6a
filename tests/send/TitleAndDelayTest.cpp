/*
 * Checks the window title built from AppState, the table of delay modes with its lookups, and the
 * parser for the delay text. The tests run through tables of cases. Titles are compared as whole
 * strings, so each space counts, and the mode checks also use ids outside the table to pin down
 * what happens to unknown ones.
 */
#include "core/AppState.h"
#include "send/DelayModes.h"
#include "send/WindowTitle.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(WindowTitle, IndicatorsInOrder) {
    struct Case {
        bool cursorAuto, keyShow, caps, terminalOff, keyEnable;
        int mode;
        QString progress;
        char16_t activity;
        QString title;
    };
    // After the port comes a space, or ~ for cursorAuto; then round brackets, or square ones for
    // keyShow, around U or L for caps and the terminal letter. The mode label follows directly,
    // then a space, the progress, a space and the activity character. With no label, no progress
    // and a blank activity that leaves three spaces at the end.
    const Case cases[] = {
        // Defaults: no delay, no send yet, port closed.
        {false, false, false, true, false, kDelayOff, {}, u' ', u"Nivra (COM100) (LX)   "_qs},
        {true, false, false, true, false, kDelayOff, {}, u' ', u"Nivra (COM100)~(LX)   "_qs},
        {false, true, false, true, false, kDelayOff, {}, u' ', u"Nivra (COM100) [LX]   "_qs},
        {false, false, true, true, false, kDelayOff, {}, u' ', u"Nivra (COM100) (UX)   "_qs},
        // Terminal on: K when keys go out at once, else R; X wins over K.
        {false, false, false, false, true, kDelayOff, {}, u' ', u"Nivra (COM100) (LK)   "_qs},
        {false, false, false, false, false, kDelayOff, {}, u' ', u"Nivra (COM100) (LR)   "_qs},
        {false, false, false, true, true, kDelayOff, {}, u' ', u"Nivra (COM100) (LX)   "_qs},
        {true, true, true, false, true, kDelayLoopAll, u"0005/5B"_qs, u'\\',
         u"Nivra (COM100)~[UK][全部] 0005/5B \\"_qs},
        {false, false, false, true, false, kDelayLoopLines, u"0001/1L 0003B"_qs, u'|',
         u"Nivra (COM100) (LX)[行间] 0001/1L 0003B |"_qs},
        {false,
         false,
         false,
         true,
         false,
         kDelayOnceLines,
         {},
         u'-',
         u"Nivra (COM100) (LX)[单次]  -"_qs},
        // A mode outside the table has no label.
        {false, false, false, true, false, 2099, {}, u' ', u"Nivra (COM100) (LX)   "_qs},
    };
    for (const Case& c : cases) {
        // A fresh state for each case keeps settings from carrying over; the port stays at its
        // default, which the titles show as COM100.
        AppState state;
        state.CursorAuto2LastLine = c.cursorAuto;
        state.DirectSendKeyShow = c.keyShow;
        state.DisableTerminalAll = c.terminalOff;
        state.DirectSendKeyEnable = c.keyEnable;
        state.Selected_DelayType = c.mode;
        state.SendProgressText.Set(c.progress);
        state.ActivityChar = c.activity;
        EXPECT_EQ(BuildTitle(state, c.caps), c.title) << c.title.toStdString();
    }
}

TEST(WindowTitle, PortNameAndAppName) {
    AppState state;
    state.SelectedPortFileName = u"/tmp/ports/dev0"_qs;
    EXPECT_EQ(BuildTitle(state, false), u"Nivra (/tmp/ports/dev0) (LX)   "_qs);
    // While the continuous log runs the title says so at its end.
    state.Extended.LogOn = true;
    // The mark brings its own leading space, which makes four after the three that end the idle
    // title.
    EXPECT_EQ(BuildTitle(state, false), u"Nivra (/tmp/ports/dev0) (LX)    [记录中]"_qs);
}

TEST(DelayModes, TableRows) {
    const auto modes = DelayModes();
    // Stops the test here on a wrong count, since the rows are indexed below.
    ASSERT_EQ(modes.size(), 4u);
    EXPECT_EQ(modes[0].id, 2100);
    EXPECT_EQ(QString::fromUtf16(modes[0].caption), u"禁用定时(白)"_qs);
    EXPECT_EQ(QString::fromUtf16(modes[1].caption), u"循环全部(红)"_qs);
    EXPECT_EQ(QString::fromUtf16(modes[2].caption), u"循环行间(蓝)"_qs);
    EXPECT_EQ(QString::fromUtf16(modes[3].caption), u"单次行间(绿)"_qs);

    // The off mode and an unknown id both give no colour, so this result alone cannot tell them
    // apart.
    EXPECT_EQ(DelayBoxColourFor(2100), std::nullopt);
    EXPECT_EQ(DelayBoxColourFor(2101), Rgb(254, 188, 221));
    EXPECT_EQ(DelayBoxColourFor(2102), Rgb(48, 120, 255));
    EXPECT_EQ(DelayBoxColourFor(2103), Rgb(102, 255, 100));
    EXPECT_EQ(DelayBoxColourFor(2099), std::nullopt);
    EXPECT_EQ(DelayBoxColourFor(-1), std::nullopt);

    // Hooks per mode: line wait, pass wait, repeat. Unknown ids act as 2100.
    struct Row {
        int id;
        bool lineWait, passWait, repeat;
    };
    // 2101 waits between passes and 2102 between lines, and both repeat; 2103 waits between lines
    // but makes a single pass. 2104 and 0 lie outside the table on either side.
    for (const Row r : {Row{2100, false, false, false}, Row{2101, false, true, true},
                        Row{2102, true, false, true}, Row{2103, true, false, false},
                        Row{2104, false, false, false}, Row{0, false, false, false}}) {
        const DelayModeRow& row = DelayModeFor(r.id);
        EXPECT_EQ(row.lineWait, r.lineWait) << r.id;
        EXPECT_EQ(row.passWait, r.passWait) << r.id;
        AppState state;
        // RepeatPass takes the mode from the state, not from the row looked up above, so the id
        // has to be set here as well.
        state.Selected_DelayType = r.id;
        EXPECT_EQ(RepeatPass(state), r.repeat) << r.id;
    }
    EXPECT_TRUE(IsDelayModeChecked(2102, 2102));
    for (const auto& row : modes) {
        // An unknown id checks no row at all, not even the off row whose behaviour it gets
        // elsewhere.
        EXPECT_FALSE(IsDelayModeChecked(row.id, 2099));
    }
}

TEST(DelayModes, ParseDelayTextLikeStrtol) {
    struct Case {
        const char16_t* text;
        int value;
    };
    // Leading blanks and one sign are taken, then decimal digits up to the first other character:
    // "1e6" gives 1 and "0x10" gives 0. A sign must touch its digits, so "- 5" gives 0. Values
    // beyond int are clamped, 2147483648 to INT_MAX, and negative ones are returned as they are,
    // so a caller must expect them.
    const Case cases[] = {
        {u"", 0},
        {u"0", 0},
        {u"500", 500},
        {u"  \t42ms", 42},
        {u"+7", 7},
        {u"-5", -5},
        {u"abc", 0},
        {u"12 34", 12},
        {u"1e6", 1},
        {u"0x10", 0},
        {u"\uff19\uff16", 0}, // full-width digits are no digits
        {u"2147483647", INT_MAX},
        {u"2147483648", INT_MAX},
        {u"99999999999999999999", INT_MAX},
        {u"-2147483648", INT_MIN},
        {u"-99999999999", INT_MIN},
        {u"- 5", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseDelayText(c.text), c.value) << QString::fromUtf16(c.text).toStdString();
    }
}

} // namespace
