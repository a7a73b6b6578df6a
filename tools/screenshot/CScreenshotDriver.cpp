// The real main dialog on the real display, driven by commands read from standard input,
// for tools/screenshots.sh when the program's own keyboard shortcuts cannot be used to
// reach a state. Each command is carried out through the dialog's own handlers; the reply
// "ok" (or "error ...") comes after the resulting events were processed.
//
//   port <index>   select the port at this list position
//   open           press the open/close button
//   view           press the view-mode button
//   settle         process pending events (received text reaching the box)
//   quit           close the dialog as its close box does
#include "app/CMainDlg.h"
#include "app/ControlIds.h"
#include "platform/ui/CPrompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QSocketNotifier>
#include <QThread>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

class CScreenshotDriver {
public:
    explicit CScreenshotDriver(CMainDlg& dialog) : m_dialog(dialog) {}

    // Runs one command line; false for an unknown command or argument.
    bool Run(const QString& line) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty()) {
            return false;
        }
        const QString& command = words.front();
        if (command == QLatin1String("port") && words.size() == 2) {
            bool ok = false;
            const int index = words[1].toInt(&ok);
            if (!ok || index < 0 || index >= m_dialog.PortCount()) {
                return false;
            }
            m_dialog.OnSelectPort(ids::kPortSelectBase + index);
        } else if (command == QLatin1String("open")) {
            m_dialog.SendCommand(CDialogFrame::kClicked, ids::IDC_OPEN);
        } else if (command == QLatin1String("view")) {
            m_dialog.SendCommand(CDialogFrame::kClicked, ids::IDC_VIEW_MODE);
        } else if (command == QLatin1String("quit")) {
            m_dialog.SendCommand(CDialogFrame::kClicked, CDialogFrame::kCloseCommand);
        } else if (command != QLatin1String("settle")) {
            return false;
        }
        Settle();
        return true;
    }

private:
    // Lets queued box writes and repaints happen before the caller takes a picture.
    static void Settle() {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 300) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
    }

    CMainDlg& m_dialog;
};

void Reply(const char* text) {
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nivra"));
    QApplication::setApplicationDisplayName(QStringLiteral("Nivra"));
    QApplication::setDesktopFileName(QStringLiteral("org.example.Nivra"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/nivra.png")));
    QApplication::setQuitOnLastWindowClosed(false);

    CPrompts prompts;
    CMainDlg dialog(prompts);
    if (!dialog.Create()) {
        Reply("error create");
        return 1;
    }
    dialog.show();
    CScreenshotDriver driver(dialog);
    // The window id tells the caller what to capture.
    driver.Run(QStringLiteral("settle"));
    Reply(QStringLiteral("window 0x%1").arg(dialog.winId(), 0, 16).toLatin1().constData());

    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // The caller went away: leave as the close box would.
            input.setEnabled(false);
            dialog.SendCommand(CDialogFrame::kClicked, CDialogFrame::kCloseCommand);
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end = 0;
        while ((end = pending.find('\n')) != std::string::npos) {
            const QString line = QString::fromLocal8Bit(pending.data(), static_cast<int>(end));
            pending.erase(0, end + 1);
            Reply(driver.Run(line.trimmed()) ? "ok" : "error command");
        }
    });
    return QApplication::exec();
}
