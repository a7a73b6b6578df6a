/*
 * Builds the port list from two sources: the tty class directory in sysfs and a directory of links
 * named by an environment variable. Scan appends both to one vector, system ports first. A system
 * entry passes the filters for consoles and empty slots, then gets its description from its name
 * prefix, its USB ancestor's attributes, the udev record or a fixed text. Failed reads come back
 * as empty values, so a missing attribute leads to the next fallback instead of an error.
 */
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
constexpr qint64 kMaxUdevDataBytes = 64 * 1024;

// Names of the directory's entries, without "." and "..".
std::vector<QByteArray> ListDirectory(const QByteArray& dir) {
    std::vector<QByteArray> names;
    DIR* handle = opendir(dir.constData());
    // A missing or unreadable directory counts as an empty one, so the scan simply finds no ports
    // there.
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
    // A single read is enough for these short values; text beyond 256 bytes is cut off.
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
    // lstat does not follow links, so a link counts as present even when its target is gone.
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
        // A space instead of nothing keeps neighbouring words apart: "A", tab, "B" becomes "A B".
        // The simplified call below then collapses runs of spaces.
        clean.append(control || direction ? QChar(u' ') : c);
    }
    clean = clean.simplified();
    if (clean.size() > kMaxDescriptionLength) {
        clean.truncate(kMaxDescriptionLength);
        // The cut may fall right after a space, which would otherwise stay at the end.
        clean = clean.trimmed();
    }
    return clean;
}

QString Friendly(const QString& description, const QString& name) {
    return description + QStringLiteral(" (") + name + QLatin1Char(')');
}

bool IsDigits(const QByteArray& text, qsizetype from) {
    // No digits at all is a mismatch, so a bare "tty" does not match the prefix "tty" and callers
    // must test it by name.
    if (from >= text.size()) {
        return false;
    }
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

bool HasPrefixAndDigits(const QByteArray& name, const char* prefix) {
    return name.startsWith(prefix) && IsDigits(name, qstrlen(prefix));
}

// Consoles and pseudo-terminals: never a serial line, whatever sysfs says of them.
bool IsVirtualTerminal(const QByteArray& name) {
    if (name == "tty" || name == "console" || name == "ptmx" || HasPrefixAndDigits(name, "tty")) {
        return true;
    }
    // Legacy BSD pty pairs: ptyp0, ttyp0 ... ptyef, ttyef.
    if (name.size() == 5 && (name.startsWith("pty") || name.startsWith("tty"))) {
        const char group = name[3];
        const char index = name[4];
        const bool groupOk = (group >= 'p' && group <= 'z') || (group >= 'a' && group <= 'e');
        const bool indexOk = (index >= '0' && index <= '9') || (index >= 'a' && index <= 'f');
        // ttyS0 also has five characters, but its capital S is in neither group range, so it is
        // kept as a possible serial port.
        return groupOk && indexOk;
    }
    return false;
}

// The USB device above the tty's device: the first ancestor with an idVendor, or empty.
QByteArray UsbDeviceDir(const QByteArray& classDir) {
    char resolved[PATH_MAX];
    const QByteArray link = classDir + "/device";
    // The link is resolved to a real path first, because the loop finds parents by cutting the
    // last path component.
    if (!realpath(link.constData(), resolved)) {
        return QByteArray();
    }
    QByteArray dir(resolved);
    // For a path ending in 1-2/1-2:1.0/ttyUSB0 the third pass reaches 1-2, which holds idVendor.
    // The size test ends the walk at the root.
    for (int level = 0; level < kMaxParentLevels && dir.size() > 1; ++level) {
        if (Exists(dir + "/idVendor")) {
            return dir;
        }
        dir.truncate(dir.lastIndexOf('/'));
    }
    return QByteArray();
}

} // namespace

CPortScanner::CPortScanner(PortDescriptions descriptions, QString sysRoot, QString udevDataDir)
    : m_descriptions(std::move(descriptions)), m_sysRoot(std::move(sysRoot)),
      m_udevDataDir(std::move(udevDataDir)) {}

std::vector<PortEntry> CPortScanner::Scan() const {
    std::vector<PortEntry> ports;
    const char* system = std::getenv("NIVRA_SYSTEM_PORTS");
    // The exact value "0" turns system ports off; unset, empty or other values leave them on.
    if (!system || QByteArray(system) != "0") {
        ScanSystem(ports);
    }
    ScanVirtual(ports);
    return ports;
}

