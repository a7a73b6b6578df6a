#include "app/CommandLine.h"

#include <QApplication>
#include <QLabel>
#include <cstdio>

int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 0; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    // Answered before any display is needed.
    switch (ParseCommandLine(args)) {
    case CommandLineAction::PrintVersion:
        std::fputs(VersionText().toUtf8().constData(), stdout);
        return 0;
    case CommandLineAction::PrintHelp:
        std::fputs(HelpText().toUtf8().constData(), stdout);
        return 0;
    case CommandLineAction::Run:
        break;
    }
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Nivra"));
    label.show();
    return app.exec();
}
