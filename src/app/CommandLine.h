#pragma once

#include "core/CommandLineRequest.h"

#include <QString>
#include <QStringList>

// Reads --port NAME, --baud RATE, --data-bits, --parity, --stop-bits, --flow, --lang (each also as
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
