#pragma once

#include "platform/model/ITextBox.h"
#include "platform/sys/CManualResetEvent.h"

#include <QString>
#include <cstdint>

// What the workers and the core handlers need of the main dialog. Every operation may be
// called from any thread; a call from a worker is carried out on the UI thread and the
// worker waits for it.
class IDialogHost {
public:
    virtual ~IDialogHost() = default;
    virtual ITextBox& Box(int controlId) = 0;
    virtual void RefreshDialog() = 0;
    virtual void UpdateTitle() = 0;
    virtual void OnOpenClose() = 0;
    virtual CManualResetEvent& CancelSendEvent() = 0;
    // The receive thread found the open port hung up (device gone) and has left its loop.
    // Unlike the calls above it does not wait: the handler is queued to the UI thread, which
    // closes the port and treats it as removed (the handler itself waits for RecvEnded).
    virtual void OnPortHangUp() {}
    // A command is about to empty the box or replace all of it (UI thread): a text load into
    // it ends here, as if the load had been done before the command.
    virtual void OnBoxEmptying(int controlId) { (void)controlId; }
    // The user cleared the receive box (the button, F5): a port served over the network
    // discards what its server still holds (UI thread, never waits).
    virtual void OnReceiveCleared() {}
    // The receive thread's text of one pass while the plot is on, at steady milliseconds. Like
    // OnPortHangUp it does not wait: the text is queued to the UI thread's plot.
    virtual void OnPlotText(const QString& text, std::int64_t steadyMs) {
        (void)text;
        (void)steadyMs;
    }
    // The interface language changed (UI thread): show every caption, menu and title in it.
    virtual void OnLanguageChanged() {}
};
