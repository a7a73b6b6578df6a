#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <optional>

class XServer;
struct _XDisplay;

// What a helper program (xdotool, xclip) did.
struct ToolResult {
    bool finished = false; // false: did not start or was killed at the timeout
    int exitCode = -1;
    QByteArray out;
};

// Runs `program` against the X server `display` and waits at most timeoutMs.
ToolResult RunTool(const QString& program, const QStringList& args, const QString& display,
                   int timeoutMs = 10000);

// The title the program shows, taken apart: "<app> (<port>)", the five indicator
// characters, then the delay label, progress and the activity character.
struct TitleParts {
    bool valid = false;
    QString port;
    QChar caseIndicator; // U with Caps Lock on, L off
    QChar terminal;      // X terminal off, R line mode, K keystroke mode
    bool echo = false;   // typed characters shown in the receive box: [..] instead of (..)
    QChar activity;      // turns through - \ | / while the port is open
};
TitleParts ParseTitle(const QString& title);

// The real program as a child process on a private X server, driven with xdotool the way
// a user would: keys to the focused widget, clicks at the controls' places. Its settings
// live in a temporary XDG_CONFIG_HOME; it sees only the virtual ports of portDir. The
// destructor kills a program still running. Test (UI) thread only.
class CAppSession {
public:
    CAppSession(const XServer& server, const QString& portDir);
    ~CAppSession();
    CAppSession(const CAppSession&) = delete;
    CAppSession& operator=(const CAppSession&) = delete;

    // Settings the program finds stored at its start, in the settings file's own format.
    void SetStoredSettings(const QByteArray& fileText) { m_storedSettings = fileText; }
    // A variable of the program's environment, over what the session sets itself.
    void SetEnvironment(const QString& name, const QString& value) {
        m_environment.insert(name, value);
    }

    // Starts the program and waits until its dialog is mapped with its own title and has
    // the keyboard focus. False with Error() set otherwise.
    bool Start();
    QString Error() const { return m_error; }
    // The program's output so far (for failure messages).
    QString Log() const;
    bool IsRunning() const { return m_process.state() != QProcess::NotRunning; }

    // xdotool key with one or more key names ("alt+c", "ctrl+a", "Caps_Lock").
    bool Key(const QStringList& keys);
    // The modifiers held while the key goes down and up, released after it in reverse order.
    // (xdotool key releases the modifiers first, which hides them from key-up handling.)
    bool Chord(const QStringList& modifiers, const QString& key);
    // xdotool type: the text as typed keys. Characters the keymap lacks get spare key codes
    // of their own first, kept for the session: xdotool's own mapping on the fly is undone
    // before a busy client has read the key, which then loses the character.
    bool Type(const QString& text);
    // Left click at a point of the control given as fractions of its width and height.
    bool Click(int controlId, double fx = 0.5, double fy = 0.5, int button = 1);

    // Right-clicks the control, waits for the context menu to appear and presses the keys
    // in it (Down steps from the first item, Return chooses).
    bool ContextMenu(int controlId, const QStringList& keys);

    QString Title();
    // The program's settings file (what it stored so far).
    QString SettingsPath() const {
        return m_home.filePath(QStringLiteral("config/nivra/settings.reg"));
    }
    // The dialog's X window.
    unsigned long WindowId() const { return m_windowId; }
    // The program's mapped windows (X window ids in decimal).
    QStringList VisibleWindows();
    // Polls the title until `accept` holds; the last title read is left in *last.
    bool WaitForTitle(const std::function<bool(const TitleParts&)>& accept, int timeoutMs,
                      QString* last = nullptr);
    // The control's rectangle in window coordinates, from the template in dialog units and
    // the dialog base units that the window's size implies.
    QRect ControlRect(int controlId) const;
    // The window's pixels inside a rectangle of window coordinates.
    QImage Grab(const QRect& rect);
    // The text of the clipboard selection (xclip), empty when none.
    QString Clipboard();
    // The text of the primary selection (xclip), empty when none.
    QString Primary();
    // Left button down at one point of the control and up at another (fractions of its width
    // and height); with `modifiers` (xdotool key names) held throughout.
    bool Drag(int controlId, QPointF from, QPointF to, const QStringList& modifiers = {});

    // Processor time the program has used so far (user and system), -1 when unknown.
    long long CpuTimeMs() const;

    // Asks the window to close as the close box of a window manager does (WM_DELETE_WINDOW).
    bool RequestClose();
    // The exit code once the program has ended by itself; nullopt on timeout or a crash.
    std::optional<int> WaitForExit(int timeoutMs);

private:
    bool FindWindow(int timeoutMs);
    bool ReadGeometry();
    bool MapCharacters(const QString& text);

    QString m_display;
    QTemporaryDir m_home;
    QString m_portDir;
    QProcess m_process;
    QString m_window; // decimal X window id
    unsigned long m_windowId = 0;
    QSize m_size;
    int m_baseX = 0;
    int m_baseY = 0;
    _XDisplay* m_x = nullptr;
    QByteArray m_storedSettings;
    QProcessEnvironment m_environment;
    QString m_error;
};
