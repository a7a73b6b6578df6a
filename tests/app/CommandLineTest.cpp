#include "app/CommandLine.h"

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
#include <unistd.h>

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
        {"--port", "tty\xc2\x9b"
                   "2J"}, // a C1 control
        {"--port", "tty\xe2\x80\xae"
                   "BSU"}, // a bidi override
        {"--port", "a\x1b]0;t\x07"},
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

    // A value is echoed with its controls escaped, never as a sequence for the terminal.
    const CommandLineRequest echoed = Parse({"--baud", "9\x1b]0;owned\x07\xe2\x80\xae"});
    EXPECT_TRUE(echoed.error.contains(QStringLiteral("9\\x1b]0;owned\\x07\\u202e")))
        << echoed.error.toStdString();
    EXPECT_FALSE(echoed.error.contains(QChar(0x1b)));
}

namespace {

// The real program with a private store and only the virtual ports of dir.
QProcessEnvironment ProgramEnvironment(const QString& config, const QString& portDir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("NIVRA_PORT_DIR"), portDir);
    env.insert(QStringLiteral("NIVRA_SYSTEM_PORTS"), QStringLiteral("0"));
    return env;
}

} // namespace

TEST(CommandLine, TheProgramRefusesABadValueAndStoresNothing) {
    QTemporaryDir config;
    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment(config.path(), config.path()));
    program.start(QStringLiteral(NIVRA_BINARY), {QStringLiteral("--port"), QStringLiteral("x"),
                                                 QStringLiteral("--baud"), QStringLiteral("0")});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), kUsageExitCode);
    const QByteArray err = program.readAllStandardError();
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("--baud"));
    EXPECT_FALSE(QFile::exists(config.filePath(QStringLiteral("nivra/settings.reg"))));
}

// The listed name, and the device node behind it as a user would type it (/dev/pts/N here,
// /dev/ttyUSB0 on a board), both select and store the listed port.
TEST(CommandLine, TheProgramSelectsStoresAndOpensThePort) {
    VirtualPortDir ports;
    PtyPair pair(ports.Path());
    ASSERT_TRUE(pair.IsRunning());
    for (const QString& argument : {pair.PortPath(), pair.PortTarget()}) {
        SCOPED_TRACE(argument.toStdString());
        QTemporaryDir config;
        QProcess program;
        program.setProcessEnvironment(ProgramEnvironment(config.path(), ports.Path()));
        program.start(QStringLiteral(NIVRA_BINARY),
                      {QStringLiteral("--port"), argument, QStringLiteral("--baud"),
                       QStringLiteral("9600"), QStringLiteral("--open")});
        ASSERT_TRUE(program.waitForStarted(20000));
        // Open: the program holds the line's lock, and what the far end sends is read.
        const QByteArray path = QFile::encodeName(pair.PortPath());
        const auto locked = [&] {
            const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                return false;
            }
            const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            ::close(fd);
            return held;
        };
        EXPECT_TRUE(WaitUntil(locked, 20000));
        const QByteArray stored = [&] {
            QFile f(config.filePath(QStringLiteral("nivra/settings.reg")));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        EXPECT_TRUE(stored.contains("\"Selected_BaudRate\"=dword:000007d7"))
            << stored.toStdString();
        EXPECT_TRUE(stored.contains("\"SelectedPortFileName\"=\"" + path + "\""))
            << stored.toStdString();
        program.kill();
        program.waitForFinished(10000);
    }
}
