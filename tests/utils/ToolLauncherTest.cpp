/*
 * Checks which outside programs the tool menu, the system menu and the drive items start, with
 * which arguments and in which order. Most tests hand CToolLauncher or EjectDrive a CFakeLauncher,
 * which records calls, and compare its Lines with the expected ones, so nothing is really started.
 * The slow eject test uses the real launcher with a script placed first on PATH, and the console
 * test runs the generated script itself. Ejects started from a menu work on another thread and
 * report through the event loop, so those tests wait with WaitUntil.
 */
#include "FakeLauncher.h"
#include "support/QtPrint.h"

#include "core/ControlIds.h"
#include "support/WaitUntil.h"
#include "utils/CToolLauncher.h"
#include "utils/DriveCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The root goes in first, yet the tests expect the stick at index 0: the order of the list comes
// from Build, not from the input.
DriveList TwoDrives() {
    DriveList list;
    VolumeInfo stick{DriveKind::Removable,
                     QStringLiteral("/media/u/STICK"),
                     QStringLiteral("STICK"),
                     QStringLiteral("vfat"),
                     1024 * 1024,
                     1024};
    VolumeInfo root{DriveKind::Fixed, QStringLiteral("/"), {}, QStringLiteral("ext4"), 4096, 0};
    list.Build({root, stick});
    return list;
}

} // namespace

TEST(ToolTable, TenToolsInIdOrderEachWithCandidates) {
    const auto& table = ToolTable();
    ASSERT_EQ(table.size(), 10u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Ids run without gaps, so a tool's place in the table is its id less the first id.
        EXPECT_EQ(table[i].id, ids::kToolFirst + static_cast<int>(i));
        EXPECT_FALSE(table[i].caption.isEmpty());
        EXPECT_FALSE(table[i].candidates.empty());
    }
    EXPECT_EQ(table[1].caption, QStringLiteral("计算器"));
    EXPECT_EQ(table[9].caption, QStringLiteral("系统属性"));
    const auto& items = SystemMenuItems();
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0].code, 0x8003u);
    EXPECT_EQ(items[6].code, 0x8000u);
    EXPECT_EQ(items[6].caption, QStringLiteral("访问主页(Ver:0.227)"));
}

