/*
 * Checks command-line reading at two levels. The first tests hand argument lists to
 * ParseCommandLine inside the test process and compare the returned request, including what an
 * error line may contain. The later ones start the built program on Qt's offscreen platform with a
 * temporary configuration directory and judge it from outside: by exit code, standard error, the
 * settings file and the lock on a pseudo-terminal port. Settings travel as menu row ids, so the
 * expected numbers in the file are ids and not rates or bit counts.
 */
#include "app/CommandLine.h"
#include "serial/PortSettingTables.h"

#include "support/PtyPair.h"
#include "support/QtPrint.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Puts a program name in front, because the parser takes a whole argument list whose element 0 is
// that name. Arguments are decoded as UTF-8, so the bytes c2 9b in a case below arrive as the
// single character U+009B.
CommandLineRequest Parse(std::initializer_list<const char*> args) {
    QStringList list{QStringLiteral("nivra")};
    for (const char* a : args) {
        list << QString::fromUtf8(a);
    }
    return ParseCommandLine(list);
}

} // namespace

TEST(CommandLine, ReadsPortBaudAndOpen) {
    // With no arguments the optionals stay empty, which lets a caller tell an option that was not
    // given from one that was.
    const CommandLineRequest none = Parse({});
    EXPECT_EQ(none.action, CommandLineAction::Run);
    EXPECT_FALSE(none.port || none.baud || none.open);

    // The trailing "stray" belongs to no option; it must neither turn the request into an error
    // nor replace the port.
    const CommandLineRequest all =
        Parse({"--port", "/tmp/ports/ttyT0", "--baud", "921600", "--open", "stray"});
    EXPECT_EQ(all.action, CommandLineAction::Run);
    EXPECT_EQ(all.port, std::optional(QStringLiteral("/tmp/ports/ttyT0")));
    EXPECT_EQ(all.baud, std::optional<std::uint32_t>(921600));
    EXPECT_TRUE(all.open);

    // A repeated option takes its last value, 7 rather than 300. The rate 7 also shows that any
    // positive number is taken, not just a usual rate, up to 2147483647; one more is in the error
    // list below.
    const CommandLineRequest joined = Parse({"--baud=300", "--port=ttyUSB0", "--baud=7"});
    EXPECT_EQ(joined.port, std::optional(QStringLiteral("ttyUSB0")));
    EXPECT_EQ(joined.baud, std::optional<std::uint32_t>(7));
    EXPECT_EQ(Parse({"--baud", "2147483647"}).baud, std::optional<std::uint32_t>(2147483647u));

    // Help and version win over everything, bad values included.
    EXPECT_EQ(Parse({"--baud", "x", "--help"}).action, CommandLineAction::PrintHelp);
    // The version request still wins when a later option lacks its value.
    EXPECT_EQ(Parse({"-v", "--port"}).action, CommandLineAction::PrintVersion);
    EXPECT_TRUE(HelpText().contains(QStringLiteral("--port NAME")));
    EXPECT_TRUE(HelpText().contains(QStringLiteral("--open")));
}

