#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// What the command line asks for. Arguments other than the options below are ignored, as the
// program has never refused any.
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
};

// Reads --port NAME, --baud RATE (also --port=NAME, --baud=RATE), --open, --help/-h and
// --version/-v. The first of --help and --version wins over everything else. A missing or bad
// value is an Error (a port name that is empty or holds control, format or bidi characters;
// a rate that is not a whole number from 1 to kMaxCommandLineBaud). A repeated option takes its
// last value. An error line shows the controls of a value escaped ("\x1b", "\u202e").
CommandLineRequest ParseCommandLine(const QStringList& args);
QString VersionText();
QString HelpText();
