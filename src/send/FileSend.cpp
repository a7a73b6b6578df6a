#include "send/FileSend.h"

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "display/AppendToBox.h"
#include "platform/sys/CReadOnlyFile.h"
#include "res/Texts.h"
#include "send/DelayModes.h"
#include "serial/CSerialPort.h"
#include "utils/FormatByteSize.h"

#include <QFileInfo>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

QString Text(const char16_t* text) {
    return QString::fromUtf16(text);
}

void Append(ITextBox& box, const QString& text) {
    AppendToBox(box, text, boxflags::kAppend);
}

void RunFileSend(IDialogHost& host, CSerialPort& port, AppState& state, const LoadedFile& file);

} // namespace

bool IsTextFilePath(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot >= 0 && path.mid(dot).toLower() == u".txt";
}

FileEncoding DetectFileEncoding(CReadOnlyFile& file) {
    if (!file.IsOpen() || !file.Seek(0)) {
        return FileEncoding::NotOpened;
    }
    unsigned char head[3] = {0, 0, 0};
    file.Read(reinterpret_cast<char*>(head), 3);
    if (head[0] == 0xFF && head[1] == 0xFE) {
        return FileEncoding::UnicodeLe;
    }
    if (head[0] == 0xFE && head[1] == 0xFF) {
        return FileEncoding::UnicodeBe;
    }
    if (head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) {
        return FileEncoding::Utf8;
    }
    return FileEncoding::Ansi;
}

QString EncodingName(FileEncoding encoding) {
    switch (encoding) {
    case FileEncoding::Ansi:
        return QStringLiteral("ANSI\t");
    case FileEncoding::UnicodeLe:
        return QStringLiteral("Unicode_LE\t");
    case FileEncoding::UnicodeBe:
        return QStringLiteral("Unicode_BE\t");
    case FileEncoding::Utf8:
        return QStringLiteral("UTF_8\t");
    case FileEncoding::NotOpened:
        break;
    }
    return {};
}

void ShowLoadedFileInfo(ITextBox& recvBox, const LoadedFile& file) {
    if (!file.loaded) {
        return;
    }
    Append(recvBox, u'\n' + Text(texts::kFileLoadedPrefix) + file.path + u'\n');
    CReadOnlyFile handle;
    handle.Open(file.path);
    if (IsTextFilePath(file.path)) {
        Append(recvBox,
               Text(texts::kFileEncodingPrefix) + EncodingName(DetectFileEncoding(handle)));
    }
    if (handle.IsOpen()) {
        const auto size = handle.Size();
        handle.Close();
        if (size) {
            Append(recvBox, Text(texts::kFileSizePrefix) + FormatByteSize(*size) + u'\n');
        }
    }
}

QString FileProgressText(std::uint64_t done, std::uint64_t size) {
    return QString::asprintf("%04llu/%lluB", static_cast<unsigned long long>(done),
                             static_cast<unsigned long long>(size));
}

void ApplyLoadedFile(LoadedFile& file, const LoadedFileChoice& choice, ITextBox& recvBox) {
    file.path = choice.path.left(kLoadedPathMax);
    file.title = choice.title.left(kLoadedTitleMax);
    file.loaded = true;
    ShowLoadedFileInfo(recvBox, file);
}

LoadedFile RestoreLoadedFile(const std::optional<QString>& storedPath,
                             const std::optional<QString>& storedTitle) {
    LoadedFile file;
    file.path = storedPath.value_or(QString()).left(kLoadedPathMax);
    file.title = storedTitle.value_or(QString()).left(kLoadedTitleMax);
    const QFileInfo info(file.path);
    file.loaded = !file.path.isEmpty() && info.exists() && info.isFile();
    return file;
}

std::optional<LoadedFileChoice>
ChooseFileToLoad(bool& dialogOpen, const QString& currentPath,
                 const std::function<std::optional<QString>(const QString&)>& chooseFile) {
    if (dialogOpen) {
        return std::nullopt;
    }
    dialogOpen = true;
    const std::optional<QString> chosen = chooseFile(currentPath);
    dialogOpen = false;
    // A path the loaded-file buffer cannot hold is refused whole (a cut path names another
    // file), as the system dialog refuses a name longer than its buffer.
    if (!chosen || chosen->isEmpty() || chosen->size() > kLoadedPathMax) {
        return std::nullopt;
    }
    // A FIFO, device or directory has no bytes to send as a file (a device never ends), so
    // it is refused as a dropped one is.
    CReadOnlyFile probe;
    if (probe.Open(*chosen) == FileOpenResult::NotRegular) {
        return std::nullopt;
    }
    return LoadedFileChoice{*chosen, QFileInfo(*chosen).fileName()};
}

