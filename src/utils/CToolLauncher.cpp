/*
 * Starts desktop programs for the tool list and the system menu, using whichever known candidate
 * is installed. StartTool and SystemCommand map an id to a candidate list, and StartFirstInstalled
 * picks from it; folders, the homepage and the documentation go through xdg-open instead. The info
 * console is a temporary shell script run in a terminal, which gets the computer and user names
 * through its environment. The two menu tables are built once per interface language under a lock
 * and then only read. Processes are started through m_launcher, apart from ejecting and opening
 * drives, which are delegated with it as an argument.
 */
#include "utils/CToolLauncher.h"

#include "core/ControlIds.h"
#include "core/UiLanguage.h"
#include "res/Texts.h"
#include "utils/DriveCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <mutex>

namespace {

QString Text(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Candidates without arguments, in order of preference: StartFirstInstalled takes the first one
// found, so the order of the names matters.
std::vector<ToolCandidate> Programs(std::initializer_list<const char*> names) {
    std::vector<ToolCandidate> list;
    for (const char* name : names) {
        list.push_back({QString::fromLatin1(name), {}});
    }
    return list;
}

// One candidate with fixed arguments, for programs that must be told which page to open or how a
// command follows.
ToolCandidate With(const char* program, std::initializer_list<const char*> args) {
    ToolCandidate candidate{QString::fromLatin1(program), {}};
    for (const char* arg : args) {
        candidate.args.append(QString::fromLatin1(arg));
    }
    return candidate;
}

const std::vector<ToolCandidate> kDeviceManager =
    Programs({"hardinfo2", "hardinfo", "kinfocenter"});
const std::vector<ToolCandidate> kCalculator =
    Programs({"gnome-calculator", "kcalc", "galculator", "qalculate-gtk", "xcalc"});
const std::vector<ToolCandidate> kEditor =
    Programs({"gnome-text-editor", "gedit", "kate", "mousepad", "xed", "pluma"});
const std::vector<ToolCandidate> kPaint =
    Programs({"kolourpaint", "pinta", "drawing", "mtpaint", "gimp"});
const std::vector<ToolCandidate> kTaskManager =
    Programs({"gnome-system-monitor", "plasma-systemmonitor", "ksysguard", "xfce4-taskmanager",
              "mate-system-monitor", "lxtask"});
const std::vector<ToolCandidate> kComputerManagement =
    Programs({"gnome-disks", "partitionmanager", "gnome-logs", "ksystemlog"});
// The general settings programs are given the name of their network page here; kControlPanel
// starts them without one.
const std::vector<ToolCandidate> kNetwork = {
    With("nm-connection-editor", {}), With("gnome-control-center", {"network"}),
    With("systemsettings", {"kcm_networkmanagement"}), With("connman-gtk", {})};
const std::vector<ToolCandidate> kControlPanel =
    Programs({"gnome-control-center", "systemsettings", "xfce4-settings-manager",
              "mate-control-center", "cinnamon-settings", "lxqt-config"});
const std::vector<ToolCandidate> kFolderOptions = Programs(
    {"thunar-settings", "caja-file-management-properties", "gnome-tweaks", "dconf-editor"});
const std::vector<ToolCandidate> kSystemProperties = {
    With("gnome-control-center", {"info-overview"}), With("kinfocenter", {}),
    With("xfce4-about", {}), With("hardinfo2", {}), With("hardinfo", {})};
const std::vector<ToolCandidate> kKeyboard =
    Programs({"onboard", "florence", "xvkbd", "matchbox-keyboard"});
const std::vector<ToolCandidate> kSystemInfo = Programs({"hardinfo2", "hardinfo", "kinfocenter"});
const std::vector<ToolCandidate> kBluetoothSend =
    Programs({"blueman-sendto", "bluetooth-sendto", "bluedevil-sendfile"});

const QString kOpener = QStringLiteral("xdg-open");

// Single-quoted for sh; the texts are our own and hold no quote.
QByteArray Quoted(const char16_t* text) {
    return "'" + Text(text).toUtf8() + "'";
}

} // namespace

// The ids run from kToolFirst + 0 to + 9, and StartTool looks entries up by them. The candidate
// lists are copied in, so the first call must come after this file's own constants are
// constructed.
const std::vector<ToolEntry>& ToolTable() {
    // One table per interface language, each built at its first use and kept, so a reference
    // handed out stays valid after a switch.
    static std::mutex mutex;
    // Indexed by the language's enum value, which must be 0 or 1; a third language needs a larger
    // array.
    static std::vector<ToolEntry> tables[2];
    const std::lock_guard lock(mutex);
    std::vector<ToolEntry>& table = tables[static_cast<int>(CurrentUiLanguage())];
    // An empty table means not built yet. Once filled it is not changed again, so callers can read
    // it after the lock is released.
    if (!table.empty()) {
        return table;
    }
    table = {
        {ids::kToolFirst + 0, Text(texts::kToolDeviceManager), kDeviceManager},
        {ids::kToolFirst + 1, Text(texts::kToolCalculator), kCalculator},
        {ids::kToolFirst + 2, Text(texts::kToolEditor), kEditor},
        {ids::kToolFirst + 3, Text(texts::kToolPaint), kPaint},
        {ids::kToolFirst + 4, Text(texts::kToolTaskManager), kTaskManager},
        {ids::kToolFirst + 5, Text(texts::kToolComputerManagement), kComputerManagement},
        {ids::kToolFirst + 6, Text(texts::kToolNetwork), kNetwork},
        {ids::kToolFirst + 7, Text(texts::kToolControlPanel), kControlPanel},
        {ids::kToolFirst + 8, Text(texts::kToolFolderOptions), kFolderOptions},
        {ids::kToolFirst + 9, Text(texts::kToolSystemProperties), kSystemProperties},
    };
    return table;
}

// Cached per language in the same way as ToolTable. The homepage entry also carries the version
// text, joined on when the list is built.
const std::vector<SystemMenuItem>& SystemMenuItems() {
    static std::mutex mutex;
    static std::vector<SystemMenuItem> tables[2];
    const std::lock_guard lock(mutex);
    std::vector<SystemMenuItem>& items = tables[static_cast<int>(CurrentUiLanguage())];
    if (!items.empty()) {
        return items;
    }
    items = {
        {ids::kSysCalculator, Text(texts::kSysMenuCalculator)},
        {ids::kSysConsole, Text(texts::kSysMenuConsole)},
        {ids::kSysDesktop, Text(texts::kSysMenuDesktop)},
        {ids::kSysComputer, Text(texts::kSysMenuComputer)},
        {ids::kSysKeyboard, Text(texts::kSysMenuKeyboard)},
        {ids::kSysMonitor, Text(texts::kSysMenuMonitor)},
        {ids::kSysHomepage, Text(texts::kSysMenuHomepage) + Text(texts::kVersionText)},
    };
    return items;
}

// The argument of each entry is the one after which that terminal expects the command to run.
// StartInfoConsole appends the command directly behind it, so it must stay last.
const std::vector<ToolCandidate>& CToolLauncher::Terminals() {
    static const std::vector<ToolCandidate> terminals = {
        With("x-terminal-emulator", {"-e"}), With("gnome-terminal", {"--"}),
        With("konsole", {"-e"}), With("xfce4-terminal", {"-x"}), With("xterm", {"-e"})};
    return terminals;
}

QByteArray CToolLauncher::InfoConsoleScript() {
    QByteArray s;
    // The script deletes its own file first. The shell already has it open and reads on, so
    // nothing is left behind even if the window is closed early.
    s += "rm -f -- \"$0\"\n";
    // The escape sequence ESC ]0; up to BEL sets the terminal's window title.
    s += "printf '\\033]0;%s\\007' " + Quoted(texts::kConsoleTitle) + "\n";
    // Colour f5: purple on bright white.
    s += "printf '\\033[35;107m\\033[2J\\033[H'\n";
    // Names are data: printed with %s, control characters shown as '?'.
    s += "show() { printf '%s' \"$2\" | tr '\\001-\\037\\177' '?' | { printf '%s' \"$1\"; cat; }; "
         "printf '\\n'; }\n";
    // The names arrive as environment variables rather than as script text, so a quote or a dollar
    // sign in one can't change what the shell runs.
    s += "show " + Quoted(texts::kConsoleComputerName) + " \"$NIVRA_COMPUTER_NAME\"\n";
    s += "show " + Quoted(texts::kConsoleUserName) + " \"$NIVRA_USER_NAME\"\n";
    s += "printf '%s\\n' " + Quoted(texts::kConsoleAddresses) + "\n";
    s += "if command -v ip >/dev/null 2>&1; then ip -4 addr show | grep -F 'inet '\n";
    // The space in 'inet ' leaves out the inet6 lines, which ifconfig prints as well.
    s += "else ifconfig 2>/dev/null | grep -F 'inet '; fi\n";
    // Removed before the exec, so the user's shell doesn't inherit them.
    s += "unset NIVRA_COMPUTER_NAME NIVRA_USER_NAME\n";
    // Replaces the script's shell with the user's, which keeps the window open. The form ":-"
    // falls back to /bin/sh when SHELL is unset or empty.
    s += "exec \"${SHELL:-/bin/sh}\"\n";
    return s;
}

// Only the first installed candidate is tried: if it fails to start, the result is false and later
// ones are not attempted. False also means that none is installed.
bool CToolLauncher::StartFirstInstalled(const std::vector<ToolCandidate>& candidates) {
    for (const ToolCandidate& candidate : candidates) {
        if (m_launcher.IsInstalled(candidate.program)) {
            return m_launcher.StartDetached(candidate.program, candidate.args);
        }
    }
    return false;
}

// Either language's table serves, since ids and candidates are the same in both and only the
// labels differ. An unknown id gives false.
bool CToolLauncher::StartTool(int id) {
    for (const ToolEntry& entry : ToolTable()) {
        if (entry.id == id) {
            return StartFirstInstalled(entry.candidates);
        }
    }
    return false;
}

void CToolLauncher::OpenFolder(const QString& path) {
    // The test for an empty path is needed because QDir takes one as the working directory, which
    // exists and would be opened.
    if (!path.isEmpty() && QDir(path).exists()) {
        m_launcher.StartDetached(kOpener, {path});
    }
}

void CToolLauncher::ToggleDesktop() {
    const QString wmctrl = QStringLiteral("wmctrl");
    if (!m_launcher.IsInstalled(wmctrl)) {
        return;
    }
    // "... "showing the desktop" mode: ON" when the desktop is shown now.
    const IProcessLauncher::RunResult mode = m_launcher.Run(wmctrl, {QStringLiteral("-m")}, 2000);
    // If wmctrl could not be run, the desktop counts as not shown, so the command below asks for
    // "on".
    const bool showing = mode.started && mode.output.contains("mode: ON");
    m_launcher.StartDetached(
        wmctrl, {QStringLiteral("-k"), showing ? QStringLiteral("off") : QStringLiteral("on")});
}

void CToolLauncher::DesktopCommand(bool middleButton) {
    if (middleButton) {
        // writableLocation may return an empty string when there is no such folder; OpenFolder
        // then does nothing.
        OpenFolder(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    } else {
        ToggleDesktop();
    }
}

void CToolLauncher::ComputerCommand() {
    OpenFolder(QStringLiteral("/"));
}

// Ordered from an installed tree, through the folder fixed at build time, to the program folder's
// parent. With the program in "/usr/bin" the first is "/usr/share/doc/nivra/README.md" and the
// last "/usr/README.md".
QStringList DocumentationCandidates(const QString& programDir) {
    const QString readme = QStringLiteral("/README.md");
    return {QDir::cleanPath(programDir + QStringLiteral("/../share/doc/nivra") + readme),
            QDir::cleanPath(QStringLiteral(NIVRA_DOC_DIR) + readme),
            QDir::cleanPath(programDir + QStringLiteral("/..") + readme)};
}

QString FindDocumentation(const QStringList& candidates) {
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        // A folder of that name or an unreadable file is passed over, and the search goes on to
        // the next candidate.
        if (info.isFile() && info.isReadable()) {
            return candidate;
        }
    }
    return QString();
}

// The homepage set at build time wins; without one, the local documentation file is used. The
// result is empty when neither exists.
QString HomepageTarget() {
    const QString homepage = QStringLiteral(NIVRA_HOMEPAGE);
    if (!homepage.isEmpty()) {
        return homepage;
    }
    return FindDocumentation(DocumentationCandidates(QCoreApplication::applicationDirPath()));
}

void CToolLauncher::OpenHomepage() {
    const QString target = HomepageTarget();
    if (!target.isEmpty()) {
        // xdg-open takes a web address and a file path alike, so both kinds of target go the same
        // way.
        m_launcher.StartDetached(kOpener, {target});
    }
}

void CToolLauncher::MonitorOff() {
    const QString xset = QStringLiteral("xset");
    if (m_launcher.IsInstalled(xset)) {
        m_launcher.StartDetached(
            xset, {QStringLiteral("dpms"), QStringLiteral("force"), QStringLiteral("off")});
    }
    // Runs whether or not xset was found, and holds up the caller for its length.
    m_launcher.Pause(1000);
}

void CToolLauncher::StartInfoConsole(const SystemIdentity& identity) {
    const ToolCandidate* terminal = nullptr;
    for (const ToolCandidate& candidate : Terminals()) {
        if (m_launcher.IsInstalled(candidate.program)) {
            // Points into the static list behind Terminals(), so it stays valid after the loop.
            terminal = &candidate;
            break;
        }
    }
    if (!terminal) {
        return;
    }
    // A script file keeps the command words free of spaces, so even a terminal that joins
    // its command words into one shell string runs exactly this script.
    QTemporaryFile script(QDir::tempPath() + QStringLiteral("/nivra-console-XXXXXX.sh"));
    // The terminal reads the file after this method has returned, so the object must not delete
    // it. The script removes itself; the failure paths below remove it when it will not run.
    script.setAutoRemove(false);
    if (!script.open()) {
        return;
    }
    const QByteArray body = InfoConsoleScript();
    // A short write, as on a full disk, must not leave half a script to be run; flush brings out
    // errors that buffering would hide.
    const bool written = script.write(body) == body.size() && script.flush();
    script.close();
    if (!written) {
        QFile::remove(script.fileName());
        return;
    }
    QStringList args = terminal->args;
    // With konsole the command becomes "konsole -e /bin/sh <script>". Naming /bin/sh means the
    // file needs no execute permission.
    args << QStringLiteral("/bin/sh") << script.fileName();
    const QStringList env = {QStringLiteral("NIVRA_COMPUTER_NAME=") + identity.computerName,
                             QStringLiteral("NIVRA_USER_NAME=") + identity.userName};
    if (!m_launcher.StartDetached(terminal->program, args, env)) {
        QFile::remove(script.fileName());
    }
}

// The alternate flag picks a second action for the same menu item. The result is true only when an
// eject was requested, whatever came of it; other commands return false, even if they started
// something.
bool CToolLauncher::SystemCommand(unsigned code, bool alternate, bool middleButton,
                                  const DriveList& drives,
                                  const std::function<void(const QString&)>& print) {
    switch (code) {
    case ids::kSysHomepage:
        if (alternate) {
            StartFirstInstalled(kTaskManager);
        } else {
            OpenHomepage();
        }
        break;
    case ids::kSysDesktop:
        DesktopCommand(middleButton);
        break;
    case ids::kSysComputer:
        if (alternate) {
            StartFirstInstalled(kDeviceManager);
        } else {
            ComputerCommand();
        }
        break;
    case ids::kSysCalculator:
        StartFirstInstalled(alternate ? kEditor : kCalculator);
        break;
    case ids::kSysConsole:
        if (alternate) {
            StartFirstInstalled(kPaint);
        } else {
            StartInfoConsole(SystemIdentity::Current());
        }
        break;
    case ids::kSysKeyboard:
        StartFirstInstalled(alternate ? kSystemInfo : kKeyboard);
        break;
    case ids::kSysMonitor:
        if (alternate) {
            StartFirstInstalled(kBluetoothSend);
        } else {
            MonitorOff();
        }
        break;
    default:
        break;
    }
    // Also reached after the cases above, so their codes must lie outside the drive range. The
    // subtraction is unsigned: a code two below the base wraps to 4294967294 and fails the
    // comparison, so one test covers both ends.
    const unsigned k = code - ids::kSysDriveBase;
    if (k < static_cast<unsigned>(drives.Count())) {
        if (alternate) {
            StartEjectWithMessages(drives, static_cast<int>(k), m_launcher, m_ejectReplies, print);
            return true;
        }
        OpenDrive(drives, static_cast<int>(k), m_launcher);
    }
    return false;
}
