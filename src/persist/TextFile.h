#pragma once

#include "platform/sys/FileReplace.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class ITextBox;
class ITextSource;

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

// The bytes of a text in a save layout, piece by piece: the same bytes as the whole-text
// encoders, wherever the pieces are cut (a CR LF or a surrogate pair across a cut included).
class CTextFileEncoder {
public:
    explicit CTextFileEncoder(TextSaveLayout layout) : m_layout(layout) {}
    // What comes before the text (FF FE for the Unicode layout).
    void Begin(QByteArray& out);
    void Encode(QStringView piece, QByteArray& out);
    // What comes after the text (the NUL unit for the Unicode layout).
    void End(QByteArray& out);

private:
    TextSaveLayout m_layout;
    bool m_afterCr = false;
    char16_t m_high = 0; // a high surrogate at the end of the last piece
};

// Writes the source in the layout as it reads it, through a temporary file renamed over the
// path: a source that fails to read, or cancel set, is WriteFailed (the previous file is
// intact). Any thread.
ReplaceResult SaveTextSource(const QString& path, ITextSource& source,
                             TextSaveLayout layout = TextSaveLayout::Unicode,
                             const std::atomic<bool>* cancel = nullptr);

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

// The text "保存文本..." saves from a box, as a source to read piece by piece: its selection,
// or the whole text when nothing is selected (the selection is then left empty with the
// caret at the end); 64-bit positions, so a box of any size is saved whole. Empty without a
// box.
std::unique_ptr<ITextSource> TextToSaveFromBox(ITextBox* box);

// Takes a save to run beside the event loop: true when it took it.
using SaveLaterFn = std::function<bool(const QString& path, std::unique_ptr<ITextSource>& source,
                                       TextSaveLayout layout)>;

// "保存文本...": unless a text command runs (running guards save and load together), asks
// for the path (nothing on cancel), then saves the box's text as TextToSaveFromBox takes it.
// The caller shows "写入出错" for WriteFailed and nothing otherwise. With saveLater, the save
// is offered to it first: when it takes it, running stays set for the caller to clear when
// that save has ended, and the result is nothing.
std::optional<ReplaceResult> SaveBoxToTextFile(
    bool& running, ITextBox* box, const std::function<std::optional<QString>()>& choosePath,
    TextSaveLayout layout = TextSaveLayout::Unicode, const SaveLaterFn& saveLater = {});

// "载入文本...": unless a text command runs, asks for the path (nothing on cancel), loads the
// file and appends its text to the box (none: the text goes nowhere). The caller shows
// "打开出错" for OpenFailed. A regular file over kBackgroundLoadFrom bytes is offered to
// loadLater first: when it takes the file (true), running stays set for the caller to clear
// when that load has ended, and the result is nothing.
std::optional<TextLoadStatus>
LoadTextFileIntoBox(bool& running, ITextBox* box,
                    const std::function<std::optional<QString>()>& choosePath,
                    const std::function<bool(const QString&)>& loadLater = {});