SendFileAction StartOrCancelFileSend(IDialogHost& host, CSerialPort& port, AppState& state,
                                     const LoadedFile& file) {
    if (!file.loaded) {
        return SendFileAction::Nothing;
    }
    if (!state.PortOpen) {
        host.OnOpenClose();
        state.PortOpenedForSend = true;
        if (!state.PortOpen) {
            state.PortOpenedForSend = false;
            return SendFileAction::PortNotOpened;
        }
    }
    const bool busy = state.FileSendBusy;
    const bool ready = state.FileSendReady;
    if (ready && !busy) {
        // Marked running before the thread exists, so a second press at once cancels it
        // rather than starting a second worker.
        state.FileSendBusy = true;
        state.FileSendReady = false;
        std::thread([&host, &port, &state, file]() noexcept {
            RunFileSend(host, port, state, file);
        }).detach();
        return SendFileAction::Started;
    }
    if (busy && !ready) {
        state.FileSendBusy = false;
        // Ends a line or pass wait at once, as the text and hex cancels do: otherwise a long
        // delay keeps every send and the port locked until it runs out.
        host.CancelSendEvent().Set();
        port.WakeWrites(); // a write stalled on the line ends too
        return SendFileAction::Cancelled;
    }
    return SendFileAction::Nothing;
}

void FileSendThreadProc(IDialogHost& host, CSerialPort& port, AppState& state,
                        LoadedFile file) noexcept {
    if (!file.loaded) {
        return;
    }
    state.FileSendBusy = true;
    state.FileSendReady = false;
    RunFileSend(host, port, state, file);
}

namespace {

// The worker after its flags are set: a cancel that came before it got here is kept.
void RunFileSend(IDialogHost& host, CSerialPort& port, AppState& state, const LoadedFile& file) {
    state.FileSendCancelled = false;
    host.RefreshDialog();
    host.CancelSendEvent().Reset();

    ITextBox& recv = host.Box(ids::IDC_RECV);
    CReadOnlyFile handle;
    handle.Open(file.path);
    Append(recv, u'\n' + Text(texts::kFileSendingPrefix) + file.path + u'\n');

    const auto size = handle.IsOpen() ? handle.Size() : std::nullopt;
    if (size) {
        std::vector<char> buffer(kFileSendChunk);
        bool again = true;
        while (again) {
            std::uint64_t sent = 0;
            bool wrote = false;
            bool passOver = !handle.Seek(0);
            while (!passOver && sent < *size) {
                const std::size_t want =
                    static_cast<std::size_t>(std::min<std::uint64_t>(kFileSendChunk, *size - sent));
                const std::int64_t got = handle.Read(buffer.data(), want);
                if (got <= 0) {
                    break; // the file shrank or failed: this pass is over
                }
                for (std::int64_t i = 0; i < got; ++i) {
                    if (!state.FileSendBusy) {
                        state.FileSendCancelled = true;
                        passOver = true;
                        break;
                    }
                    if (port.Write(&buffer[static_cast<std::size_t>(i)], 1, &state.FileSendBusy) ==
                            0 &&
                        !state.FileSendBusy) {
                        // Cut short by the cancel: that byte never went out, so it is not
                        // counted.
                        state.FileSendCancelled = true;
                        passOver = true;
                        break;
                    }
                    wrote = true;
                    state.SendProgressText.Set(
                        FileProgressText(sent + static_cast<std::uint64_t>(i) + 1, *size));
                    host.UpdateTitle();
                    WaitAfterChar(host, state);
                    if (buffer[static_cast<std::size_t>(i)] == '\n') {
                        WaitAfterLine(host, state);
                    }
                }
                sent += static_cast<std::uint64_t>(got);
            }
            WaitAfterPass(host, state);
            again = state.FileSendBusy && RepeatPass(state);
            if (again && !wrote) {
                // An empty (or emptied) file: no byte paces the loop.
                host.CancelSendEvent().Wait(kIdlePassPause);
                again = state.FileSendBusy;
            }
        }
        handle.Close();
    }

    // A file that could not be opened sent nothing: that is no completed send.
    const char16_t* end = !size                     ? texts::kFileSendFailedPrefix
                          : state.FileSendCancelled ? texts::kFileSendCancelledPrefix
                                                    : texts::kFileSendDonePrefix;
    Append(recv, u'\n' + Text(end) + file.title + u'\n');

    // The port is closed before the kind turns ready, and ready is the very last store: a
    // send started once it is ready must not lose its port, and once every sender is ready
    // the dialog may be destroyed.
    state.FileSendBusy = false;
    if (state.PortOpenedForSend.exchange(false) && state.PortOpen) {
        host.OnOpenClose();
    }
    host.RefreshDialog();
    state.FileSendReady = true;
}

} // namespace
