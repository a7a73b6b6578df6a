/*
 * Runs the program under test on an X display and drives it from outside. Start launches it with
 * its own configuration and runtime directories, finds its dialog by the form of the window title,
 * and derives the dialog base units from the window size; sending input and grabbing pixels depend
 * on the window, X connection and units it leaves behind. Input and window lookups go through
 * xdotool, selections through xclip, and pixels, key mappings and the close request through Xlib.
 * Results are read back from the title, pixels, selections, CPU time and exit code.
 */
#include "e2e/CAppSession.h"

#include "app/MainDialogTemplate.h"
#include "support/XServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
// X11 headers define names that clash with Qt's.
#undef Bool
#undef None
#undef KeyPress
#undef KeyRelease
#undef Status

namespace {

constexpr int kStartTimeoutMs = 20000;
constexpr int kToolTimeoutMs = 10000;

} // namespace

// Blocks until the tool ends. The time limit applies once to starting and once to finishing, and a
// tool that overruns the second is killed. Both of those paths return the result as constructed,
// without output.
ToolResult RunTool(const QString& program, const QStringList& args, const QString& display,
                   int timeoutMs) {
    ToolResult result;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, args);
    if (!process.waitForStarted(timeoutMs)) {
        return result;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        return result;
    }
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    return result;
}

// For "App (COM1)~[UX] *" the port is COM1, echo is true because of the square bracket, the case
// indicator is U, the terminal X and the activity *. The last character counts even when it is a
// space. The port match is greedy, so a port name with parentheses stays whole.
TitleParts ParseTitle(const QString& shown) {
    static const QRegularExpression kPattern(
        QStringLiteral(R"(^\S+ \((.*)\)[ ~]([\[(])([UL])([XKR])[\])].*(.)$)"),
        QRegularExpression::DotMatchesEverythingOption);
    TitleParts parts;
    const QRegularExpressionMatch match = kPattern.match(shown);
    if (!match.hasMatch()) {
        return parts;
    }
    parts.valid = true;
    parts.port = match.captured(1);
    parts.echo = match.captured(2) == u"[";
    parts.caseIndicator = match.captured(3).at(0);
    parts.terminal = match.captured(4).at(0);
    parts.activity = match.captured(5).at(0);
    return parts;
}

CAppSession::CAppSession(const XServer& server, const QString& portDir)
    : m_display(server.DisplayName()), m_portDir(portDir) {}

CAppSession::~CAppSession() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    if (m_x) {
        XCloseDisplay(m_x);
    }
}

bool CAppSession::Start() {
    if (m_display.isEmpty() || !m_home.isValid()) {
        m_error = QStringLiteral("no X server or no temporary directory");
        return false;
    }
    const QString config = m_home.filePath(QStringLiteral("config"));
    const QString runtime = m_home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(config);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!m_storedSettings.isEmpty()) {
        QDir().mkpath(config + QStringLiteral("/nivra"));
        QFile file(config + QStringLiteral("/nivra/settings.reg"));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(m_storedSettings) != m_storedSettings.size()) {
            m_error = QStringLiteral("cannot store the settings");
            return false;
        }
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("NIVRA_PORT_DIR"), m_portDir);
    env.insert(QStringLiteral("NIVRA_SYSTEM_PORTS"), QStringLiteral("0"));
    // Does not hand the program the bus address of the surrounding session. m_environment is
    // merged afterwards, so a test can supply a bus of its own or override the values above.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.insert(m_environment);
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_home.filePath(QStringLiteral("nivra.log")));
    // The program dies with the test, whatever ends the test.
    m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start(QStringLiteral(NIVRA_BINARY), {});
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("cannot start ") + QStringLiteral(NIVRA_BINARY);
        return false;
    }
    m_x = XOpenDisplay(m_display.toLatin1().constData());
    if (!m_x) {
        m_error = QStringLiteral("no connection to ") + m_display;
        return false;
    }
    if (!FindWindow(kStartTimeoutMs) || !ReadGeometry()) {
        return false;
    }
    // xdotool sends keys to the focused window when it is given no other, so Key, Chord and Type
    // rely on this focus; --sync waits until it is in place.
    if (RunTool(QStringLiteral("xdotool"),
                {QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window}, m_display)
            .exitCode != 0) {
        m_error = QStringLiteral("cannot focus the window");
        return false;
    }
    return true;
}

