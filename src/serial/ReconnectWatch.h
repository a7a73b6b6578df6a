#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Decides when a port that vanished while open is opened again ("reconnect after a replug").
// It only waits for a port that was open when it vanished; whatever the user does to the
// connection in between ends the wait. UI thread.
class CReconnectWatch {
public:
    enum class Action { None, Reopen };

    // Off ends any wait.
    void SetEnabled(bool enabled);
    bool Enabled() const { return m_enabled; }

    // The port was opened (by the user or by a reopen): nothing is awaited any more.
    void OnOpened();
    // The user closed the port or chose another one: nothing is awaited any more.
    void OnUserChange();
    // The open port vanished (a removal or a hang-up; stillListed when its node is still
    // there, as after a hang-up). Waits for it when enabled; a second report while already
    // waiting (a hang-up and then its removal, a removal seen twice) is the same event.
    void OnVanished(const QString& port, bool stillListed);
    // The ports present now. Reopen once when the awaited port is among them; the caller
    // then reports the outcome with OnOpened or OnReopenFailed.
    Action OnPortsChanged(const QStringList& present);
    // The reopen did not succeed: the wait goes on, and the next OnPortsChanged that lists the
    // port tries again (a replugged node can refuse its first open while its permissions are
    // being set).
    void OnReopenFailed();

    // The port waited for, if any.
    std::optional<QString> Awaited() const { return m_awaited; }

private:
    bool m_enabled = false;
    std::optional<QString> m_awaited;
    bool m_reopening = false;
    bool m_seenGone = false; // the awaited port was seen absent since it vanished
};
