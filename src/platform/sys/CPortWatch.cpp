#include "platform/sys/CPortWatch.h"

#include "platform/sys/CPortScanner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB;

QString PortDirectory() {
    const char* env = std::getenv("NIVRA_PORT_DIR");
    if (!env || !*env) {
        return QString();
    }
    return QDir::cleanPath(QFileInfo(QFile::decodeName(env)).absoluteFilePath());
}

} // namespace

CPortWatch::CPortWatch(QObject* parent) : QObject(parent) {
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &CPortWatch::Rescan);

    m_inotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotifyFd >= 0) {
        inotify_add_watch(m_inotifyFd, "/dev", kEntryEvents);
        inotify_add_watch(m_inotifyFd, "/dev/pts", IN_CREATE | IN_DELETE);
        m_notifier = new QSocketNotifier(m_inotifyFd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &CPortWatch::OnReadable);
    }
    UpdateDirectoryWatch();
    m_known = CurrentPorts();
}

CPortWatch::~CPortWatch() {
    if (m_notifier) {
        m_notifier->setEnabled(false);
    }
    if (m_inotifyFd >= 0) {
        ::close(m_inotifyFd);
    }
}

QHash<QString, CPortWatch::NodeIdentity> CPortWatch::CurrentPorts() {
    QHash<QString, NodeIdentity> ports;
    for (const PortEntry& entry : CPortScanner().Scan()) {
        const bool isVirtual = entry.Name.startsWith(QLatin1Char('/'));
        const QString path = isVirtual ? entry.Name : QStringLiteral("/dev/") + entry.Name;
        struct stat info {};
        NodeIdentity identity;
        if (stat(QFile::encodeName(path).constData(), &info) == 0) {
            identity.Device = info.st_rdev;
            identity.Inode = info.st_ino;
            // A pty number is reused at once with the same inode; only its creation time
            // tells the new one apart. /dev nodes get a new inode, and their change time
            // moves when their mode is set after creation, so it is not used there.
            if (isVirtual) {
                identity.ChangeSeconds = info.st_ctim.tv_sec;
                identity.ChangeNanoseconds = info.st_ctim.tv_nsec;
            }
        }
        ports.insert(entry.Name, identity);
    }
    return ports;
}

void CPortWatch::UpdateDirectoryWatch() {
    if (m_inotifyFd < 0) {
        return;
    }
    QString dir = PortDirectory();
    if (dir == m_watchedDir && (m_dirWatch >= 0 || dir.isEmpty())) {
        return;
    }
    if (m_dirWatch >= 0) {
        inotify_rm_watch(m_inotifyFd, m_dirWatch);
        m_dirWatch = -1;
    }
    m_watchedDir = dir;
    if (!dir.isEmpty()) {
        m_dirWatch = inotify_add_watch(m_inotifyFd, QFile::encodeName(dir).constData(),
                                       kEntryEvents | IN_DELETE_SELF | IN_MOVE_SELF);
    }
}

void CPortWatch::OnReadable() {
    alignas(inotify_event) char buffer[4096];
    bool relevant = false;
    for (;;) {
        ssize_t got = ::read(m_inotifyFd, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        for (ssize_t offset = 0; offset < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            if (event->wd == m_dirWatch && (event->mask & (IN_IGNORED | IN_DELETE_SELF))) {
                m_dirWatch = -1; // the directory went; watched again once it is back
            }
            relevant = true;
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    // A burst of node changes ends in one scan. The timer is not restarted by later events:
    // a steady stream of changes elsewhere (ptys come and go all the time) must not keep
    // postponing the scan forever.
    if (relevant && !m_debounce.isActive()) {
        m_debounce.start();
    }
}

void CPortWatch::Rescan() {
    m_debounce.stop();
    UpdateDirectoryWatch();
    QHash<QString, NodeIdentity> now = CurrentPorts();
    QStringList gone;
    QStringList arrived;
    for (auto it = m_known.cbegin(); it != m_known.cend(); ++it) {
        auto found = now.constFind(it.key());
        if (found == now.cend() || !(found.value() == it.value())) {
            gone.append(it.key());
        }
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        auto found = m_known.constFind(it.key());
        if (found == m_known.cend() || !(found.value() == it.value())) {
            arrived.append(it.key());
        }
    }
    m_known = now;
    std::sort(gone.begin(), gone.end());
    std::sort(arrived.begin(), arrived.end());
    if (gone.isEmpty() && arrived.isEmpty()) {
        return;
    }
    Q_EMIT BatchBegins();
    for (const QString& name : gone) {
        Q_EMIT PortRemoved(name);
    }
    for (const QString& name : arrived) {
        Q_EMIT PortArrived(name);
    }
    Q_EMIT BatchEnds();
}
