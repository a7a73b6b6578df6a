#pragma once

#include "platform/sys/FileReplace.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class ITextBox;

// The largest file "载入文本..." takes into a box.
inline constexpr std::uint64_t kTextLoadLimit = 64ull * 1024 * 1024;
// A file larger than this loads beside the event loop (when the caller offers a way to).
inline constexpr std::uint64_t kBackgroundLoadFrom = 64 * 1024;

// The saved layout: FF FE, the text as UTF-16LE with every CR written as CR LF, then one NUL
// unit. An empty text gives FF FE 00 00.
QByteArray EncodeUnicodeTextFile(const QString& text);

// The layout "保存为UTF-8" writes instead: UTF-8 without a mark, every break (CR, CR LF) as
// LF, nothing after the text.
QByteArray EncodeUtf8TextFile(const QString& text);

// A file's text: after FF FE (in a file longer than two bytes) the UTF-16LE text up to the
// first NUL unit; after EF BB BF the UTF-8 text up to the first zero byte; otherwise the bytes
// up to the first zero byte, as UTF-8 when they are valid UTF-8 with a non-ASCII byte, else in
// the ANSI code page (GBK).
QString DecodeTextFileBytes(QByteArrayView bytes);

enum class TextSaveLayout { Unicode, Utf8Lf };

// Writes the text in the layout through a temporary file renamed over the path.
// CannotCreate: show nothing; WriteFailed: show "写入出错" (the previous file is intact).
ReplaceResult SaveTextFile(const QString& path, const QString& text,
                           TextSaveLayout layout = TextSaveLayout::Unicode);

enum class TextLoadStatus {
    Loaded,
    NotOpened,  // missing or unreadable: show nothing
    OpenFailed, // empty, a read error, larger than the limit or not a regular file:
                // show "打开出错"
};

struct TextLoadResult {
    TextLoadStatus status = TextLoadStatus::NotOpened;
    QString text;
};

// Reads a whole regular file of at most kTextLoadLimit bytes and decodes it.
TextLoadResult LoadTextFile(const QString& path);

// The text "保存文本..." saves from a box: its selection, or the whole text when nothing is
// selected (the selection is then left empty with the caret at the end). Empty without a box.
QString TextToSaveFromBox(ITextBox* box);

// "保存文本...": unless a text command runs (running guards save and load together), asks
// for the path (nothing on cancel), then saves the box's text as TextToSaveFromBox takes it.
// The caller shows "写入出错" for WriteFailed and nothing otherwise.
std::optional<ReplaceResult>
SaveBoxToTextFile(bool& running, ITextBox* box,
                  const std::function<std::optional<QString>()>& choosePath,
                  TextSaveLayout layout = TextSaveLayout::Unicode);

// "载入文本...": unless a text command runs, asks for the path (nothing on cancel), loads the
// file and appends its text to the box (none: the text goes nowhere). The caller shows
// "打开出错" for OpenFailed. A regular file over kBackgroundLoadFrom bytes is offered to
// loadLater first: when it takes the file (true), running stays set for the caller to clear
// when that load has ended, and the result is nothing.
std::optional<TextLoadStatus>
LoadTextFileIntoBox(bool& running, ITextBox* box,
                    const std::function<std::optional<QString>()>& choosePath,
                    const std::function<bool(const QString&)>& loadLater = {});
