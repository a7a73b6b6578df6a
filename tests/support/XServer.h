#pragma once

#include <QString>
#include <sys/types.h>

// A private X server for tests that drive real windows: Xvfb on a display number it picks
// itself (-displayfd, so parallel tests never collide), started by the constructor and
// accepting connections once IsRunning() is true; the destructor ends it. Xvfb also dies
// with the process that started it, so a crashed test leaves no server behind.
//
//   XServer x;                       // Xvfb :N, 1024x768x24
//   if (!x.IsRunning()) FAIL() << x.Error();
//   env.insert("DISPLAY", x.DisplayName());
class XServer {
public:
    XServer(int width = 1024, int height = 768);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Whether an Xvfb program is on PATH.
    static bool IsInstalled();

    // Started and a client connection succeeded.
    bool IsRunning() const { return m_running; }
    // ":N"; empty when not running.
    QString DisplayName() const { return m_running ? m_display : QString(); }
    pid_t Pid() const { return m_pid; }
    // Why the server is not running (empty when it is).
    QString Error() const { return m_error; }

private:
    bool Start(int width, int height);
    void Stop();

    pid_t m_pid = -1;
    bool m_running = false;
    QString m_display;
    QString m_error;
};

// Whether `program` is an executable file somewhere on PATH.
bool IsOnPath(const char* program);