// Each command starts the first installed program of its list, with the list's fixed
// arguments, or nothing at all.
TEST(ToolLauncher, StartsTheFirstInstalledCandidateOrNothing) {
    struct Case {
        const char* name;
        QSet<QString> installed;
        std::function<void(CToolLauncher&)> command;
        QStringList expected;
    };
    // Empty, as these commands need no drives. The lambdas below hold it by reference, so it must
    // live as long as the cases.
    DriveList none;
    // The first flag of SystemCommand asks for the alternate action, chosen by Ctrl or the middle
    // button; the second says that it was the middle button. Only the desktop item is seen here to
    // tell the two apart.
    const Case cases[] = {
        {"calculator: first installed wins",
         {"xcalc", "kcalc"},
         [](CToolLauncher& t) { t.StartTool(6102); },
         {"start kcalc"}},
        {"editor", {"xed"}, [](CToolLauncher& t) { t.StartTool(6103); }, {"start xed"}},
        {"network panel with its argument",
         {"gnome-control-center"},
         [](CToolLauncher& t) { t.StartTool(6107); },
         {"start gnome-control-center network"}},
        {"missing tool is silent", {}, [](CToolLauncher& t) { t.StartTool(6104); }, {}},
        {"unknown id", {"xcalc"}, [](CToolLauncher& t) { t.StartTool(6111); }, {}},
        {"system calculator, plain",
         {"xcalc", "gedit"},
         [&](CToolLauncher& t) { t.SystemCommand(0x8003, false, false, none, {}); },
         {"start xcalc"}},
        {"system calculator with Ctrl or middle button starts the editor",
         {"xcalc", "gedit"},
         [&](CToolLauncher& t) { t.SystemCommand(0x8003, true, false, none, {}); },
         {"start gedit"}},
        {"computer opens the root folder",
         {"xdg-open"},
         [&](CToolLauncher& t) { t.SystemCommand(0x8002, false, false, none, {}); },
         {"start xdg-open /"}},
        {"computer alternate is the device manager",
         {"hardinfo"},
         [&](CToolLauncher& t) { t.SystemCommand(0x8002, true, false, none, {}); },
         {"start hardinfo"}},
        {"homepage: the build's address, else the documentation, else nothing",
         {"xdg-open"},
         [&](CToolLauncher& t) { t.SystemCommand(0x8000, false, false, none, {}); },
         HomepageTarget().isEmpty()
             ? QStringList{}
             : QStringList{QStringLiteral("start xdg-open ") + HomepageTarget()}},
        {"homepage alternate is the task manager",
         {"lxtask"},
         [&](CToolLauncher& t) { t.SystemCommand(0x8000, true, false, none, {}); },
         {"start lxtask"}},
        {"console alternate is paint",
         {"pinta", "xterm"},
         [&](CToolLauncher& t) { t.SystemCommand(0x8004, true, true, none, {}); },
         {"start pinta"}},
        {"keyboard / system information",
         {"onboard", "kinfocenter"},
         [&](CToolLauncher& t) {
             // Both calls go to one launcher, so the expected list also fixes their order.
             t.SystemCommand(0x8006, false, false, none, {});
             t.SystemCommand(0x8006, true, false, none, {});
         },
         {"start onboard", "start kinfocenter"}},
        {"monitor off waits a second; alternate sends over bluetooth",
         {"xset", "blueman-sendto"},
         [&](CToolLauncher& t) {
             // The pause belongs to the plain command alone; the alternate one after it adds a
             // start and no second pause.
             t.SystemCommand(0x8007, false, false, none, {});
             t.SystemCommand(0x8007, true, false, none, {});
         },
         {"start xset dpms force off", "pause 1000", "start blueman-sendto"}},
        {"monitor off without xset still waits",
         {},
         [&](CToolLauncher& t) { t.SystemCommand(0x8007, false, false, none, {}); },
         {"pause 1000"}},
        {"desktop toggle: shown now, so hide it",
         {"wmctrl"},
         [&](CToolLauncher& t) { t.DesktopCommand(false); },
         {"run wmctrl -m", "start wmctrl -k off"}},
        {"Ctrl alone on the desktop item still toggles",
         {"wmctrl"},
         [&](CToolLauncher& t) { t.SystemCommand(0x8001, true, false, none, {}); },
         {"run wmctrl -m", "start wmctrl -k off"}},
        {"a standard system command does nothing here",
         {"xcalc", "xdg-open", "wmctrl"},
         [&](CToolLauncher& t) { t.SystemCommand(0xF060, false, false, none, {}); },
         {}},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so calls of one case cannot show up in the next.
        CFakeLauncher fake;
        fake.installed = c.installed;
        // The same answer serves all cases, since only the desktop toggle reads it: "ON" means the
        // desktop is showing, so the toggle must send "-k off". The fake never asks for an answer
        // when the program is not installed.
        fake.answer = [](const QString&, const QStringList&) {
            return IProcessLauncher::RunResult{
                true, 0, "Window manager's \"showing the desktop\" mode: ON\n"};
        };
        CToolLauncher tools(fake);
        c.command(tools);
        // Whole lists are compared, so an extra call, such as a second candidate started after the
        // first, fails as well.
        EXPECT_EQ(fake.Lines(), c.expected) << c.name;
    }
}

TEST(ToolLauncher, DesktopToggleShowsTheDesktopWhenItIsHidden) {
    CFakeLauncher fake;
    fake.installed = {"wmctrl"};
    // The opposite state to the table above, so the toggle must now send "-k on".
    fake.answer = [](const QString&, const QStringList&) {
        return IProcessLauncher::RunResult{true, 0,
                                           "Window manager's \"showing the desktop\" mode: OFF\n"};
    };
    CToolLauncher(fake).DesktopCommand(false);
    EXPECT_EQ(fake.Lines(), (QStringList{"run wmctrl -m", "start wmctrl -k on"}));
}

