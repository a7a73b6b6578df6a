#pragma once

#include "core/OptionValues.h"

#include <QString>
#include <cstdint>
#include <optional>

// The command line as the program takes it (app/CommandLine parses it; the controllers act
// on it), here so that the controllers need nothing from app/.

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
    // --lang zh|en: show the interface in this language (and store it).
    std::optional<LanguageChoice> language;
};
