#include "platform/sys/CPortScanner.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxDescriptionLength = 64;
constexpr int kMaxParentLevels = 8;

// Names of the directory's entries, without "." and "..".
std::vector<QByteArray> ListDirectory(const QByteArray& dir) {
    std::vector<QByteArray> names;
    DIR* handle = opendir(dir.constData());
    if (!handle) {
        return names;
    }
    while (dirent* entry = readdir(handle)) {
        QByteArray name(entry->d_name);
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(handle);
    return names;
}

// A small sysfs attribute, without its trailing newline; empty when unreadable.
QByteArray ReadAttribute(const QByteArray& path) {
    int fd = open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return QByteArray();
    }
    char buffer[256];
    ssize_t got = read(fd, buffer, sizeof buffer);
    close(fd);
    if (got <= 0) {
        return QByteArray();
    }
    return QByteArray(buffer, static_cast<int>(got)).trimmed();
}

bool Exists(const QByteArray& path) {
    struct stat info {};
    return lstat(path.constData(), &info) == 0;
}

// Device strings come from the device itself: no control or direction-override
// characters, bounded length.
QString CleanDeviceText(const QByteArray& raw) {
    QString text = QString::fromUtf8(raw);
    QString clean;
    clean.reserve(text.size());
    for (QChar c : text) {
        char16_t u = c.unicode();
        bool control = u < 0x20 || (u >= 0x7F && u <= 0x9F);
        bool direction = (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
        clean.append(control || direction ? QChar(u' ') : c);
    }
    clean = clean.simplified();
    if (clean.size() > kMaxDescriptionLength) {
        clean.truncate(kMaxDescriptionLength);
        clean = clean.trimmed();
    }
    return clean;
}

QString Friendly(const QString& description, const QString& name) {
    return description + QStringLiteral(" (") + name + QLatin1Char(')');
}

bool HasPrefixAndDigits(const QByteArray& name, const char* prefix) {
    QByteArray p(prefix);
    if (!name.startsWith(p) || name.size() == p.size()) {
        return false;
    }
    for (qsizetype i = p.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

CPortScanner::CPortScanner(PortDescriptions descriptions, QString sysRoot)
    : m_descriptions(std::move(descriptions)), m_sysRoot(std::move(sysRoot)) {}

std::vector<PortEntry> CPortScanner::Scan() const {
    std::vector<PortEntry> ports;
    const char* system = std::getenv("NIVRA_SYSTEM_PORTS");
    if (!system || QByteArray(system) != "0") {
        ScanSystem(ports);
    }
    ScanVirtual(ports);
    return ports;
}

void CPortScanner::ScanSystem(std::vector<PortEntry>& out) const {
    const QByteArray classDir = QFile::encodeName(m_sysRoot) + "/class/tty";
    for (const QByteArray& name : ListDirectory(classDir)) {
        const QByteArray dir = classDir + '/' + name;
        QString description;
        if (HasPrefixAndDigits(name, "ttyS")) {
            // Type 0 is an unpopulated 8250 slot.
            bool ok = false;
            int type = ReadAttribute(dir + "/type").toInt(&ok);
            if (!ok || type == 0) {
                continue;
            }
            description = m_descriptions.commPort;
        } else if (HasPrefixAndDigits(name, "ttyUSB") || HasPrefixAndDigits(name, "ttyACM") ||
                   HasPrefixAndDigits(name, "ttyAMA") || HasPrefixAndDigits(name, "rfcomm")) {
            if (!Exists(dir + "/device")) {
                continue;
            }
            if (name.startsWith("ttyUSB")) {
                description = UsbDescription(QFile::decodeName(dir));
            } else if (name.startsWith("ttyACM")) {
                description = m_descriptions.usbAcm;
            } else if (name.startsWith("rfcomm")) {
                description = m_descriptions.bluetooth;
            } else {
                description = m_descriptions.commPort;
            }
        } else {
            continue;
        }
        QString portName = QFile::decodeName(name);
        out.push_back({Friendly(description, portName), portName});
    }
}

// Manufacturer and product of the USB device above the tty, else the generic text.
QString CPortScanner::UsbDescription(const QString& ttyClassDir) const {
    char resolved[PATH_MAX];
    QByteArray link = QFile::encodeName(ttyClassDir) + "/device";
    if (realpath(link.constData(), resolved)) {
        QByteArray dir(resolved);
        for (int level = 0; level < kMaxParentLevels && dir.size() > 1; ++level) {
            if (Exists(dir + "/idVendor")) {
                QString manufacturer = CleanDeviceText(ReadAttribute(dir + "/manufacturer"));
                QString product = CleanDeviceText(ReadAttribute(dir + "/product"));
                QString both = (manufacturer + QLatin1Char(' ') + product).trimmed();
                if (!both.isEmpty()) {
                    return both;
                }
                break;
            }
            dir.truncate(dir.lastIndexOf('/'));
        }
    }
    return m_descriptions.usbSerial;
}

void CPortScanner::ScanVirtual(std::vector<PortEntry>& out) const {
    const char* env = std::getenv("NIVRA_PORT_DIR");
    if (!env || !*env) {
        return;
    }
    const QString dir = QDir::cleanPath(QFileInfo(QFile::decodeName(env)).absoluteFilePath());
    const QByteArray encodedDir = QFile::encodeName(dir);
    for (const QByteArray& name : ListDirectory(encodedDir)) {
        const QByteArray path =
            encodedDir.endsWith('/') ? encodedDir + name : encodedDir + '/' + name;
        struct stat target {};
        // stat follows the link: a dangling one (its pty gone) is not a port.
        if (stat(path.constData(), &target) != 0 || !S_ISCHR(target.st_mode)) {
            continue;
        }
        QString portName = QFile::decodeName(path);
        out.push_back({Friendly(m_descriptions.virtualPort, portName), portName});
    }
}
