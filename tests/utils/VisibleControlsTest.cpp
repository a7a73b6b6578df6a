/*
 * One table drives both functions: ShowControls() must give the listed form, and
 * HasHiddenControl() must be true exactly where that form differs from the input.
 */
#include "utils/VisibleControls.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

TEST(VisibleControls, OutsideTextBecomesOnePrintableLine) {
    struct Case {
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {"ttyUSB0", "ttyUSB0"},
        {u"串口 ℃ é"_qs, u"串口 ℃ é"_qs},
        {u"\U0001F600"_qs, u"\U0001F600"_qs},
        {"a\x1b[31mb", "a\\x1b[31mb"},
        {"x\ny\rz\t\x7f", "x\\x0ay\\x0dz\\x09\\x7f"},
        {u"\u009b2J"_qs, "\\x9b2J"},                     // C1 CSI
        {u"evil\u202etxt.exe"_qs, "evil\\u202etxt.exe"}, // bidi override
        {u"a\u2066b\u200dc\u2028"_qs, "a\\u2066b\\u200dc\\u2028"},
        {QString(QChar(0xD800)) + "x", "\\ud800x"}, // a lone surrogate
        {u"\U000E0001"_qs, "\\U000e0001"},          // a tag character
        {"back\\slash", "back\\slash"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShowControls(c.text), c.shown) << c.shown.toStdString();
        EXPECT_EQ(HasHiddenControl(c.text), c.text != c.shown) << c.shown.toStdString();
    }
}
