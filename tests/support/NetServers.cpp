/*
 * Runs child processes and a ser2net instance that puts a device on loopback TCP. CSer2Net picks a
 * port, writes a configuration into its temporary folder, spawns the server through CChild and
 * polls with WaitListening until a connection succeeds. Port and folder outlive Kill, so Restart
 * serves the same Url.
 */
#include "support/NetServers.h"

#include "support/ChildProcess.h"

#include <QByteArray>
#include <QFile>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

// Binding to port 0 lets the kernel pick a free port, which getsockname reads back. The socket is
// closed again, so nothing reserves the number for the caller. Returns 0 on failure.
std::uint16_t FreeLoopbackPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(s);
    return port;
}

// Each attempt uses a new socket, since one whose connect failed cannot be portably reused. The
// successful probe is a real connection, which the server sees open and close at once.
bool WaitListening(std::uint16_t port, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = Loopback(port);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(s);
        if (ok) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

CChild::CChild(const QStringList& argv, const QString& logPath) {
    Start(argv, logPath);
}

CChild::~CChild() {
    Stop();
}

bool CChild::Start(const QStringList& argv, const QString& logPath) {
    Stop();
    std::vector<QByteArray> args;
    for (const QString& arg : argv) {
        args.push_back(arg.toLocal8Bit());
    }
    // These pointers refer to the buffers in args, which must stay alive and unchanged until
    // posix_spawnp returns.
    std::vector<char*> raw;
    for (QByteArray& arg : args) {
        raw.push_back(arg.data());
    }
    raw.push_back(nullptr);
    const QByteArray log = logPath.isEmpty() ? QByteArray("/dev/null") : logPath.toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.constData(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    // Must come after the open of descriptor 1: the actions run in order, and stderr copies
    // whatever 1 is by then.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int rc = posix_spawnp(&m_pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // A failed spawn leaves the pid unspecified, so it is reset before anything can signal it.
        m_pid = -1;
    }
    return m_pid > 0;
}

bool CChild::IsRunning() const {
    return m_pid > 0 && ::kill(m_pid, 0) == 0;
}

void CChild::Stop(int signal) {
    EndChild(m_pid, signal);
    m_pid = -1;
}

CSer2Net::CSer2Net(const QString& device, bool rfc2217) : m_device(device), m_rfc2217(rfc2217) {
    m_running = Start();
}

QString CSer2Net::Url() const {
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_rfc2217 ? QStringLiteral("rfc2217") : QStringLiteral("tcp"))
        .arg(m_port);
}

bool CSer2Net::Start() {
    if (!m_dir.isValid() || m_device.isEmpty()) {
        return false;
    }
    // A port once chosen is kept, so clients can reconnect to the same address after a restart.
    if (m_port == 0) {
        m_port = FreeLoopbackPort();
    }
    const QString config = m_dir.filePath(QStringLiteral("ser2net.yaml"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const QString accepter = m_rfc2217 ? QStringLiteral("telnet(rfc2217),tcp,127.0.0.1,%1")
                                       : QStringLiteral("tcp,127.0.0.1,%1");
    file.write(QStringLiteral("connection: &board\n"
                              "  accepter: %1\n"
                              "  connector: serialdev,%2,115200n81,local\n")
                   .arg(accepter.arg(m_port), m_device)
                   .toUtf8());
    // Closing flushes the buffered text, so ser2net finds the whole configuration when it starts.
    file.close();
    const QString pidFile = m_dir.filePath(QStringLiteral("ser2net.pid"));
    // With -n ser2net stays in the foreground, so the pid m_child holds is the server's own.
    if (!m_child.Start({QStringLiteral("ser2net"), QStringLiteral("-n"), QStringLiteral("-c"),
                        config, QStringLiteral("-P"), pidFile},
                       m_dir.filePath(QStringLiteral("ser2net.log")))) {
        return false;
    }
    return WaitListening(m_port);
}

void CSer2Net::Kill() {
    m_child.Stop(SIGTERM);
    m_running = false;
}

bool CSer2Net::Restart() {
    m_running = Start();
    return m_running;
}
