#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

// Notices serial ports that appear or vanish: inotify on /dev, /dev/pts (the ptys behind
// virtual ports) and the directory named by NIVRA_PORT_DIR, then a debounced re-scan whose
// differences become signals. Port names are as the port list gives them ("ttyUSB0", or
// the absolute path of a virtual port). Lives on the UI thread; needs its event loop.
class CPortWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 300;

    explicit CPortWatch(QObject* parent = nullptr);
    ~CPortWatch() override;

    // False when inotify is unavailable (no notices will come).
    bool IsWatching() const { return m_inotifyFd >= 0; }
    // Re-scans now and reports the differences (also picks up a changed NIVRA_PORT_DIR).
    void Rescan();

Q_SIGNALS:
    // One re-scan's differences come as one batch: BatchBegins, every removal, every
    // arrival, BatchEnds (nothing at all when nothing changed).
    void BatchBegins();
    void PortArrived(QString portName);
    void PortRemoved(QString portName);
    void BatchEnds();

private:
    void OnReadable();
    void UpdateDirectoryWatch();
    // What a port's node is: a node replaced under the same name (a quick replug, a reused
    // pty behind a virtual port) is a removal and an arrival.
    struct NodeIdentity {
        unsigned long long Device = 0;
        unsigned long long Inode = 0;
        long long ChangeSeconds = 0;
        long ChangeNanoseconds = 0;
        bool operator==(const NodeIdentity&) const = default;
    };
    static QHash<QString, NodeIdentity> CurrentPorts();

    int m_inotifyFd = -1;
    int m_dirWatch = -1;
    QString m_watchedDir;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_debounce;
    QHash<QString, NodeIdentity> m_known;
};