void CPortScanner::ScanSystem(std::vector<PortEntry>& out) const {
    const QByteArray classRoot = QFile::encodeName(m_sysRoot) + "/class/tty";
    for (const QByteArray& name : ListDirectory(classRoot)) {
        const QByteArray dir = classRoot + '/' + name;
        if (IsVirtualTerminal(name) || !Exists(dir + "/device")) {
            continue;
        }
        // Serial-core ports report their UART type; 0 is a slot with no UART behind it
        // (the legacy ttyS placeholders). A ttyS that cannot tell is treated the same.
        const QByteArray typeText = ReadAttribute(dir + "/type");
        bool typeOk = false;
        const int type = typeText.toInt(&typeOk);
        // A ttyUSB0 without a type attribute gives typeOk false and stays; a ttyS4 is dropped both
        // when its type is 0 and when it has none.
        if ((typeOk && type == 0) || (!typeOk && HasPrefixAndDigits(name, "ttyS"))) {
            continue;
        }
        const QString portName = QFile::decodeName(name);
        out.push_back({Friendly(Describe(name, dir), portName), portName});
    }
}

QString CPortScanner::Describe(const QByteArray& name, const QByteArray& classDir) const {
    if (name.startsWith("rfcomm")) {
        return m_descriptions.bluetooth;
    }
    // Decided before the USB lookup, so an ACM device gets the fixed text even when it reports its
    // own names.
    if (name.startsWith("ttyACM")) {
        return m_descriptions.usbAcm;
    }
    const QByteArray usb = UsbDeviceDir(classDir);
    if (!usb.isEmpty()) {
        const QString manufacturer = CleanDeviceText(ReadAttribute(usb + "/manufacturer"));
        const QString product = CleanDeviceText(ReadAttribute(usb + "/product"));
        // Trimming removes the joining space when one of the two names is missing, and leaves an
        // empty string when both are.
        QString both = (manufacturer + QLatin1Char(' ') + product).trimmed();
        if (both.isEmpty()) {
            both = UdevDescription(classDir);
        }
        return both.isEmpty() ? m_descriptions.usbSerial : both;
    }
    if (name.startsWith("ttyUSB")) {
        return m_descriptions.usbSerial;
    }
    // ttyS ports skip the udev database and go straight to the general text.
    if (!name.startsWith("ttyS")) {
        const QString named = UdevDescription(classDir);
        if (!named.isEmpty()) {
            return named;
        }
    }
    return m_descriptions.commPort;
}

QString CPortScanner::UdevDescription(const QByteArray& classDir) const {
    const QByteArray number = ReadAttribute(classDir + "/dev");
    // The value is a device number such as 188:0, giving the file name c188:0. A slash would point
    // into another directory, so it is refused.
    if (number.isEmpty() || number.contains('/')) {
        return QString();
    }
    QFile file(m_udevDataDir + QStringLiteral("/c") + QString::fromLatin1(number));
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    const QByteArray data = file.read(kMaxUdevDataBytes);
    QByteArray vendor;
    QByteArray model;
    for (const QByteArray& line : data.split('\n')) {
        if (line.startsWith("E:ID_VENDOR_FROM_DATABASE=")) {
            // 26 is the length of the prefix just matched, and 25 that of the model prefix below;
            // both must change along with the strings. If a key repeats, the last line wins.
            vendor = line.mid(26);
        } else if (line.startsWith("E:ID_MODEL_FROM_DATABASE=")) {
            model = line.mid(25);
        }
    }
    return (CleanDeviceText(vendor) + QLatin1Char(' ') + CleanDeviceText(model)).trimmed();
}

void CPortScanner::ScanVirtual(std::vector<PortEntry>& out) const {
    const char* env = std::getenv("NIVRA_PORT_DIR");
    if (!env || !*env) {
        return;
    }
    // The path is made absolute because it becomes the port's name, and CPortWatch recognises
    // virtual ports by the leading slash.
    const QString dir = QDir::cleanPath(QFileInfo(QFile::decodeName(env)).absoluteFilePath());
    const QByteArray encodedDir = QFile::encodeName(dir);
    for (const QByteArray& name : ListDirectory(encodedDir)) {
        // A cleaned path ends in a slash when it is the root, where adding another would give
        // "//name".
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
