#pragma once

#include "serial/TransferSession.h"

#include <QByteArray>
#include <functional>

class CSerialPort;
class IDialogHost;
struct AppState;

// A file transfer as the dialog runs it: a line in the receive box when it starts, its
// progress in the title, the files a receive wrote, and a line for how it ended ("not
// installed" when lrzsz is missing). Marks TransferBusy and TransferReady as the sends mark
// theirs; clearing TransferBusy cancels it. onEnded gets what the program left unread (for
// the receive thread to show) and runs before TransferReady is set, which is the worker's
// very last store.
//
// Starts the worker on a detached thread; false, and nothing started, while a transfer is
// still there (TransferReady clear) or no thread can be made. The caller has paused the
// receive thread. UI thread.
bool StartTransferJob(IDialogHost& host, CSerialPort& port, AppState& state,
                      const TransferRequest& request,
                      std::function<void(QByteArray unread)> onEnded);
