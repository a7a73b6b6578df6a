#pragma once

#include <QString>
#include <vector>

// The port name a --port value stands for, given the names listed now. A listed name is taken
// as it is. A path (a device node such as /dev/ttyUSB0, or a link to one such as
// /dev/serial/by-id/usb-...) names the listed port whose device it reaches. A path not listed
// becomes its node name when it is a node directly under /dev (the name the port is listed
// under once it is plugged in); anything else is kept as given. Reads links; any thread.
QString ResolvePortArgument(const QString& argument, const std::vector<QString>& listedNames);
