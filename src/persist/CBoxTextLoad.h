#pragma once

#include "persist/CTextLoader.h"

#include <QTimer>
#include <functional>

class IDialogHost;
struct AppState;

// A text load into a box that runs beside the event loop: the loader reads and decodes the
// file on its own thread, the UI thread appends the pieces a short slice per event-loop turn.
// The loaded text stays in one piece in the box: while it loads into the receive box, the
// receive thread keeps what arrives and shows it after the loaded text. UI thread.
class CBoxTextLoad {
public:
    // The load ended by itself (not stopped) with this outcome.
    using EndedFn = std::function<void(TextLoadStatus)>;

    CBoxTextLoad(IDialogHost& host, AppState& state);
    ~CBoxTextLoad() { Stop(); }
    CBoxTextLoad(const CBoxTextLoad&) = delete;
    CBoxTextLoad& operator=(const CBoxTextLoad&) = delete;

    // Time the pieces of one event-loop turn may take, and the pause while none is ready.
    static constexpr int kSliceMs = 10;
    static constexpr int kWaitMs = 5;

    // Loads the file into the box controlId (0: the text goes nowhere); false when no load
    // could be started (ended is not called then).
    bool Start(const QString& path, int controlId, EndedFn ended);
    bool IsRunning() const { return m_running; }
    int Target() const { return m_controlId; }
    // Ends a running load at once: text not yet in the box is dropped, ended is not called.
    void Stop();

private:
    void Turn();
    void Release();

    IDialogHost& m_host;
    AppState& m_state;
    CTextLoader m_loader;
    QTimer m_timer;
    EndedFn m_ended;
    int m_controlId = 0;
    bool m_running = false;
    bool m_holding = false;
    bool m_settled = false; // every later write of the receive thread sees the hold
    std::uint64_t m_seqAtHold = 0;
};
