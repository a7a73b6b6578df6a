// Every g_ object, defined here in the order they must be built: the settings keys, the
// serial port (which lists the ports), the state record. The port-setting tables are
// constant data and need no construction.
#include "core/AppState.h"
#include "persist/CRegSettingsKey.h"
#include "serial/CSerialPort.h"

// ---- settings keys ----
CRegSettingsKey g_mainKey{kSettingsKeyPath};
CRegSettingsKey g_archiveKey{kSettingsKeyPath};
CRegSettingsKey g_colorKey{kColourKeyPath};
// ---- end settings keys ----

// ---- serial port ----
CSerialPort g_serialPort;
// ---- end serial port ----

AppState g_state;
