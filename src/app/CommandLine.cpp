#include "app/CommandLine.h"

#include "utils/VisibleControls.h"

namespace {

bool IsUsablePortName(const QString& name) {
    return !name.isEmpty() && !HasHiddenControl(name);
}

std::optional<std::uint32_t> ParseBaud(const QString& text) {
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

CommandLineRequest Failure(const QString& error) {
    CommandLineRequest request;
    request.action = CommandLineAction::Error;
    request.error = error;
    return request;
}

} // namespace

CommandLineRequest ParseCommandLine(const QStringList& args) {
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--version") || args[i] == QLatin1String("-v")) {
            return {CommandLineAction::PrintVersion, {}, {}, false, {}};
        }
        if (args[i] == QLatin1String("--help") || args[i] == QLatin1String("-h")) {
            return {CommandLineAction::PrintHelp, {}, {}, false, {}};
        }
    }
    CommandLineRequest request;
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--open")) {
            request.open = true;
            continue;
        }
        QString option;
        QString value;
        bool hasValue = false;
        for (const char* name : {"--port", "--baud"}) {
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
                value = arg.mid(n.size() + 1);
            }
        }
        if (option.isEmpty()) {
            continue; // never refused before
        }
        if (!hasValue) {
            return Failure(QStringLiteral("nivra: %1 needs a value").arg(option));
        }
        if (option == QLatin1String("--port")) {
            if (!IsUsablePortName(value)) {
                return Failure(QStringLiteral("nivra: bad port name for --port"));
            }
            request.port = value;
        } else {
            const std::optional<std::uint32_t> baud = ParseBaud(value);
            if (!baud) {
                return Failure(
                    QStringLiteral("nivra: bad rate for --baud: \"%1\" (a whole number from 1 "
                                   "to %2)")
                        .arg(ShowControls(value.left(40)))
                        .arg(kMaxCommandLineBaud));
            }
            request.baud = baud;
        }
    }
    return request;
}

QString VersionText() {
    return QStringLiteral("nivra " NIVRA_VERSION "\n");
}

QString HelpText() {
    return QStringLiteral(
        "Usage: nivra [--port NAME] [--baud RATE] [--open] [--version] [--help]\n"
        "\n"
        "Nivra is a serial-port assistant: it lists the serial ports, opens one with any line\n"
        "settings, shows what arrives as text (GBK or UTF-8) or hex and sends text, hex and\n"
        "files.\n"
        "\n"
        "Options:\n"
        "  --port NAME   select the port NAME (ttyUSB0, or an absolute path) and keep it;\n"
        "                a device path or link (/dev/ttyUSB0, /dev/serial/by-id/...) selects\n"
        "                the listed port it leads to\n"
        "  --baud RATE   select the baud rate RATE (1 to 2147483647) and keep it\n"
        "  --open        open the selected port at start-up\n"
        "  --version     print the version and exit\n"
        "  --help        print this help and exit\n"
        "A bad value is reported on stderr with exit code 64 and nothing is kept.\n"
        "\n"
        "Environment:\n"
        "  NIVRA_PORT_DIR       a directory whose entries (links to ptys) are listed as ports\n"
        "  NIVRA_SYSTEM_PORTS=0 list only the ports of NIVRA_PORT_DIR\n"
        "  XDG_CONFIG_HOME      settings are kept in $XDG_CONFIG_HOME/nivra/settings.reg\n"
        "\n"
        "Other arguments are ignored.\n");
}
