#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <csignal>
#include <memory>
#include <sys/types.h>

// A serial line for tests: a socat pseudo-terminal pair. The port end is linked as
// <PortDir()>/<name> (what the program opens and lists as a virtual port); the far end,
// the "device" the test plays, is linked as <PortDir()>/.far/<name>, which no port list
// shows. socat is always stopped by the destructor.
//
//   VirtualPortDir ports;              // temp NIVRA_PORT_DIR, system ports hidden
//   PtyPair pair(ports.Path());        // socat running, links present
//   port.Open(pair.PortPath(), ...);   // the port name is the link's absolute path
//   pair.WriteFar("hello");            // the device sends
//   QByteArray got = pair.ReadFar();   // what the device received, until 300 ms of quiet
class PtyPair {
public:
    // Starts socat; portDir empty means a private temporary directory. Check IsRunning().
    explicit PtyPair(const QString& portDir = QString(), const QString& name = "ttyT0");
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // socat alive and both links pointing at live ptys.
    bool IsRunning() const;
    QString PortDir() const { return m_dir; }
    QString PortPath() const; // absolute path of the port link
    QString FarPath() const;
    QString PortTarget() const; // the /dev/pts node behind the port link, empty if none
    pid_t SocatPid() const { return m_pid; }

    // The far end, opened on first use in raw non-blocking mode; -1 if it cannot be.
    int FarFd();
    // Writes all bytes to the far end within timeoutMs; false on a short write.
    bool WriteFar(const QByteArray& bytes, int timeoutMs = 5000);
    // Everything the far end receives until nothing came for idleMs (or timeoutMs in all).
    QByteArray ReadFar(int idleMs = 300, int timeoutMs = 10000);
    // Exactly count bytes, or fewer when timeoutMs passes first.
    QByteArray ReadFarCount(qsizetype count, int timeoutMs = 10000);
    // Closes the far end (the next FarFd() opens it again).
    void CloseFar();

    // Ends socat with the signal and reaps it: SIGTERM removes both links ("unplugged"),
    // SIGKILL leaves them dangling.
    void Kill(int signal = SIGTERM);
    // Starts socat again under the same names (after Kill); true once the links are live.
    bool Restart();

private:
    bool Start();

    std::unique_ptr<QTemporaryDir> m_ownDir;
    QString m_dir;
    QString m_name;
    pid_t m_pid = -1;
    int m_farFd = -1;
};

// A temporary virtual-port directory exported as NIVRA_PORT_DIR, with NIVRA_SYSTEM_PORTS=0
// so no real port is ever listed; the previous environment is restored on destruction.
class VirtualPortDir {
public:
    VirtualPortDir();
    ~VirtualPortDir();
    VirtualPortDir(const VirtualPortDir&) = delete;
    VirtualPortDir& operator=(const VirtualPortDir&) = delete;

    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPortDir;
    QByteArray m_oldSystemPorts;
    bool m_hadPortDir = false;
    bool m_hadSystemPorts = false;
};

// Open descriptors of this process (entries of /proc/self/fd).
int CountOpenDescriptors();