TEST(CommandLine, BadValuesAreOneLineErrors) {
    // Some literals are split after a hex escape because the escape takes in as many hex digits as
    // follow: "\x9b" directly before "2J" would be read as \x9b2. The rate "96OO" ends in two
    // letters O, so a parser that stops at the first non-digit would wrongly accept it as 96.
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
        {"--port", "tty\xc2\x9b"
                   "2J"}, // a C1 control
        {"--port", "tty\xe2\x80\xae"
                   "BSU"}, // a bidi override
        {"--port", "a\x1b]0;t\x07"},
        {"--port="},
        {"--data-bits", "4"},
        {"--data-bits", "9"},
        {"--data-bits="},
        {"--parity", "None"},
        {"--parity", "n"},
        {"--stop-bits", "3"},
        {"--stop-bits", "1,5"},
        {"--flow", "dsr"},
        {"--flow", "cts"},
        {"--flow"},
        {"--lang", "de"},
        {"--lang", "EN"},
        {"--lang", "zh_CN"},
        {"--lang"},
        // Unknown options and typos, also after good ones.
        {"--baudrate", "9600"},
        {"-b", "9600"},
        {"--baud=9600", "--bogus"},
        {"--databits=8"},
        {"--open", "-x"},
        {"--Port", "ttyUSB0"},
    };
    for (const auto& args : bad) {
        const CommandLineRequest r = Parse(args);
        EXPECT_EQ(r.action, CommandLineAction::Error) << *args.begin();
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_FALSE(r.error.contains(u'\n'));
        // A refused line hands over no settings at all, not even the good ones: "--baud=9600"
        // before "--bogus" must leave the rate empty.
        EXPECT_FALSE(r.port || r.baud || r.dataBitsId || r.parityId || r.stopBitsId || r.flowId ||
                     r.language);
    }
    // 64 is the usage error code EX_USAGE of sysexits.h, spelled out here so that a change to the
    // constant is noticed by scripts' sake.
    EXPECT_EQ(kUsageExitCode, 64);
    // Language names match exactly, in lower case; "EN" and "zh_CN" are among the errors above.
    // Without the option the choice stays empty.
    EXPECT_EQ(Parse({"--lang", "en"}).language, LanguageChoice::English);
    EXPECT_EQ(Parse({"--lang=zh"}).language, LanguageChoice::Chinese);
    EXPECT_EQ(Parse({"--open"}).language, std::nullopt);
    // The line names what it refuses.
    EXPECT_TRUE(Parse({"--baudrate=9600"}).error.contains(QStringLiteral("--baudrate")));
    // For an unknown option the message carries the name but drops the part after the equals sign.
    EXPECT_FALSE(Parse({"--baudrate=9600"}).error.contains(QStringLiteral("9600")));
    EXPECT_TRUE(Parse({"-b"}).error.contains(QStringLiteral("-b")));
    EXPECT_TRUE(Parse({"--parity", "x"}).error.contains(QStringLiteral("--parity")));

    // A value is echoed with its controls escaped, never as a sequence for the terminal.
    const CommandLineRequest echoed = Parse({"--baud", "9\x1b]0;owned\x07\xe2\x80\xae"});
    // The bytes e2 80 ae are one character, U+202E, so they come out as one four-digit escape,
    // while ESC and BEL get the two-digit form. The harmless text between them stays readable.
    EXPECT_TRUE(echoed.error.contains(QStringLiteral("9\\x1b]0;owned\\x07\\u202e")))
        << echoed.error.toStdString();
    EXPECT_FALSE(echoed.error.contains(QChar(0x1b)));
}

TEST(CommandLine, ReadsTheLineSettingsAsTheirMenuRows) {
    // The request holds a row id, not the setting itself. Each case therefore looks the id up in
    // its table and compares the row's value: "--stop-bits 1.5" must lead to the row with value 1.
    struct Case {
        const char* option;
        const char* value;
        std::span<const PortSettingEntry> table;
        int rowValue; // the value of the row it selects
    };
    const Case cases[] = {
        {"--data-bits", "5", kDataBitsTable, 5},     {"--data-bits", "6", kDataBitsTable, 6},
        {"--data-bits", "7", kDataBitsTable, 7},     {"--data-bits", "8", kDataBitsTable, 8},
        {"--parity", "none", kParityTable, 0},       {"--parity", "odd", kParityTable, 1},
        {"--parity", "even", kParityTable, 2},       {"--parity", "mark", kParityTable, 3},
        {"--parity", "space", kParityTable, 4},      {"--stop-bits", "1", kStopBitsTable, 0},
        {"--stop-bits", "1.5", kStopBitsTable, 1},   {"--stop-bits", "2", kStopBitsTable, 2},
        {"--flow", "none", kFlowControlTable, 0},    {"--flow", "rtscts", kFlowControlTable, 1},
        {"--flow", "xonxoff", kFlowControlTable, 3},
    };
    for (const Case& c : cases) {
        // Runs the separated and the joined spelling through the same checks. The temporary string
        // behind c_str() lives until both requests are built, and Parse has copied the text by
        // then.
        for (const CommandLineRequest& r :
             {Parse({c.option, c.value}),
              Parse({(std::string(c.option) + "=" + c.value).c_str()})}) {
            ASSERT_EQ(r.action, CommandLineAction::Run) << c.option << " " << c.value;
            // The option is wrapped in std::string because comparing two char pointers would
            // compare addresses, not text.
            const std::optional<int> id = std::string(c.option) == "--data-bits"   ? r.dataBitsId
                                          : std::string(c.option) == "--parity"    ? r.parityId
                                          : std::string(c.option) == "--stop-bits" ? r.stopBitsId
                                                                                   : r.flowId;
            // These have to be fatal checks: the next lines dereference the id and then the row.
            ASSERT_TRUE(id) << c.option << " " << c.value;
            const PortSettingEntry* row = FindPortSetting(c.table, *id);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->Value, c.rowValue) << c.option << " " << c.value;
        }
    }
    // Qt's own options pass to the toolkit, "--" ends the options, plain words are ignored.
    const CommandLineRequest qt = Parse({"-platform", "offscreen", "-style=Fusion", "-reverse",
                                         "--baud", "300", "word", "--", "--bogus", "-b"});
    // "--bogus" and "-b" are errors in the tests above; here they come after "--" and so count as
    // plain words.
    EXPECT_EQ(qt.action, CommandLineAction::Run) << qt.error.toStdString();
    EXPECT_EQ(qt.baud, std::optional<std::uint32_t>(300));
    EXPECT_EQ(Parse({"-"}).action, CommandLineAction::Run);
    for (const char* option : {"--data-bits", "--parity", "--stop-bits", "--flow"}) {
        EXPECT_TRUE(HelpText().contains(QLatin1String(option))) << option;
    }
}