QString CAppSession::Log() const {
    QFile log(m_home.filePath(QStringLiteral("nivra.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// Polls the program's visible windows until one has a title that ParseTitle accepts, which tells
// the dialog from other windows. An early end of the program is noticed in each round and reported
// with its log instead of waiting out the limit.
bool CAppSession::FindWindow(int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (m_process.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("the program ended at start: ") + Log();
            return false;
        }
        for (const QString& window : VisibleWindows()) {
            m_window = window;
            if (ParseTitle(Title()).valid) {
                m_windowId = m_window.toULong();
                return true;
            }
        }
        QThread::msleep(20);
    }
    m_error = QStringLiteral("no dialog window appeared");
    return false;
}

bool CAppSession::ReadGeometry() {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(m_x, m_windowId, &attributes) == 0) {
        m_error = QStringLiteral("no window attributes");
        return false;
    }
    m_size = QSize(attributes.width, attributes.height);
    // The client size is the template's size in dialog units; exactly one pair of base
    // units maps it to these pixels.
    const DialogTemplate& dialog = MainDialogTemplate();
    // Tries base units 1 to 63 and keeps the first that reproduces the window width; 0 means none
    // found yet. Each axis is searched on its own, with 1 filling the other half of the pair.
    for (int x = 1; x < 64 && !m_baseX; ++x) {
        if (DluToPixelsX(dialog.width, {x, 1}) == m_size.width()) {
            m_baseX = x;
        }
    }
    for (int y = 1; y < 64 && !m_baseY; ++y) {
        if (DluToPixelsY(dialog.height, {1, y}) == m_size.height()) {
            m_baseY = y;
        }
    }
    if (!m_baseX || !m_baseY) {
        m_error = QStringLiteral("window size %1x%2 fits no dialog base units")
                      .arg(m_size.width())
                      .arg(m_size.height());
        return false;
    }
    return true;
}

// The result is in window pixels, clipped to the client area. An unknown id or a control wholly
// outside the window gives an empty rectangle, which Click and Drag refuse.
QRect CAppSession::ControlRect(int controlId) const {
    const ControlTemplate* control = MainDialogTemplate().Find(controlId);
    if (!control) {
        return {};
    }
    const Rect r = DluToPixels(control->DluRect(), {m_baseX, m_baseY});
    // QRect takes its bottom right corner as the last pixel inside, so the edges are reduced by
    // one: left 10 and right 60 become columns 10 to 59, a width of 50.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1))
        .intersected(QRect(QPoint(0, 0), m_size));
}

bool CAppSession::Key(const QStringList& keys) {
    QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")};
    args += keys;
    return RunTool(QStringLiteral("xdotool"), args, m_display).exitCode == 0;
}

// For the modifiers ctrl and shift with the key c, this presses ctrl, shift, c and releases c,
// shift, ctrl, all in one xdotool run.
bool CAppSession::Chord(const QStringList& modifiers, const QString& key) {
    QStringList args;
    for (const QString& m : modifiers) {
        args << QStringLiteral("keydown") << m;
    }
    args << QStringLiteral("keydown") << key << QStringLiteral("keyup") << key;
    for (auto m = modifiers.crbegin(); m != modifiers.crend(); ++m) {
        args << QStringLiteral("keyup") << *m;
    }
    return RunTool(QStringLiteral("xdotool"), args, m_display).exitCode == 0;
}

// Gives each non-ASCII character that the keyboard lacks a key code of its own, so that xdotool
// finds one when it types. The change is made on the X server and outlasts the call. When the
// spare codes run out the result is false, but characters handled before that stay mapped.
bool CAppSession::MapCharacters(const QString& text) {
    int first = 0;
    int last = 0;
    XDisplayKeycodes(m_x, &first, &last);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(m_x, static_cast<KeyCode>(first), last - first + 1, &perCode);
    if (!map) {
        return false;
    }
    auto mapped = [&](KeySym sym) {
        for (int i = 0; i < (last - first + 1) * perCode; ++i) {
            if (map[i] == sym) {
                return true;
            }
        }
        return false;
    };
    bool ok = true;
    int code = last;
    for (char32_t c : text.toUcs4()) {
        if (c < 0x80) {
            continue;
        }
        // Keysyms of Latin-1 characters equal the character code, and others are the code point
        // with 0x01000000 added: U+00E9 gives 0xE9 and U+20AC gives 0x010020AC.
        const KeySym sym = c < 0x100 ? c : (0x01000000 | c);
        if (mapped(sym)) {
            continue;
        }
        // The highest key code without any symbol is spare.
        auto spare = [&](int k) {
            for (int i = 0; i < perCode; ++i) {
                if (map[(k - first) * perCode + i] != NoSymbol) {
                    return false;
                }
            }
            return true;
        };
        while (code >= first && !spare(code)) {
            --code;
        }
        if (code < first) {
            ok = false;
            break;
        }
        KeySym both[2] = {sym, sym};
        // The symbol is set for the key both without and with Shift. The local table is updated to
        // match, so a repeated character is found as mapped and the next search passes over this
        // code.
        XChangeKeyboardMapping(m_x, code, 2, both, 1);
        for (int i = 0; i < perCode; ++i) {
            map[(code - first) * perCode + i] = i < 2 ? sym : NoSymbol;
        }
    }
    XFree(map);
    // Waits until the server has handled the changes, since xdotool reads the keyboard over a
    // connection of its own.
    XSync(m_x, False);
    return ok;
}

bool CAppSession::Type(const QString& text) {
    if (!m_x || !MapCharacters(text)) {
        return false;
    }
    return RunTool(QStringLiteral("xdotool"),
                   {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text},
                   m_display)
               .exitCode == 0;
}

// fx and fy are fractions of the control's size and must stay below 1: with left 10 and width 50,
// 0.5 gives x = 35, while 1.0 would give 60, one pixel past the control.
bool CAppSession::Click(int controlId, double fx, double fy, int button) {
    const QRect r = ControlRect(controlId);
    if (r.isEmpty()) {
        return false;
    }
    const int x = r.left() + static_cast<int>(r.width() * fx);
    const int y = r.top() + static_cast<int>(r.height() * fy);
    return RunTool(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QStringLiteral("--window"), m_window,
                    QString::number(x), QString::number(y), QStringLiteral("click"),
                    QString::number(button)},
                   m_display)
               .exitCode == 0;
}

QStringList CAppSession::VisibleWindows() {
    const ToolResult found =
        RunTool(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                 QString::number(m_process.processId())},
                m_display);
    QStringList windows;
    for (const QByteArray& line : found.out.split('\n')) {
        if (!line.trimmed().isEmpty()) {
            windows << QString::fromLatin1(line.trimmed());
        }
    }
    return windows;
}

