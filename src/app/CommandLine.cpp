/*
 * Turns the program's argument list into one CommandLineRequest and supplies the version and help
 * texts. ParseCommandLine walks the list twice: a first pass looks just for the version and help
 * words, a second takes the options in order, steps over the toolkit's own and hands each value to
 * TakeValue, which checks it and stores it in the request. Nothing is printed or applied here; an
 * error travels back as text inside the returned request. The word tables tie what the user types
 * to menu ids, so the line settings end up as ids.
 */
#include "app/CommandLine.h"

#include "utils/VisibleControls.h"

#include <array>

namespace {

bool IsUsablePortName(const QString& name) {
    return !name.isEmpty() && !HasHiddenControl(name);
}

// Accepts plain digits, so a sign, a space or a decimal point is refused. Leading zeros count
// towards the length: "0000009600" has ten characters and gives 9600, while one more zero in front
// is refused.
std::optional<std::uint32_t> ParseBaud(const QString& text) {
    // The length limit keeps the sum below 10^10, which a 64-bit integer holds, so the loop cannot
    // overflow and the range can be tested once after it.
    if (text.isEmpty() || text.size() > 10) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < 1 || value > kMaxCommandLineBaud) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// One word a line-setting option takes and the menu id it selects.
struct SettingWord {
    const char* word;
    int id;
};

// 4 data bits and DSR flow have no form on this system, so the command line does not offer
// them.
constexpr std::array<SettingWord, 4> kDataBitsWords = {{
    {"8", 2020},
    {"7", 2021},
    {"6", 2022},
    {"5", 2023},
}};
constexpr std::array<SettingWord, 5> kParityWords = {{
    {"none", 2040},
    {"odd", 2041},
    {"even", 2042},
    {"mark", 2043},
    {"space", 2044},
}};
constexpr std::array<SettingWord, 3> kStopBitsWords = {{
    {"1", 2030},
    {"1.5", 2031},
    {"2", 2032},
}};
constexpr std::array<SettingWord, 3> kFlowWords = {{
    {"none", 2050},
    {"rtscts", 2051},
    {"xonxoff", 2053},
}};

// Compares the exact text, case included: "odd" finds 2041, "Odd" and "odd " find nothing.
template <std::size_t N>
std::optional<int> FindWord(const std::array<SettingWord, N>& words, const QString& text) {
    for (const SettingWord& w : words) {
        if (text == QLatin1String(w.word)) {
            return w.id;
        }
    }
    return std::nullopt;
}

template <std::size_t N> QString WordList(const std::array<SettingWord, N>& words) {
    QStringList list;
    for (const SettingWord& w : words) {
        list << QLatin1String(w.word);
    }
    return list.join(QLatin1Char('|'));
}

// Qt's own options, which QApplication takes out of the arguments: those that take a value
// (also as -option=VALUE) and those that do not.
constexpr std::array<const char*, 15> kToolkitValueOptions = {
    "-platform",      "-platformpluginpath",
    "-platformtheme", "-plugin",
    "-qmljsdebugger", "-qwindowgeometry",
    "-qwindowicon",   "-qwindowtitle",
    "-session",       "-display",
    "-geometry",      "-name",
    "-title",         "-style",
    "-stylesheet",
};
constexpr std::array<const char*, 5> kToolkitFlags = {"-reverse", "-widgetcount", "-nograb",
                                                      "-dograb", "-sync"};

// How many arguments a toolkit option at args[i] spans (0: it is not one).
int ToolkitOptionSpan(const QStringList& args, int i) {
    const QString& arg = args[i];
    for (const char* flag : kToolkitFlags) {
        if (arg == QLatin1String(flag)) {
            return 1;
        }
    }
    for (const char* name : kToolkitValueOptions) {
        const QLatin1String n(name);
        if (arg == n) {
            // As the last argument the option has no value to span; counting 2 would claim an
            // argument that is not there.
            return i + 1 < args.size() ? 2 : 1;
        }
        // The "=" belongs to the test: without it "-stylesheet" would already match as a form of
        // "-style", and the value after it would not be skipped.
        if (arg.startsWith(n + QLatin1Char('='))) {
            return 1;
        }
    }
    return 0;
}

// A name added here also needs its own branch in TakeValue, whose last branch takes whatever is
// left as --flow.
constexpr std::array<const char*, 7> kValueOptions = {
    "--port", "--baud", "--data-bits", "--parity", "--stop-bits", "--flow", "--lang",
};

// Starts from a fresh request, so the values taken before the error are not passed on.
CommandLineRequest Failure(const QString& error) {
    CommandLineRequest request;
    request.action = CommandLineAction::Error;
    request.error = error;
    return request;
}

// A value from the command line as one printable line: its controls escaped.
QString Shown(const QString& text) {
    return ShowControls(QStringView(text).left(40));
}

QString BadWord(const QString& option, const QString& value, const QString& words) {
    // arg with three texts replaces the markers in one pass, so a "%3" typed in the value stays as
    // typed.
    return QStringLiteral("nivra: bad value for %1: \"%2\" (one of %3)")
        .arg(option, Shown(value), words);
}

// Takes one option's value into request; an error line, or empty when it was taken.
QString TakeValue(CommandLineRequest& request, const QString& option, const QString& value) {
    if (option == QLatin1String("--port")) {
        if (!IsUsablePortName(value)) {
            return QStringLiteral("nivra: bad port name for --port");
        }
        request.port = value;
    } else if (option == QLatin1String("--baud")) {
        const std::optional<std::uint32_t> baud = ParseBaud(value);
        if (!baud) {
            return QStringLiteral("nivra: bad rate for --baud: \"%1\" (a whole number from 1 "
                                  "to %2)")
                .arg(Shown(value))
                .arg(kMaxCommandLineBaud);
        }
        request.baud = baud;
    } else if (option == QLatin1String("--data-bits")) {
        request.dataBitsId = FindWord(kDataBitsWords, value);
        if (!request.dataBitsId) {
            // Written out by hand in rising order, as the table runs from 8 down; it has to be
            // kept in step with kDataBitsWords.
            return BadWord(option, value, QStringLiteral("5|6|7|8"));
        }
    } else if (option == QLatin1String("--parity")) {
        request.parityId = FindWord(kParityWords, value);
        if (!request.parityId) {
            return BadWord(option, value, WordList(kParityWords));
        }
    } else if (option == QLatin1String("--stop-bits")) {
        request.stopBitsId = FindWord(kStopBitsWords, value);
        if (!request.stopBitsId) {
            return BadWord(option, value, WordList(kStopBitsWords));
        }
    } else if (option == QLatin1String("--lang")) {
        if (value == QLatin1String("zh")) {
            request.language = LanguageChoice::Chinese;
        } else if (value == QLatin1String("en")) {
            request.language = LanguageChoice::English;
        } else {
            return BadWord(option, value, QStringLiteral("zh|en"));
        }
    } else {
        // Only --flow is left here, because ParseCommandLine passes names from kValueOptions
        // alone.
        request.flowId = FindWord(kFlowWords, value);
        if (!request.flowId) {
            return BadWord(option, value, WordList(kFlowWords));
        }
    }
    return QString();
}

} // namespace

