#include "app/CommandLine.h"

CommandLineAction ParseCommandLine(const QStringList& args) {
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--version") || args[i] == QLatin1String("-v")) {
            return CommandLineAction::PrintVersion;
        }
        if (args[i] == QLatin1String("--help") || args[i] == QLatin1String("-h")) {
            return CommandLineAction::PrintHelp;
        }
    }
    return CommandLineAction::Run;
}

QString VersionText() {
    return QStringLiteral("nivra " NIVRA_VERSION "\n");
}

QString HelpText() {
    return QStringLiteral(
        "Usage: nivra [--version] [--help]\n"
        "\n"
        "Nivra is a serial-port assistant: it lists the serial ports, opens one with any line\n"
        "settings, shows what arrives as text (GBK) or hex and sends text, hex and files.\n"
        "\n"
        "Environment:\n"
        "  NIVRA_PORT_DIR       a directory whose entries (links to ptys) are listed as ports\n"
        "  NIVRA_SYSTEM_PORTS=0 list only the ports of NIVRA_PORT_DIR\n"
        "  XDG_CONFIG_HOME      settings are kept in $XDG_CONFIG_HOME/nivra/settings.reg\n"
        "\n"
        "Other arguments are ignored.\n");
}
