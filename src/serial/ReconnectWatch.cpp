#include "serial/ReconnectWatch.h"

void CReconnectWatch::SetEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled) {
        OnUserChange();
    }
}

void CReconnectWatch::OnOpened() {
    m_awaited.reset();
    m_reopening = false;
    m_seenGone = false;
}

void CReconnectWatch::OnUserChange() {
    OnOpened();
}

void CReconnectWatch::OnVanished(const QString& port, bool stillListed) {
    if (!m_enabled || port.isEmpty()) {
        return;
    }
    if (m_awaited && *m_awaited == port) {
        m_seenGone = m_seenGone || !stillListed;
        return;
    }
    m_awaited = port;
    m_reopening = false;
    m_seenGone = !stillListed;
}

CReconnectWatch::Action CReconnectWatch::OnPortsChanged(const QStringList& present) {
    if (!m_enabled || !m_awaited || m_reopening) {
        return Action::None;
    }
    if (!present.contains(*m_awaited)) {
        m_seenGone = true;
        return Action::None;
    }
    // A hang-up can be reported while the node still exists; wait until it has gone and
    // come back, so the reopen meets the replugged device, not the dying one.
    if (!m_seenGone) {
        return Action::None;
    }
    m_reopening = true;
    return Action::Reopen;
}

void CReconnectWatch::OnReopenFailed() {
    m_reopening = false;
}
