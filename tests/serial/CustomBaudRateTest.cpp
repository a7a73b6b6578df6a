/*
 * Checks that a typed custom baud rate is read as an absolute decimal number, and that the prompt
 * built for a rate opens by naming it and closes with its warning.
 */
#include "serial/CustomBaudRate.h"

#include <gtest/gtest.h>

TEST(CustomBaudRate, ReadsTheSelectionAsAnAbsoluteDecimal) {
    // Reading stops at the first character that is no digit, so "  -250000xyz" gives 250000.
    const struct {
        const char16_t* text;
        std::uint32_t rate;
    } cases[] = {
        {u"  -250000xyz", 250000},
        {u"115200", 115200},
        {u"+9600 bps", 9600},
        {u"abc", 0},
        {u"", 0},
        {u"\t\n 12", 12},
        {u"- 5", 0},
        {u"99999999999", 2147483647u},
        {u"-2147483648", 2147483647u}, // the absolute value of the lowest number saturates
        {u"2147483647", 2147483647u},
        {u"007", 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseCustomBaudRate(QStringView(c.text)), c.rate)
            << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(CustomBaudRate, PromptNamesTheRate) {
    const QString prompt = CustomBaudRatePrompt(250000);
    EXPECT_TRUE(prompt.startsWith(QString::fromUtf16(u"按[是]更新 波特率为: 250000 bps\n")));
    EXPECT_TRUE(prompt.endsWith(QString::fromUtf16(u"请谨慎使用!\n")));
}