TEST(ToolLauncher, MiddleButtonOpensTheDesktopFolder) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Kept so that both variables can be put back; they belong to the whole process and would
    // affect later tests.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // The desktop folder can be renamed by a user-dirs.dirs file in the configuration directory,
    // so that directory has to be a fresh one as well.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config"));
    CFakeLauncher fake;
    fake.installed = {"xdg-open", "wmctrl"};
    DriveList none;
    // No desktop folder yet: nothing opens.
    CToolLauncher(fake).SystemCommand(0x8001, true, true, none, {});
    // wmctrl is installed here, so an empty list also shows that the middle button does not fall
    // back to the toggle.
    EXPECT_TRUE(fake.calls.empty());
    ASSERT_TRUE(QDir(home.path()).mkdir("Desktop"));
    CToolLauncher(fake).SystemCommand(0x8001, true, true, none, {});
    EXPECT_EQ(fake.Lines(), (QStringList{"start xdg-open " + home.path() + "/Desktop"}));
    qputenv("HOME", oldHome);
    // A null value means the variable was not set at all, which differs from set but empty, so it
    // is removed again.
    oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST(ToolLauncher, DriveItemsOpenOrEjectWithinTheListOnly) {
    const DriveList drives = TwoDrives();
    ASSERT_EQ(drives.At(0).letter, QStringLiteral("/media/u/STICK"));
    CFakeLauncher fake;
    fake.installed = {"xdg-open"};
    CToolLauncher tools(fake);
    QStringList printed;
    auto print = [&](const QString& text) { printed << text; };

    // The code less 0x8064 is the index in the drive list: 0x8064 is the stick and 0x8065 the
    // root. Opening a drive returns false, unlike the eject below.
    EXPECT_FALSE(tools.SystemCommand(0x8064, false, false, drives, print));
    EXPECT_FALSE(tools.SystemCommand(0x8065, false, false, drives, print));
    // Index 2 in a list of two drives; no call may be recorded for it.
    EXPECT_FALSE(tools.SystemCommand(0x8066, false, false, drives, print)); // beyond the list
    EXPECT_FALSE(tools.SystemCommand(0x8063, true, false, drives, print));  // below the range
    EXPECT_EQ(fake.Lines(), (QStringList{"start xdg-open /media/u/STICK", "start xdg-open /"}));
    EXPECT_TRUE(printed.isEmpty());

    // Alternate mode ejects (no eject tool here, and no such mount: it fails at once) and the
    // command counts as handled.
    fake.calls.clear();
    EXPECT_TRUE(tools.SystemCommand(0x8064, true, false, drives, print));
    // The failure lines follow once the eject, run off this thread, is done.
    EXPECT_TRUE(WaitUntil([&] { return printed.size() == 2; }, 20000));
    // Two messages, three lines: the first is printed when the eject starts, and the second holds
    // both failure lines in one text.
    EXPECT_EQ(printed, (QStringList{"...正在移除(/media/u/STICK)[STICK]...\n",
                                    "...(/media/u/STICK)[STICK]移除失败!...\n"
                                    "...你确定它可以\"移动\"?...\n"}));
}