namespace {

// The real program with a private store and only the virtual ports of dir.
QProcessEnvironment ProgramEnvironment(const QString& config, const QString& portDir) {
    // Starts from the caller's environment so that search paths and the like still reach the
    // child, then overrides what must differ. The settings file is then looked for under nivra/ in
    // the given configuration directory.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("NIVRA_PORT_DIR"), portDir);
    env.insert(QStringLiteral("NIVRA_SYSTEM_PORTS"), QStringLiteral("0"));
    return env;
}

} // namespace

TEST(CommandLine, TheProgramRefusesABadValueAndStoresNothing) {
    // Declared before the process, so it is destroyed after it and the directory outlives the
    // child.
    QTemporaryDir config;
    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment(config.path(), config.path()));
    program.start(QStringLiteral(NIVRA_BINARY), {QStringLiteral("--port"), QStringLiteral("x"),
                                                 QStringLiteral("--baud"), QStringLiteral("0")});
    // A program that accepted the bad rate would keep running with its window, so the time limit
    // is what turns that into a failure.
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), kUsageExitCode);
    const QByteArray err = program.readAllStandardError();
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("--baud"));
    EXPECT_FALSE(QFile::exists(config.filePath(QStringLiteral("nivra/settings.reg"))));
}

TEST(CommandLine, TheProgramRefusesEveryBadValueAndUnknownOption) {
    const QStringList bad[] = {
        {"--data-bits", "4"}, {"--parity", "odd", "--stop-bits", "3"},
        {"--flow", "dsr"},    {"--port", "x", "--baudrate", "9600"},
        {"-b", "9600"},       {"--open", "--flow=rtscts", "--bogus=1"},
        {"--data-bits"},      {"--baud", "0"},
        {"--lang", "fr"},
    };
    for (const QStringList& args : bad) {
        // A new directory for each case, so that a file left by one cannot be mistaken for the
        // work of another.
        QTemporaryDir config;
        QProcess program;
        program.setProcessEnvironment(ProgramEnvironment(config.path(), config.path()));
        program.start(QStringLiteral(NIVRA_BINARY), args);
        ASSERT_TRUE(program.waitForFinished(20000)) << args.join(' ').toStdString();
        EXPECT_EQ(program.exitCode(), kUsageExitCode) << args.join(' ').toStdString();
        const QByteArray err = program.readAllStandardError();
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
        EXPECT_TRUE(err.startsWith("nivra: ")) << err.toStdString();
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
        // Stricter than the test above: not even the settings directory may have been created.
        EXPECT_FALSE(QFile::exists(config.filePath(QStringLiteral("nivra"))))
            << args.join(' ').toStdString();
    }
}

