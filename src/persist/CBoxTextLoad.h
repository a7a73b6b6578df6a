#pragma once

#include "persist/CTextLoader.h"

#include <QTimer>
#include <functional>

class IDialogHost;
struct AppState;

// A text load into a box that runs beside the event loop: the loader reads and decodes the
// file on its own thread, the UI thread appends the pieces a short slice per event-loop turn.
// While it runs:
// - the loaded text stays in one piece: loading into the receive box, the receive thread
//   keeps what arrives (it never waits) and shows it right after the loaded text; only a
//   receive thread that ends during the load, or more than a few million characters kept,
//   put received text in where the load has come to;
// - other writes to the box (typing, a paste, a line of the program's own) go in where the
//   load has come to, between two pieces;
// - a command that empties the box ends the load (the owner calls Stop): the box ends up
//   empty, as if the load had been done before the command;
// - the owner keeps its running mark, so a second load or a save does nothing;
// - the window going stops the load first: the thread is joined, and it never touches a box.
// UI thread.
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
