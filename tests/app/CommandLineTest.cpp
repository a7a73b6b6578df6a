#include "app/CommandLine.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

namespace {

CommandLineRequest Parse(std::initializer_list<const char*> args) {
    QStringList list{QStringLiteral("nivra")};
    for (const char* a : args) {
        list << QString::fromUtf8(a);
    }
    return ParseCommandLine(list);
}

} // namespace

TEST(CommandLine, ReadsPortBaudAndOpen) {
    const CommandLineRequest none = Parse({});
    EXPECT_EQ(none.action, CommandLineAction::Run);
    EXPECT_FALSE(none.port || none.baud || none.open);

    const CommandLineRequest all =
        Parse({"--port", "/tmp/ports/ttyT0", "--baud", "921600", "--open", "stray"});
    EXPECT_EQ(all.action, CommandLineAction::Run);
    EXPECT_EQ(all.port, std::optional(QStringLiteral("/tmp/ports/ttyT0")));
    EXPECT_EQ(all.baud, std::optional<std::uint32_t>(921600));
    EXPECT_TRUE(all.open);

    const CommandLineRequest joined = Parse({"--baud=300", "--port=ttyUSB0", "--baud=7"});
    EXPECT_EQ(joined.port, std::optional(QStringLiteral("ttyUSB0")));
    EXPECT_EQ(joined.baud, std::optional<std::uint32_t>(7));
    EXPECT_EQ(Parse({"--baud", "2147483647"}).baud, std::optional<std::uint32_t>(2147483647u));

    // Help and version win over everything, bad values included.
    EXPECT_EQ(Parse({"--baud", "x", "--help"}).action, CommandLineAction::PrintHelp);
    EXPECT_EQ(Parse({"-v", "--port"}).action, CommandLineAction::PrintVersion);
    EXPECT_TRUE(HelpText().contains(QStringLiteral("--port NAME")));
    EXPECT_TRUE(HelpText().contains(QStringLiteral("--open")));
}

TEST(CommandLine, BadValuesAreOneLineErrors) {
    const std::initializer_list<const char*> bad[] = {
        {"--baud"},
        {"--baud", "0"},
        {"--baud", "-9600"},
        {"--baud", "96OO"},
        {"--baud", "2147483648"},
        {"--baud", "99999999999999999999"},
        {"--baud="},
        {"--port"},
        {"--port", ""},
        {"--port", "a\nb"},
        {"--port="},
    };
    for (const auto& args : bad) {
        const CommandLineRequest r = Parse(args);
        EXPECT_EQ(r.action, CommandLineAction::Error) << *args.begin();
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_FALSE(r.error.contains(u'\n'));
        EXPECT_FALSE(r.port || r.baud);
    }
    EXPECT_EQ(kUsageExitCode, 64);
}