CommandLineRequest ParseCommandLine(const QStringList& args) {
    // Index 0 is the program's name. A separate pass lets help and version win even when a bad
    // option stands before them: "--baud abc --help" gives PrintHelp, not an error.
    for (int i = 1; i < args.size() && args[i] != QLatin1String("--"); ++i) {
        if (args[i] == QLatin1String("--version") || args[i] == QLatin1String("-v")) {
            CommandLineRequest request;
            request.action = CommandLineAction::PrintVersion;
            return request;
        }
        if (args[i] == QLatin1String("--help") || args[i] == QLatin1String("-h")) {
            CommandLineRequest request;
            request.action = CommandLineAction::PrintHelp;
            return request;
        }
    }
    CommandLineRequest request;
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--")) {
            break;
        }
        if (arg == QLatin1String("--open")) {
            request.open = true;
            continue;
        }
        if (const int span = ToolkitOptionSpan(args, i)) {
            // The loop's own ++i covers one argument, so just the rest is added: for "-style
            // fusion" the span is 2 and i moves by 1 here.
            i += span - 1;
            continue;
        }
        QString option;
        QString value;
        bool hasValue = false;
        // Running on after a match changes nothing: arg still refers to the option word after ++i,
        // and no name equals another one or another one followed by "=".
        for (const char* name : kValueOptions) {
            const QLatin1String n(name);
            if (arg == n) {
                option = n;
                hasValue = i + 1 < args.size();
                if (hasValue) {
                    value = args[++i];
                }
            } else if (arg.startsWith(n + QLatin1Char('='))) {
                option = n;
                hasValue = true;
                // For "--baud=9600" n has 6 characters and the value starts at 7. "--baud=" yields
                // an empty value that counts as given, so TakeValue refuses it rather than the
                // missing-value check.
                value = arg.mid(n.size() + 1);
            }
        }
        if (option.isEmpty()) {
            // A lone "-" is no option and is passed over. The error names the part before "=", so
            // "--foo=1" is shown as "--foo".
            if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
                return Failure(QStringLiteral("nivra: unknown option %1 (see --help)")
                                   .arg(Shown(arg.section(QLatin1Char('='), 0, 0))));
            }
            continue; // other arguments were never refused
        }
        if (!hasValue) {
            return Failure(QStringLiteral("nivra: %1 needs a value").arg(option));
        }
        const QString error = TakeValue(request, option, value);
        if (!error.isEmpty()) {
            return Failure(error);
        }
    }
    return request;
}

