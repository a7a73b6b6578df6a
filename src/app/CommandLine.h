#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for. Arguments other than --version and --help are ignored,
// as the program has never taken any.
enum class CommandLineAction { Run, PrintVersion, PrintHelp };

CommandLineAction ParseCommandLine(const QStringList& args);
QString VersionText();
QString HelpText();
