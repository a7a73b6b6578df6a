#include "app/CMainDlg.h"
#include "app/CommandLine.h"
#include "app/PromptTexts.h"
#include "core/ControlIds.h"
#include "core/UiLanguage.h"
#include "display/CReceiveLog.h"
#include "platform/ui/QtTranslations.h"
#include "serial/CSerialController.h"

#include <QApplication>
#include <QIcon>
#include <csignal>
#include <cstdio>

int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 0; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    // Answered before any display is needed.
    const CommandLineRequest request = ParseCommandLine(args);
    switch (request.action) {
    case CommandLineAction::Error:
        std::fputs((request.error + QLatin1Char('\n')).toUtf8().constData(), stderr);
        return kUsageExitCode;
    case CommandLineAction::PrintVersion:
        std::fputs(VersionText().toUtf8().constData(), stdout);
        return 0;
    case CommandLineAction::PrintHelp:
        std::fputs(HelpText().toUtf8().constData(), stdout);
        return 0;
    case CommandLineAction::Run:
        break;
    }
    // A file-size limit must make a save fail, not end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nivra"));
    QApplication::setDesktopFileName(QStringLiteral("org.example.Nivra"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/nivra.png")));
    // The dialog ends the loop itself with its exit code.
    QApplication::setQuitOnLastWindowClosed(false);
    // The command line's language, else the desktop's; the stored choice follows once the
    // settings are read.
    SetUiLanguage(request.language ? LanguageFor(*request.language) : SystemUiLanguage());
    if (CurrentUiLanguage() == UiLanguage::Chinese) {
        InstallQtTranslations(app);
    }

    CPrompts prompts(MainPromptTexts());
    int result = 0;
    {
        CMainDlg dialog(prompts);
        // Owned by the window, every prompt opens above it, also while it stays on top.
        prompts.SetOwner(&dialog);
        if (request.language) {
            dialog.SetStartLanguage(*request.language);
        }
        if (!dialog.Create()) {
            return 1;
        }
        // After the stored settings: the command line's choices win and are stored.
        dialog.Serial().ApplyCommandLine(request);
        if (request.language) {
            // As the menu item does: stored, and the window labelled in it.
            const int first = ids::kExtLanguageSystem;
            dialog.SendCommand(CDialogFrame::kClicked, first + static_cast<int>(*request.language));
        }
        dialog.show();
        result = QApplication::exec();
    }
    // The window and the port are gone; a log's writer may still be finishing its last write.
    // It gets a while for that, but a stalled disk never keeps the process for long.
    CReceiveLog::WaitForStoppedWriters(5000);
    return result;
}