TEST(EjectDrive, UnmountsThenPowersOffWithThreeAttempts) {
    // The partition, sdx1, is what gets unmounted or ejected, while the power-off goes to the
    // whole device, sdx.
    const EjectTarget target{QStringLiteral("/media/u/NOT MOUNTED"), QStringLiteral("/dev/sdx1"),
                             QStringLiteral("/dev/sdx")};
    struct Case {
        const char* name;
        QSet<QString> installed;
        int failures; // eject or power-off runs that fail before one succeeds
        bool result;
        QStringList expected;
    };
    // Each failed attempt is followed by a pause of 500 ms, the third included, and a success by
    // none. So two failures give two pauses and three runs, and 100 failures simply means that
    // none of the three attempts succeeds.
    const Case cases[] = {
        {"udisksctl succeeds at once",
         {"udisksctl"},
         0,
         true,
         {"run udisksctl unmount -b /dev/sdx1", "run udisksctl power-off -b /dev/sdx"}},
        {"power-off refused once: no second unmount",
         {"udisksctl"},
         1,
         true,
         {"run udisksctl unmount -b /dev/sdx1", "run udisksctl power-off -b /dev/sdx", "pause 500",
          "run udisksctl power-off -b /dev/sdx"}},
        {"refused three times",
         {"udisksctl", "eject"},
         100,
         false,
         {"run udisksctl unmount -b /dev/sdx1", "run udisksctl power-off -b /dev/sdx", "pause 500",
          "run udisksctl power-off -b /dev/sdx", "pause 500", "run udisksctl power-off -b /dev/sdx",
          "pause 500"}},
        {"eject without udisksctl",
         {"eject"},
         2,
         true,
         {"run eject /dev/sdx1", "pause 500", "run eject /dev/sdx1", "pause 500",
          "run eject /dev/sdx1"}},
        {"no tool at all: three empty attempts",
         {},
         0,
         false,
         {"pause 500", "pause 500", "pause 500"}},
    };
    for (const Case& c : cases) {
        CFakeLauncher fake;
        fake.installed = c.installed;
        // A copy, because the answer below counts it down while the cases are const.
        int failures = c.failures;
        fake.answer = [&](const QString&, const QStringList& args) {
            const bool unmount = args.value(0) == QLatin1String("unmount");
            // The unmount succeeds without using up a failure, because the test stops before the
            // decrement. With 2 failures the eject runs see 2, 1 and 0, so they return 1, 1 and 0.
            return IProcessLauncher::RunResult{true, !unmount && failures-- > 0 ? 1 : 0, {}};
        };
        EXPECT_EQ(EjectDrive(target, fake), c.result) << c.name;
        EXPECT_EQ(fake.Lines(), c.expected) << c.name;
    }
    CFakeLauncher fake;
    fake.installed = {"udisksctl"};
    // udisksctl is installed here, so it is the missing device alone that stops the eject, before
    // any attempt or pause.
    EXPECT_FALSE(EjectDrive(EjectTarget{QStringLiteral("/mnt/share"), {}, {}}, fake));
    EXPECT_TRUE(fake.calls.empty()) << "a volume without a block device fails at once";
}

