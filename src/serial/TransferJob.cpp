/*
 * Runs one file transfer on a detached worker thread and reports it in the receive box and the
 * title. StartTransferJob claims the two state flags and starts the thread; RunJob then prints the
 * opening line, blocks in RunTransfer, prints the outcome and hands the unread bytes to onEnded.
 * TransferBusy doubles as the flag that keeps the relay running, while TransferReady decides
 * whether a new transfer may start. Host, port and state are held by reference and must outlive
 * the worker.
 */
#include "serial/TransferJob.h"

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "display/AppendToBox.h"
#include "res/Texts.h"
#include "serial/CSerialPort.h"
#include "utils/VisibleControls.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <map>
#include <system_error>
#include <thread>
#include <utility>

namespace {

QString Text(const char16_t* text) {
    return QString::fromUtf16(text);
}

// The regular files of a folder with their size and change time.
using FolderState = std::map<QString, std::pair<qint64, qint64>>;

FolderState ReadFolder(const QString& folder) {
    FolderState files;
    // An empty path would make QDir list the working directory, so it yields no files instead.
    if (folder.isEmpty()) {
        return files;
    }
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& info : entries) {
        files[info.fileName()] = {info.size(), info.lastModified().toMSecsSinceEpoch()};
    }
    return files;
}

void Line(IDialogHost& host, const QString& text) {
    AppendFormatToBox(host.Box(ids::IDC_RECV), text);
}

void RunJob(IDialogHost& host, CSerialPort& port, AppState& state, const TransferRequest& request,
            const std::function<void(QByteArray)>& onEnded) {
    const QString protocol = ProtocolName(request.protocol);
    const bool sending = request.direction == TransferDirection::Send;
    const bool xmodemReceive = !sending && request.protocol == TransferProtocol::Xmodem;
    host.RefreshDialog();
    Line(host, Text(sending ? texts::kTransferSending : texts::kTransferReceiving)
                   .arg(protocol,
                        ShowControls(sending || xmodemReceive ? request.file : request.folder)));
    // Taken before the program starts, as the baseline for finding what a YMODEM or ZMODEM receive
    // wrote. An XMODEM receive has one known target and needs none.
    const FolderState before =
        sending || xmodemReceive ? FolderState() : ReadFolder(request.folder);

    const TransferResult result =
        RunTransfer(port, request, state.TransferBusy, [&](const TransferProgressInfo& info) {
            state.SendProgressText.Set(
                TransferProgressText(request.protocol, request.direction, info.done, info.total));
            host.UpdateTitle();
        });

    switch (result.outcome) {
    case TransferOutcome::NotInstalled:
        Line(host, Text(texts::kTransferNotInstalled).arg(result.program));
        break;
    case TransferOutcome::Done:
        if (xmodemReceive) {
            Line(host, Text(texts::kTransferGotFile)
                           .arg(ShowControls(request.file))
                           .arg(QFileInfo(request.file).size()));
        } else if (!sending) {
            for (const auto& [name, stamp] : ReadFolder(request.folder)) {
                const auto old = before.find(name);
                // A file counts as received when its name is new or its size or time differs:
                // {100, t1} before and {100, t2} after is listed, an unchanged pair is not.
                if (old == before.end() || old->second != stamp) {
                    Line(host, Text(texts::kTransferGotFile)
                                   .arg(ShowControls(QDir(request.folder).filePath(name)))
                                   .arg(stamp.first));
                }
            }
        }
        Line(host, Text(texts::kTransferDone).arg(protocol));
        break;
    case TransferOutcome::Cancelled:
        Line(host, Text(texts::kTransferCancelled).arg(protocol));
        break;
    case TransferOutcome::NoAnswer:
        // Whole seconds, rounded down: 60000 gives 60.
        Line(host, Text(texts::kTransferNoAnswer).arg(protocol).arg(request.idleDeadlineMs / 1000));
        break;
    case TransferOutcome::Failed:
        Line(host, Text(texts::kTransferFailed)
                       .arg(protocol, result.message.isEmpty()
                                          ? QString()
                                          : QStringLiteral(": ") + ShowControls(result.message)));
        break;
    }
    // Cleared before the refresh below, so the dialog is redrawn with the transfer already over.
    state.TransferBusy = false;
    // The refresh waits for the UI thread, so it comes before the resume is queued: the UI
    // thread holds the resume until TransferReady and serves no call meanwhile.
    host.RefreshDialog();
    // Calling an empty std::function would throw, and in this noexcept thread that ends the
    // program.
    if (onEnded) {
        onEnded(result.unread);
    }
    state.TransferReady = true;
}

} // namespace

bool StartTransferJob(IDialogHost& host, CSerialPort& port, AppState& state,
                      const TransferRequest& request,
                      std::function<void(QByteArray unread)> onEnded) {
    // The test and the store below are two steps, not one atomic exchange, so calls must come from
    // a single thread.
    if (!state.TransferReady.load()) {
        return false;
    }
    state.TransferReady = false;
    // Set before the thread exists: RunTransfer takes a clear flag as a cancel and would stop at
    // once.
    state.TransferBusy = true;
    // std::thread reports a failed creation only by throwing; it is the one exception caught
    // here, so the flags can be put back.
    try {
        // The request is copied because the caller's may be gone before the worker reads it.
        std::thread([&host, &port, &state, request, onEnded = std::move(onEnded)]() noexcept {
            RunJob(host, port, state, request, onEnded);
        }).detach();
    } catch (const std::system_error&) {
        state.TransferBusy = false;
        state.TransferReady = true;
        // onEnded is not run on this path, so what it would have done is left to the caller.
        return false;
    }
    return true;
}
