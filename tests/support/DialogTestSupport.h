#pragma once

#include "app/CMainDlg.h"
#include "core/AppState.h"
#include "persist/CRegSettingsKey.h"
#include "serial/CSerialController.h"
#include "serial/CSerialPort.h"

#include <memory>

// Tests of one process share the state record and the store: each dialog test starts from
// the defaults and an empty store.
inline void ResetStateAndStore() {
    g_state.~AppState();
    new (&g_state) AppState();
    g_mainKey.DeleteKey();
}

// Stops the dialog's workers, waits for them to leave, releases the port and destroys it.
inline void CloseDialogForTest(std::unique_ptr<CMainDlg>& dlg) {
    if (!dlg) {
        return;
    }
    dlg->Serial().StopWorkers();
    dlg->WaitForWorkers(5000);
    if (g_state.PortOpen) {
        g_serialPort.Close();
        g_state.PortOpen = false;
    }
    dlg.reset();
}
