#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// What the command line asks for. Arguments that do not start with "-" are ignored, as the
// program has never refused any; an option it does not know is refused.
enum class CommandLineAction { Run, PrintVersion, PrintHelp, Error };

// The exit code for a command line the program cannot take (EX_USAGE).
inline constexpr int kUsageExitCode = 64;
// The highest rate --baud takes, the most a custom rate can hold.
inline constexpr std::int64_t kMaxCommandLineBaud = 2147483647;

struct CommandLineRequest {
    CommandLineAction action = CommandLineAction::Run;
    std::optional<QString> port;       // --port NAME: select (and store) this port
    std::optional<std::uint32_t> baud; // --baud RATE: select (and store) this rate
    bool open = false;                 // --open: open the port once the window is up
    QString error;                     // for Error: one line saying what is wrong
    // The line settings, each as the menu id of its row (select and store it).
    std::optional<int> dataBitsId; // --data-bits 5|6|7|8
    std::optional<int> parityId;   // --parity none|odd|even|mark|space
    std::optional<int> stopBitsId; // --stop-bits 1|1.5|2
    std::optional<int> flowId;     // --flow none|rtscts|xonxoff
};

// Reads --port NAME, --baud RATE, --data-bits, --parity, --stop-bits, --flow (each also as
// --option=VALUE), --open, --help/-h and --version/-v. The first of --help and --version
// wins over everything else. A missing or bad value is an Error (a port name that is empty
// or holds control, format or bidi characters; a rate that is not a whole number from 1 to
// kMaxCommandLineBaud; a line setting outside its list), and so is any other argument that
// starts with "-", except Qt's own options (-platform NAME, -style NAME, ...), which the
// toolkit takes. "--" ends the options; what follows it is ignored. A repeated option takes
// its last value. An error line shows the controls of a value escaped ("\x1b", "\u202e").
CommandLineRequest ParseCommandLine(const QStringList& args);
QString VersionText();
QString HelpText();