// The computer and user names are outside text: they must reach the console only as
// environment values, printed as data by a fixed script.
TEST(InfoConsole, HostileNamesAreDataNeverCommandText) {
    // The names hold quotes, semicolons, a command substitution, backticks and an escape sequence.
    // If a shell took any part of them as code, a file named pwned-... would appear, which the
    // directory listing at the end would show.
    const SystemIdentity hostile{
        QStringLiteral("pc'; touch pwned-c; echo '$(touch pwned-d)"),
        QStringLiteral("\"; touch pwned-u #`touch pwned-b` & calc \x1b[2J")};
    for (const ToolCandidate& terminal : CToolLauncher::Terminals()) {
        CFakeLauncher fake;
        // Only one terminal is installed at a time, so each entry of the list gets its turn and
        // its own arguments are checked.
        fake.installed = {terminal.program};
        CToolLauncher(fake).StartInfoConsole(hostile);
        ASSERT_EQ(fake.calls.size(), 1u) << terminal.program.toStdString();
        const CFakeLauncher::Call& call = fake.calls[0];
        EXPECT_EQ(call.program, terminal.program);
        // The terminal's own arguments, then /bin/sh and the path of the script.
        ASSERT_EQ(call.args.size(), terminal.args.size() + 2);
        EXPECT_EQ(call.args.mid(0, terminal.args.size()), terminal.args);
        EXPECT_EQ(call.args[terminal.args.size()], QStringLiteral("/bin/sh"));
        const QString script = call.args.last();
        EXPECT_FALSE(script.contains(u' ')) << "a joined command line must still be this script";
        // The names are passed on unchanged, escape character included; replacing it is left to
        // the script.
        EXPECT_EQ(call.env, (QStringList{"NIVRA_COMPUTER_NAME=" + hostile.computerName,
                                         "NIVRA_USER_NAME=" + hostile.userName}));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The file equals the fixed text byte for byte, so no part of the names can have been
        // written into it.
        EXPECT_EQ(file.readAll(), CToolLauncher::InfoConsoleScript());
        file.close();
        // The fake only recorded the start, so the script has not run and has not removed itself.
        QFile::remove(script);
    }
    const QByteArray body = CToolLauncher::InfoConsoleScript();
    // The word occurs only in the names above, so finding it would mean that they had reached the
    // script.
    EXPECT_FALSE(body.contains("touch"));

    // Run the script as the terminal would: the names come out literally, nothing runs.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("console.sh");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(body);
    file.close();
    QProcess sh;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NIVRA_COMPUTER_NAME", hostile.computerName);
    env.insert("NIVRA_USER_NAME", hostile.userName);
    // Should the script start $SHELL, /bin/true ends at once, and no interactive shell can hold up
    // the wait below.
    env.insert("SHELL", "/bin/true");
    sh.setProcessEnvironment(env);
    // The touch commands in the names use relative paths, so their files would land in the
    // directory that is listed below.
    sh.setWorkingDirectory(dir.path());
    sh.start("/bin/sh", {path});
    ASSERT_TRUE(sh.waitForFinished(10000));
    const QString out = QString::fromUtf8(sh.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("★计算机名: ") + hostile.computerName))
        << out.toStdString();
    QString shownUser = hostile.userName;
    // The user name contains an escape character that a terminal would obey. The script is
    // expected to print a question mark in its place and to leave the rest as it is.
    shownUser.replace(u'\x1b', u'?');
    EXPECT_TRUE(out.contains(QStringLiteral("★用户名: ") + shownUser)) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("★本地IP地址: ")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList())
        << "the script removes itself, runs nothing";
}

// An eject whose tool waits (udisksctl at an authorisation prompt) runs off the UI thread:
// the call returns at once, events keep flowing while the tool waits, and the failure lines
// come once it is done. The tool here is a script on PATH that waits for the test.
TEST(EjectDrive, SlowEjectLeavesTheEventLoopRunningAndReportsWhenDone) {
    QTemporaryDir bin;
    // The test and the tool talk through two files: the tool writes its arguments to the log when
    // it starts, and goes on once the release file exists.
    const QString release = bin.filePath(QStringLiteral("release"));
    const QString log = bin.filePath(QStringLiteral("log"));
    QFile script(bin.filePath(QStringLiteral("udisksctl")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Each run logs its arguments, waits for the release file and then fails. The file stays in
    // place after the release, so later attempts fail without waiting.
    script.write("#!/bin/sh\necho \"$*\" >> '" + QFile::encodeName(log) + "'\nwhile [ ! -e '" +
                 QFile::encodeName(release) + "' ]; do sleep 0.05; done\nexit 1\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray oldPath = qgetenv("PATH");
    // The script's directory comes first so that it hides an installed udisksctl; the old path
    // stays behind it because the script needs sleep.
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + oldPath);

    const DriveList drives = TwoDrives();
    QObject context;
    QStringList printed;
    // Stands in for the lookup of the drive's real devices, so the eject gets past the check for a
    // block device without a mounted stick.
    const auto fakeTarget = [](const QString& letter) {
        return EjectTarget{letter, QStringLiteral("/dev/nivra-fake1"),
                           QStringLiteral("/dev/nivra-fake")};
    };
    ASSERT_TRUE(StartEjectWithMessages(
        drives, 0, CProcessLauncher::Instance(), context,
        [&](const QString& text) { printed << text; }, fakeTarget));
    // The start message must be there when the call returns, before the event loop has turned.
    EXPECT_EQ(printed, QStringList{EjectStartedText(drives.At(0).letter, drives.At(0).label)});

    // The tool is running and waiting; the event loop turns meanwhile.
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(log); }, 20000));
    // Ticks are counted only after the log exists, so they fall in the time when the tool is
    // surely waiting. Five of them show that the loop is not blocked, and the single message that
    // nothing was reported early.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    EXPECT_TRUE(WaitUntil([&] { return ticks >= 5; }, 20000));
    EXPECT_EQ(printed.size(), 1);

    // Creating the empty file is enough; the temporary QFile closes it at once.
    QFile(release).open(QIODevice::WriteOnly);
    EXPECT_TRUE(WaitUntil([&] { return printed.size() == 2; }, 60000));
    EXPECT_EQ(printed.value(1), EjectFailedText(drives.At(0).letter, drives.At(0).label));
    QFile logFile(log);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    // Only the start is compared, because later attempts append further lines.
    EXPECT_TRUE(logFile.readAll().startsWith("unmount -b /dev/nivra-fake1\n"));
    qputenv("PATH", oldPath);
}