TEST(CommandLine, TheProgramSelectsStoresAndOpensThePort) {
    VirtualPortDir ports;
    PtyPair pair(ports.Path());
    ASSERT_TRUE(pair.IsRunning());
    QTemporaryDir config;
    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment(config.path(), ports.Path()));
    program.start(QStringLiteral(NIVRA_BINARY),
                  {QStringLiteral("--port"), pair.PortPath(), QStringLiteral("--baud"),
                   QStringLiteral("9600"), QStringLiteral("--data-bits=7"),
                   QStringLiteral("--parity"), QStringLiteral("even"),
                   QStringLiteral("--stop-bits"), QStringLiteral("2"), QStringLiteral("--flow"),
                   QStringLiteral("rtscts"), QStringLiteral("--open")});
    ASSERT_TRUE(program.waitForStarted(20000));
    // Open: the program holds the line's lock, and what the far end sends is read.
    const QByteArray path = QFile::encodeName(pair.PortPath());
    const auto locked = [&] {
        // O_NOCTTY keeps the port from becoming the test's controlling terminal, and O_NONBLOCK
        // keeps the open from waiting for a carrier.
        const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        // A flock lock belongs to an open file, so the program's lock conflicts with this separate
        // open. LOCK_NB reports that at once as EWOULDBLOCK. The result is saved before close,
        // which may change errno and which drops the lock if the probe got it.
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        return held;
    };
    EXPECT_TRUE(WaitUntil(locked, 20000));
    // Read once, without polling, so this relies on the settings being written by the time the
    // lock is seen. An unreadable file gives empty text and fails the checks below.
    const QByteArray stored = [&] {
        QFile f(config.filePath(QStringLiteral("nivra/settings.reg")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The id is stored in hex: 0x7d7 is 2007, the row for 9600.
    EXPECT_TRUE(stored.contains("\"Selected_BaudRate\"=dword:000007d7")) << stored.toStdString();
    EXPECT_TRUE(stored.contains(path)) << stored.toStdString();
    // In decimal these are 2021 for 7 data bits, 2042 for even parity, 2032 for 2 stop bits and
    // 2051 for rtscts.
    for (const char* value :
         {"\"Selected_DataBits\"=dword:000007e5", "\"Selected_Parity\"=dword:000007fa",
          "\"Selected_StopBits\"=dword:000007f0", "\"Selected_FlowControl\"=dword:00000803"}) {
        EXPECT_TRUE(stored.contains(value)) << value << "\n" << stored.toStdString();
    }
    // The line as the program set it up (a pty keeps CS8 without parity whatever it is told,
    // so of these only the stop bits and the flow show). Only root may open a line held with
    // TIOCEXCL.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        termios tio{};
        ASSERT_EQ(::tcgetattr(fd, &tio), 0);
        ::close(fd);
        EXPECT_TRUE(tio.c_cflag & CSTOPB);
        EXPECT_TRUE(tio.c_cflag & CRTSCTS);
    } else {
        // The one accepted reason for a failed open is the exclusive hold; a missing node, for
        // example, still fails the test.
        EXPECT_EQ(errno, EBUSY);
    }
    // After a successful open the program stays running, so it has to be ended here; the wait then
    // collects it.
    program.kill();
    program.waitForFinished(10000);
}

// The device node behind the listed port, as a user types it (/dev/pts/N here, /dev/ttyUSB0 on
// a board), selects and stores the listed port.
TEST(CommandLine, TheProgramSelectsTheListedPortForItsDevicePath) {
    VirtualPortDir ports;
    PtyPair pair(ports.Path());
    ASSERT_TRUE(pair.IsRunning());
    ASSERT_FALSE(pair.PortTarget().isEmpty());
    QTemporaryDir config;
    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment(config.path(), ports.Path()));
    program.start(QStringLiteral(NIVRA_BINARY),
                  {QStringLiteral("--port"), pair.PortTarget(), QStringLiteral("--open")});
    ASSERT_TRUE(program.waitForStarted(20000));
    const QString file = config.filePath(QStringLiteral("nivra/settings.reg"));
    // The argument is the target node, but the stored name must be the path under which the port
    // is listed.
    const QByteArray expected =
        "\"SelectedPortFileName\"=\"" + QFile::encodeName(pair.PortPath()) + "\"";
    QByteArray stored;
    // Waits for the key with whatever value, so that a wrong path fails in the comparison below,
    // with the file printed, instead of running into the time limit.
    EXPECT_TRUE(WaitUntil(
        [&] {
            QFile f(file);
            stored = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            return stored.contains("SelectedPortFileName");
        },
        20000));
    EXPECT_TRUE(stored.contains(expected)) << stored.toStdString();
    program.kill();
    program.waitForFinished(10000);
}
