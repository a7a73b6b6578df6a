/*
 * Feeds a file's decoded text into a box from a single-shot timer. Start arms it, and each Turn
 * appends pieces until the loader has none ready, the time slice is used up or the load ends; the
 * first two re-arm it. For the receive box, Start also raises RecvHoldForLoad, and Turn waits out
 * a write already under way before the first piece. Stop and the normal end both lower the hold
 * through Release.
 */
#include "persist/CBoxTextLoad.h"

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"

#include <QElapsedTimer>

CBoxTextLoad::CBoxTextLoad(IDialogHost& host, AppState& state) : m_host(host), m_state(state) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Turn(); });
}

bool CBoxTextLoad::Start(const QString& path, int controlId, EndedFn ended) {
    Stop();
    if (!m_loader.Start(path)) {
        return false;
    }
    m_controlId = controlId;
    m_ended = std::move(ended);
    m_running = true;
    m_holding = controlId == ids::IDC_RECV;
    m_settled = !m_holding;
    if (m_holding) {
        // The hold goes up before the number is read; the other way round, a write could begin
        // between the two steps and slip past the check in Turn.
        m_state.RecvHoldForLoad = true;
        m_seqAtHold = m_state.RecvShowSeq.load();
    }
    m_timer.start(0);
    return true;
}

void CBoxTextLoad::Stop() {
    m_timer.stop();
    m_loader.Stop();
    Release();
}

void CBoxTextLoad::Release() {
    if (m_holding) {
        m_state.RecvHoldForLoad = false;
        m_holding = false;
    }
    m_running = false;
}

void CBoxTextLoad::Turn() {
    if (!m_running) {
        return;
    }
    if (!m_settled) {
        // A write the receive thread began before the hold goes in before the loaded text;
        // once it has left, every later one sees the hold.
        if (m_seqAtHold % 2 != 0 && m_state.RecvShowSeq.load() == m_seqAtHold) {
            m_timer.start(1);
            return;
        }
        m_settled = true;
    }
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QString piece;
        switch (m_loader.Take(piece)) {
        case CTextLoader::Poll::Piece:
            if (m_controlId != 0) {
                m_host.Box(m_controlId).AppendText(piece, true);
            }
            if (clock.elapsed() >= kSliceMs) {
                m_timer.start(0);
                return;
            }
            continue;
        case CTextLoader::Poll::Later:
            m_timer.start(kWaitMs);
            return;
        case CTextLoader::Poll::Ended: {
            const TextLoadStatus status = m_loader.Status();
            m_loader.Stop();
            Release();
            // The handler may start the next load: take it out first.
            const EndedFn ended = std::move(m_ended);
            m_ended = nullptr;
            if (ended) {
                ended(status);
            }
            return;
        }
        }
    }
}