// A context destroyed before the eject ends gets no report (the dialog closed meanwhile).
TEST(EjectDrive, NoReportAfterTheContextIsGone) {
    const DriveList drives = TwoDrives();
    CFakeLauncher fake;
    QStringList printed;
    // Written by the test and read by the eject's thread, hence atomic.
    std::atomic<bool> release{false};
    {
        QObject context;
        ASSERT_TRUE(StartEjectWithMessages(
            drives, 0, fake, context, [&](const QString& text) { printed << text; },
            [&](const QString& letter) {
                // Holds the eject back until the context is gone. It also needs the lookup to run
                // off the test's thread: on that thread the loop would wait for a flag that only
                // the code after it sets.
                while (!release) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                // Without a block device the eject fails at once and no tool runs, so the failure
                // is ready to report right after the release.
                return EjectTarget{letter, {}, {}};
            }));
    }
    // Set after the inner scope has closed, so the eject cannot end while the context still
    // exists.
    release = true;
    // The condition never holds, so this just turns the event loop for 300 ms, in which a report
    // sent by mistake would arrive.
    WaitUntil([] { return false; }, 300);
    // The one message is that of the start.
    EXPECT_EQ(printed.size(), 1);
}

// The documentation is found installed beside the program, else beside a build directory.
TEST(ToolLauncher, DocumentationFoundWhereTheProgramIs) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    const QStringList candidates = DocumentationCandidates(bin);
    ASSERT_EQ(candidates.size(), 3);
    EXPECT_EQ(candidates[0], prefix.filePath(QStringLiteral("share/doc/nivra/README.md")));
    EXPECT_EQ(candidates[2], prefix.filePath(QStringLiteral("README.md")));
    // The candidate at index 1 is left out of the searches, so the result depends only on files
    // the test creates under the prefix.
    EXPECT_EQ(FindDocumentation({candidates[0], candidates[2]}), QString());
    // Makes the missing parent directories first, since opening a file for writing does not create
    // them. An empty file is enough to be found.
    auto create = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    };
    ASSERT_TRUE(create(candidates[2]));
    EXPECT_EQ(FindDocumentation({candidates[0], candidates[2]}), candidates[2]);
    ASSERT_TRUE(create(candidates[0]));
    // Both files exist now, so the order of the list decides and the installed copy wins.
    EXPECT_EQ(FindDocumentation({candidates[0], candidates[2]}), candidates[0]);
    // A directory of that name is no document.
    EXPECT_EQ(FindDocumentation({prefix.filePath(QStringLiteral("share"))}), QString());
    // Without an address the program never opens a placeholder.
    EXPECT_FALSE(HomepageTarget().contains(QStringLiteral("example.")));
}
