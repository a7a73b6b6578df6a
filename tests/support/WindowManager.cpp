/*
 * Runs openbox as a child process on the X display it is given and reports whether it took the
 * screen. The constructor calls Start, which forks, execs and then watches the root window over an
 * X connection of its own until openbox announces itself, dies or 15 seconds pass. After a failed
 * Start the constructor calls Stop, so a child that runs but never announced itself is ended too.
 * m_pid is above zero just while there is a child to end, which makes a second Stop from the
 * destructor harmless.
 */
#include "support/WindowManager.h"

#include "support/ChildProcess.h"

#include "support/XServer.h"

#include <QByteArray>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The window manager has taken the screen once it names its check window on the root.
bool HasAnnounced(Display* display) {
    // True means "only if it exists": until some client has created the atom the answer is None,
    // and there is no property to ask for yet.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int rc = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                      XA_WINDOW, &type, &format, &count, &after, &data);
    // A missing property also returns Success, but with type None and count 0, so the type and
    // count decide.
    const bool found = rc == Success && type == XA_WINDOW && count == 1;
    if (data) {
        XFree(data);
    }
    return found;
}

} // namespace

WindowManager::WindowManager(const QString& display) {
    m_running = Start(display);
    if (!m_running) {
        Stop();
    }
}

WindowManager::~WindowManager() {
    Stop();
}

bool WindowManager::IsInstalled() {
    return IsOnPath("openbox");
}

bool WindowManager::Start(const QString& display) {
    if (display.isEmpty() || !m_home.isValid()) {
        m_error = QStringLiteral("no display or no temporary directory");
        return false;
    }
    // Everything the child needs is built before fork: after it only exec-safe calls.
    const std::string displayEnv = "DISPLAY=" + display.toStdString();
    const std::string homeEnv = "HOME=" + m_home.path().toStdString();
    const std::string configEnv = "XDG_CONFIG_HOME=" + m_home.path().toStdString() + "/config";
    const std::string cacheEnv = "XDG_CACHE_HOME=" + m_home.path().toStdString() + "/cache";
    const char* path = getenv("PATH");
    const std::string pathEnv = std::string("PATH=") + (path ? path : "/usr/bin:/bin");
    const char* envp[] = {displayEnv.c_str(), homeEnv.c_str(), configEnv.c_str(),
                          cacheEnv.c_str(),   pathEnv.c_str(), nullptr};
    const char* argv[] = {"openbox", "--sm-disable", nullptr};
    // Taken before fork so the child can compare: if the parent died before prctl took effect, no
    // death signal would come, and the changed parent id is the only sign of it.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(127);
        }
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execvpe("openbox", const_cast<char* const*>(argv), const_cast<char* const*>(envp));
        // Reached only when exec failed; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    if (pid < 0) {
        m_error = QStringLiteral("fork failed");
        return false;
    }
    m_pid = pid;
    Display* x = XOpenDisplay(display.toLatin1().constData());
    if (!x) {
        m_error = QStringLiteral("no connection to ") + display;
        return false;
    }
    const auto deadline = Clock::now() + 15s;
    bool announced = false;
    while (!announced && Clock::now() < deadline) {
        int status = 0;
        // This also reaps the child. Its id may then be reused by the system, so m_pid is reset to
        // keep Stop from ending a stranger.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_error = QStringLiteral("openbox ended at start (status %1)").arg(status);
            break;
        }
        announced = HasAnnounced(x);
        if (!announced) {
            std::this_thread::sleep_for(20ms);
        }
    }
    XCloseDisplay(x);
    // An early end has already set a more exact message, which must not be overwritten.
    if (!announced && m_error.isEmpty()) {
        m_error = QStringLiteral("openbox did not take the screen in time");
    }
    return announced;
}

void WindowManager::Stop() {
    m_running = false;
    if (m_pid <= 0) {
        return;
    }
    EndChild(m_pid);
    m_pid = -1;
}
