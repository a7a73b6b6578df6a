/*
 * Maps a port argument to a port name by trying, in order, an exact listed name, the device a path
 * leads to, and the bare node name under /dev.
 */
#include "serial/PortArgument.h"

#include "serial/CSerialPort.h"

#include <QFileInfo>

QString ResolvePortArgument(const QString& argument, const std::vector<QString>& listedNames) {
    for (const QString& name : listedNames) {
        if (name == argument) {
            return name;
        }
    }
    if (!argument.contains(QLatin1Char('/'))) {
        return argument;
    }
    const QString device = QFileInfo(argument).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist. Without this check, a missing
    // argument would match a listed port whose node is missing too.
    if (!device.isEmpty()) {
        for (const QString& name : listedNames) {
            if (QFileInfo(CSerialPort::DevicePath(name)).canonicalFilePath() == device) {
                return name;
            }
        }
    }
    const QLatin1String dev("/dev/");
    const QString node = argument.mid(dev.size());
    if (argument.startsWith(dev) && !node.isEmpty() && !node.contains(QLatin1Char('/'))) {
        return node;
    }
    return argument;
}
