/*
 * Asks Qt for the host name and looks up the effective user id in the password database, taking
 * $USER when no named entry is found.
 */
#include "platform/sys/SystemIdentity.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

SystemIdentity SystemIdentity::Current() {
    SystemIdentity identity;
    identity.computerName = QSysInfo::machineHostName();
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) {
        identity.userName = QString::fromLocal8Bit(pw->pw_name);
    } else {
        identity.userName = qEnvironmentVariable("USER");
    }
    return identity;
}
