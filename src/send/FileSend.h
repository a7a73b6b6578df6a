#pragma once

#include "persist/DroppedFile.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

struct AppState;
class CReadOnlyFile;
class CSerialPort;
class IDialogHost;
class ITextBox;

// The longest title the loaded-file title buffer holds (612 units with the terminator).
inline constexpr qsizetype kLoadedTitleMax = 611;
// The file send reads this much at a time.
inline constexpr std::size_t kFileSendChunk = 65536;

// The file chosen or dropped for sending, owned by the main dialog. A worker gets a copy
// when it starts (dropping is refused while it runs, so the two never differ).
struct LoadedFile {
    QString path;
    QString title;
    bool loaded = false;
};

// The byte-order mark a file starts with; NotOpened for a file that cannot be opened.
enum class FileEncoding { Ansi, UnicodeLe, UnicodeBe, Utf8, NotOpened };

// A path whose part from its last "." on is ".txt" in any case.
bool IsTextFilePath(const QString& path);
// Reads up to three bytes from the start of an open file (missing bytes count as zero).
FileEncoding DetectFileEncoding(CReadOnlyFile& file);
// "ANSI\t", "Unicode_LE\t", "Unicode_BE\t", "UTF_8\t"; empty for NotOpened.
QString EncodingName(FileEncoding encoding);

// The loaded-file report appended to the receive box: "\n已加载:<path>\n", then for a .txt
// path "编码:<name>", then when the file opened "拢共:<size>\n". Nothing when no file is
// loaded. Any thread (the box carries the appends out on the UI thread).
void ShowLoadedFileInfo(ITextBox& recvBox, const LoadedFile& file);

// "%04I64d/%I64dB": the bytes sent so far (at least four digits) and the file size.
QString FileProgressText(std::uint64_t done, std::uint64_t size);

// Makes a choice the loaded file and reports it; the caller then stores LoadedFileFullName
// and LoadedFileTitleName. Longer texts are cut to the buffers.
void ApplyLoadedFile(LoadedFile& file, const LoadedFileChoice& choice, ITextBox& recvBox);

// The loaded file at start-up from the stored values: loaded only when the path names a
// regular file (a path that no longer does stays, so the file dialog starts on it).
LoadedFile RestoreLoadedFile(const std::optional<QString>& storedPath,
                             const std::optional<QString>& storedTitle);

// "载入文件": the dialog (given the current path, returning the chosen one or nothing on
// cancel) runs unless one is open already (dialogOpen guards it). The choice's title is its
// file name. Nothing on cancel, while a dialog is open, for a path over kLoadedPathMax, or
// for a path naming a FIFO, device, socket or directory.
std::optional<LoadedFileChoice>
ChooseFileToLoad(bool& dialogOpen, const QString& currentPath,
                 const std::function<std::optional<QString>(const QString&)>& chooseFile);

enum class SendFileAction { Nothing, PortNotOpened, Started, Cancelled };

// "发送文件": with a file loaded, opens the port for the send when it is closed, then
// starts the worker when the file send is idle or cancels it when it runs (clearing
// FileSendBusy only, without setting CancelSendEvent); in the finishing state nothing. UI
// thread. The host, port and state must outlive the worker.
SendFileAction StartOrCancelFileSend(IDialogHost& host, CSerialPort& port, AppState& state,
                                     const LoadedFile& file);

// The file-send worker: sends the file's bytes one per write, in passes as the delay mode
// says, with the progress in the title and a start and an end line in the receive box (a
// failure line when the file cannot be opened). Never throws; ends by itself once
// FileSendBusy is cleared; setting FileSendReady is its very last act.
void FileSendThreadProc(IDialogHost& host, CSerialPort& port, AppState& state,
                        LoadedFile file) noexcept;