// The windows are counted before the click because the menu shows up as one more window of the
// program. The keys wait for it, as they would otherwise go to the dialog.
bool CAppSession::ContextMenu(int controlId, const QStringList& keys) {
    const qsizetype before = VisibleWindows().size();
    if (!Click(controlId, 0.5, 0.5, 3)) {
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    while (VisibleWindows().size() <= before) {
        if (timer.elapsed() > kToolTimeoutMs) {
            return false;
        }
        QThread::msleep(20);
    }
    return Key(keys);
}

QString CAppSession::Title() {
    const ToolResult r =
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), m_window}, m_display);
    QString title = QString::fromUtf8(r.out);
    // Only the newline that xdotool adds is removed; trimming would also take an activity
    // character that is a space.
    if (title.endsWith(u'\n')) {
        title.chop(1);
    }
    return title;
}

// Reads the title at least once, even with a limit of zero, and passes only well-formed titles to
// accept. After a failure last holds the latest title read, whether or not it could be parsed.
bool CAppSession::WaitForTitle(const std::function<bool(const TitleParts&)>& accept, int timeoutMs,
                               QString* last) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const QString title = Title();
        if (last) {
            *last = title;
        }
        const TitleParts parts = ParseTitle(title);
        if (parts.valid && accept(parts)) {
            return true;
        }
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QThread::msleep(20);
    }
}

