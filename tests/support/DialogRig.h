#pragma once

// The real main dialog (offscreen widgets) on a socat pty pair, and a far end the test
// plays from threads of its own, for fault tests that need the whole program.
#include "app/CMainDlg.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "persist/CRegSettingsKey.h"
#include "serial/CSerialController.h"
#include "serial/CSerialPort.h"
#include "serial/StatusLine.h"
#include "support/FarEnd.h"
#include "support/ProcessProbe.h"
#include "support/PtyPair.h"
#include "support/ScriptedPrompts.h"
#include "support/WaitUntil.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

// Tests of one process share the state record and the store: each dialog test starts from
// the defaults (and, where it says so, an empty store).
inline void ResetState() {
    g_state.~AppState();
    new (&g_state) AppState();
}
inline void ResetStateAndStore() {
    ResetState();
    g_mainKey.DeleteKey();
}

// Stops the dialog's workers, waits for them to leave, releases the port and destroys it.
inline void CloseDialogForTest(std::unique_ptr<CMainDlg>& dlg) {
    if (!dlg) {
        return;
    }
    dlg->Serial().StopWorkers();
    dlg->WaitForWorkers(probe::Scaled(10000));
    if (g_state.PortOpen) {
        g_serialPort.Close();
        g_state.PortOpen = false;
    }
    dlg.reset();
}

namespace rig {

// A new dialog on the store as it is, as a start of the program finds it: the state record
// from its defaults, the dialog created (not shown, the ports as last listed). Null when it
// could not be created.
inline std::unique_ptr<CMainDlg> NewDialog(IPrompts& prompts) {
    ResetState();
    auto dlg = std::make_unique<CMainDlg>(prompts);
    return dlg->Create() ? std::move(dlg) : nullptr;
}

// The dialog fixture: every test starts from the default state record and a fresh
// dialog; workers are stopped and the port closed at the end.
class CDialogRig {
public:
    explicit CDialogRig(const QString& portName = QStringLiteral("board"))
        : pair(ports.Path(), portName) {}
    ~CDialogRig() { Shut(); }
    CDialogRig(const CDialogRig&) = delete;
    CDialogRig& operator=(const CDialogRig&) = delete;

    // A fresh dialog on the store as it is (a start of the program): the state record from
    // its defaults, the ports listed, the dialog created and shown. False when socat or the
    // dialog did not come up.
    bool Start() {
        ResetState();
        if (!pair.IsRunning()) {
            return false;
        }
        g_serialPort.Enumerate();
        dlg = NewDialog(prompts);
        if (!dlg) {
            return false;
        }
        dlg->show();
        return true;
    }
    void Shut() { CloseDialogForTest(dlg); }
    // Selects the pair's port (it must be listed) and opens it by the button.
    bool SelectAndOpen() {
        const int index = g_serialPort.FindPort(pair.PortPath());
        if (index < 0) {
            return false;
        }
        dlg->Serial().OnSelectPort(ids::kPortSelectBase + index);
        Press(ids::IDC_OPEN);
        return g_state.PortOpen.load();
    }
    void Press(int id) {
        if (auto* button = qobject_cast<QAbstractButton*>(dlg->Item(id))) {
            button->click();
        }
    }
    QString Recv() { return dlg->Box(ids::IDC_RECV).GetText(); }
    QString GoneLine() const {
        return PortRemovedLine(pair.PortPath()).chopped(1); // without its line break
    }
    QString BackLine() const { return PortArrivedLine(pair.PortPath()).chopped(1); }
    // The received part of the box: everything before the first removal line.
    QString ReceivedPart() {
        const QString text = Recv();
        const qsizetype at = text.indexOf(GoneLine());
        return at < 0 ? text : text.left(at);
    }

    VirtualPortDir ports;
    PtyPair pair;
    ScriptedPrompts prompts;
    std::unique_ptr<CMainDlg> dlg;
};

} // namespace rig
