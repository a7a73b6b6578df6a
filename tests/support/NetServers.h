#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <sys/types.h>

// Servers on loopback for the network-port tests, started and stopped by the test.

// A loopback TCP port nothing listens on at the moment of the call.
std::uint16_t FreeLoopbackPort();
// True once something accepts connections on 127.0.0.1:port (within timeoutMs).
bool WaitListening(std::uint16_t port, int timeoutMs = 10000);

// A child process with its output in a log file; ended (SIGTERM, then SIGKILL) and reaped by
// the destructor.
class CChild {
public:
    CChild() = default;
    explicit CChild(const QStringList& argv, const QString& logPath = QString());
    ~CChild();
    CChild(const CChild&) = delete;
    CChild& operator=(const CChild&) = delete;
    bool Start(const QStringList& argv, const QString& logPath = QString());
    bool IsRunning() const;
    void Stop(int signal = 15);
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

// Debian's ser2net serving one device (a pty) on 127.0.0.1 with a configuration file of its
// own: a Telnet accepter with RFC 2217, or a raw TCP accepter.
class CSer2Net {
public:
    CSer2Net(const QString& device, bool rfc2217);
    // Started and listening.
    bool IsRunning() const { return m_running; }
    std::uint16_t Port() const { return m_port; }
    QString Url() const;
    void Kill();
    bool Restart();

private:
    bool Start();

    QTemporaryDir m_dir;
    QString m_device;
    bool m_rfc2217;
    std::uint16_t m_port = 0;
    bool m_running = false;
    CChild m_child;
};