// rect must lie within the window, since XGetImage raises an X error for pixels outside it; a
// rectangle from ControlRect is already clipped.
QImage CAppSession::Grab(const QRect& rect) {
    if (!m_x || rect.isEmpty()) {
        return {};
    }
    XImage* image =
        XGetImage(m_x, m_windowId, rect.x(), rect.y(), static_cast<unsigned>(rect.width()),
                  static_cast<unsigned>(rect.height()), AllPlanes, ZPixmap);
    if (!image) {
        return {};
    }
    QImage result(rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < rect.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < rect.width(); ++x) {
            line[x] = static_cast<QRgb>(XGetPixel(image, x, y)) | 0xFF000000u;
        }
    }
    XDestroyImage(image);
    return result;
}

// The owner of the selection has to be running to hand over the text. An empty string can mean
// empty text, no owner or a failed tool.
QString CAppSession::Clipboard() {
    const ToolResult r =
        RunTool(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                 QStringLiteral("-t"), QStringLiteral("UTF8_STRING")},
                m_display);
    return r.exitCode == 0 ? QString::fromUtf8(r.out) : QString();
}

QString CAppSession::Primary() {
    const ToolResult r =
        RunTool(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("primary"),
                 QStringLiteral("-t"), QStringLiteral("UTF8_STRING")},
                m_display, 60000);
    return r.exitCode == 0 ? QString::fromUtf8(r.out) : QString();
}

// One xdotool run holds the modifiers, presses button 1 at the first point, jumps to the second,
// releases the button and then the modifiers in reverse. Both points are fractions of the control,
// as in Click.
bool CAppSession::Drag(int controlId, QPointF from, QPointF to, const QStringList& modifiers) {
    const QRect r = ControlRect(controlId);
    if (r.isEmpty()) {
        return false;
    }
    const auto at = [&](QPointF f) {
        return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), m_window,
                           QString::number(r.left() + static_cast<int>(r.width() * f.x())),
                           QString::number(r.top() + static_cast<int>(r.height() * f.y()))};
    };
    QStringList args;
    for (const QString& key : modifiers) {
        args << QStringLiteral("keydown") << key;
    }
    args << at(from) << QStringLiteral("mousedown") << QStringLiteral("1") << at(to)
         << QStringLiteral("mouseup") << QStringLiteral("1");
    for (qsizetype i = modifiers.size() - 1; i >= 0; --i) {
        args << QStringLiteral("keyup") << modifiers[i];
    }
    return RunTool(QStringLiteral("xdotool"), args, m_display).exitCode == 0;
}

long long CAppSession::CpuTimeMs() const {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // Fields after the parenthesised command name: state is the 3rd, utime the 14th and
    // stime the 15th of the whole line.
    const QByteArray line = stat.readAll();
    // The command name may itself contain parentheses, so the last one is searched. Skipping it
    // and the space makes the state field 0, which puts the 14th and 15th fields at 11 and 12.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) {
        return -1;
    }
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 13) {
        return -1;
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    const long long used = fields[11].toLongLong() + fields[12].toLongLong();
    // With 100 ticks a second, 25 + 5 ticks give 30 * 1000 / 100 = 300 ms.
    return ticks > 0 ? used * 1000 / ticks : -1;
}

// Sends the message a window manager sends for its close button, so the program decides how to
// respond. True means only that the request went out; WaitForExit tells whether the program ended.
bool CAppSession::RequestClose() {
    if (!m_x) {
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_windowId;
    event.xclient.message_type = XInternAtom(m_x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(m_x, m_windowId, False, NoEventMask, &event) != 0;
    // Without the flush the event could stay in Xlib's output buffer while the test waits for the
    // exit.
    XFlush(m_x);
    return sent;
}

// No value stands both for a program still running at the limit and for one that crashed or was
// killed by a signal.
std::optional<int> CAppSession::WaitForExit(int timeoutMs) {
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(timeoutMs)) {
        return std::nullopt;
    }
    if (m_process.exitStatus() != QProcess::NormalExit) {
        return std::nullopt;
    }
    return m_process.exitCode();
}