QString VersionText() {
    // Adjacent literals are joined at compile time, so NIVRA_VERSION must expand to a string
    // literal.
    return QStringLiteral("nivra " NIVRA_VERSION "\n");
}

// The option words, the value lists and the upper rate are plain text here, so a change to the
// tables or to kMaxCommandLineBaud has to be made here as well.
QString HelpText() {
    return QStringLiteral(
        "Usage: nivra [--port NAME] [--baud RATE] [--data-bits N] [--parity P]\n"
        "             [--stop-bits S] [--flow F] [--open] [--lang L] [--version] [--help]\n"
        "\n"
        "Nivra is a serial-port assistant: it lists the serial ports, opens one with any line\n"
        "settings, shows what arrives as text (GBK or UTF-8) or hex and sends text, hex and\n"
        "files.\n"
        "\n"
        "Options:\n"
        "  --port NAME      select the port NAME (ttyUSB0, or an absolute path) and keep it;\n"
        "                   a device path or link (/dev/ttyUSB0, /dev/serial/by-id/...)\n"
        "                   selects the listed port it leads to\n"
        "  --baud RATE      select the baud rate RATE (1 to 2147483647) and keep it\n"
        "  --data-bits N    select N data bits (5, 6, 7 or 8) and keep it\n"
        "  --parity P       select the parity none, odd, even, mark or space and keep it\n"
        "  --stop-bits S    select 1, 1.5 or 2 stop bits and keep it (1.5 needs 5 data bits)\n"
        "  --flow F         select the flow control none, rtscts or xonxoff and keep it\n"
        "  --open           open the selected port at start-up\n"
        "  --lang L         show the interface in Chinese (zh) or English (en) and keep it;\n"
        "                   without it the desktop's language decides (English for en*)\n"
        "  --version        print the version and exit\n"
        "  --help           print this help and exit\n"
        "An option also takes its value as --option=VALUE. A bad value or an unknown option\n"
        "is reported on stderr with exit code 64 and nothing is kept. Qt's own options\n"
        "(-platform NAME, -style NAME, ...) are passed to the toolkit.\n"
        "\n"
        "Environment:\n"
        "  NIVRA_PORT_DIR       a directory whose entries (links to ptys) are listed as ports\n"
        "  NIVRA_SYSTEM_PORTS=0 list only the ports of NIVRA_PORT_DIR\n"
        "  XDG_CONFIG_HOME      settings are kept in $XDG_CONFIG_HOME/nivra/settings.reg\n"
        "\n"
        "Arguments that are not options are ignored.\n");
}
