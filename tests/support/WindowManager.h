#pragma once

#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

// A window manager (Openbox) on a test X server, so stacking, transient ownership and focus
// behave as on a desktop. Started by the constructor, running once IsRunning() is true (it
// has announced itself on the root window); the destructor ends it. It dies with the process
// that started it.
//
//   XServer x;
//   WindowManager wm(x.DisplayName());
//   if (!wm.IsRunning()) FAIL() << wm.Error();
class WindowManager {
public:
    explicit WindowManager(const QString& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Whether openbox is on PATH.
    static bool IsInstalled();

    bool IsRunning() const { return m_running; }
    QString Error() const { return m_error; }

private:
    bool Start(const QString& display);
    void Stop();

    QTemporaryDir m_home; // its own configuration and cache, not the user's
    pid_t m_pid = -1;
    bool m_running = false;
    QString m_error;
};
