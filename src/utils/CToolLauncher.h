#pragma once

#include "platform/sys/CProcessLauncher.h"
#include "platform/sys/SystemIdentity.h"
#include "utils/DriveList.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// One way of starting a tool: a program and its fixed arguments.
struct ToolCandidate {
    QString program;
    QStringList args;
};

// The tools of the "常用工具" submenu (commands 6101 to 6110, in id order). Each starts the
// first installed of its candidates; when none is installed nothing happens.
struct ToolEntry {
    int id = 0;
    QString caption;
    std::vector<ToolCandidate> candidates;
};
const std::vector<ToolEntry>& ToolTable();

// The items added to the system menu, in menu order (after a separator).
struct SystemMenuItem {
    unsigned code = 0;
    QString caption;
};
const std::vector<SystemMenuItem>& SystemMenuItems();

// Starts tools, folders and the desktop's own functions. Every start is an argument vector;
// a tool that is missing or fails to start is not reported. UI thread.
// Where the README may be, best first: installed beside the program
// (<prefix>/bin -> <prefix>/share/doc/nivra), installed where the build meant it to go,
// and the source tree of a build directory inside it.
QStringList DocumentationCandidates(const QString& programDir);
// The first candidate that is a regular file; empty when none is.
QString FindDocumentation(const QStringList& candidates);
// What "visit the homepage" opens: the build's homepage address, else the documentation
// found from the running program's directory; empty when there is neither.
QString HomepageTarget();

class CToolLauncher {
public:
    explicit CToolLauncher(IProcessLauncher& launcher) : m_launcher(launcher) {}

    // Commands 6101 to 6110. False for another id or when nothing was started.
    bool StartTool(int id);
    // Command 6024: with the middle button the desktop folder opens in the file manager,
    // otherwise the desktop is shown or hidden.
    void DesktopCommand(bool middleButton);
    // Command 6025: the file system's root in the file manager.
    void ComputerCommand();

    // A system-menu command. alternate: Ctrl or the middle button was down; middleButton:
    // the middle button alone decides the desktop item. The drive items 0x8064 + k open
    // drive k, or in alternate mode eject it with its messages (print, called on this thread,
    // the failure lines once the eject is done). Returns true only after an eject: every
    // other code must go on to the default handling.
    bool SystemCommand(unsigned code, bool alternate, bool middleButton, const DriveList& drives,
                       const std::function<void(const QString&)>& print);

    // A terminal showing the computer name, the user name and the IPv4 addresses. The names
    // reach the terminal's shell as environment values only, never as command text.
    void StartInfoConsole(const SystemIdentity& identity);
    // Switches the monitors off (DPMS), then waits a second so the click does not wake them.
    void MonitorOff();
    // The homepage (NIVRA_HOMEPAGE of the build) in the default browser; without one, the
    // installed documentation. Nothing when neither is there.
    void OpenHomepage();

    // The terminals tried for the console, each with the arguments that make it run a command.
    static const std::vector<ToolCandidate>& Terminals();
    // The script the console runs (fixed text: it reads the names from its environment).
    static QByteArray InfoConsoleScript();

private:
    bool StartFirstInstalled(const std::vector<ToolCandidate>& candidates);
    void ToggleDesktop();
    void OpenFolder(const QString& path);

    IProcessLauncher& m_launcher;
    // Receives the results of ejects still running; gone with this object, so is their report.
    QObject m_ejectReplies;
};
