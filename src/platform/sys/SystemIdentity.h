#pragma once

#include <QString>

// Who runs the program, for the information console.
struct SystemIdentity {
    QString computerName;
    QString userName;
    // The host name and the effective user's login name (else $USER). Any thread.
    static SystemIdentity Current();
};
