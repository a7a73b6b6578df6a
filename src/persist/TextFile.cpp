#include "persist/TextFile.h"

#include "persist/CRunningMark.h"
#include "persist/TextFileDecoder.h"
#include "platform/model/ITextBox.h"
#include "platform/sys/CCodePage.h"
#include "platform/sys/CReadOnlyFile.h"
#include "platform/sys/CUtf8Codec.h"

namespace {

void AppendUnit(QByteArray& out, char16_t unit) {
    out.append(static_cast<char>(unit & 0xFF));
    out.append(static_cast<char>(unit >> 8));
}

} // namespace

QByteArray EncodeUnicodeTextFile(const QString& text) {
    QByteArray out;
    out.reserve(4 + text.size() * 2 + text.count(u'\r') * 2);
    AppendUnit(out, 0xFEFF);
    for (QChar c : text) {
        AppendUnit(out, c.unicode());
        if (c == u'\r') {
            AppendUnit(out, u'\n');
        }
    }
    AppendUnit(out, 0);
    return out;
}

QString DecodeTextFileBytes(QByteArrayView bytes) {
    CTextFileDecoder decoder(bytes);
    QString text;
    while (!decoder.AtEnd()) {
        text += decoder.Next(bytes.size());
    }
    return text;
}

QByteArray EncodeUtf8TextFile(const QString& text) {
    QString lf = text;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lf.replace(QChar(u'\r'), QChar(u'\n'));
    return CUtf8Decoder::FromUnicode(lf);
}

ReplaceResult SaveTextFile(const QString& path, const QString& text, TextSaveLayout layout) {
    return ReplaceFileContents(path, layout == TextSaveLayout::Utf8Lf
                                         ? EncodeUtf8TextFile(text)
                                         : EncodeUnicodeTextFile(text));
}

TextLoadResult LoadTextFile(const QString& path) {
    CReadOnlyFile file;
    switch (file.Open(path)) {
    case FileOpenResult::Opened:
        break;
    case FileOpenResult::Failed:
        return {TextLoadStatus::NotOpened, {}};
    case FileOpenResult::NotRegular:
        return {TextLoadStatus::OpenFailed, {}};
    }
    const auto size = file.Size();
    if (!size || *size == 0 || *size > kTextLoadLimit || !file.Seek(0)) {
        return {TextLoadStatus::OpenFailed, {}};
    }
    QByteArray bytes(static_cast<qsizetype>(*size), Qt::Uninitialized);
    const std::int64_t n = file.Read(bytes.data(), static_cast<std::size_t>(*size));
    // A file that shrank since its size was taken reads as far as it goes; an error or an
    // empty read is a failed load.
    if (n <= 0) {
        return {TextLoadStatus::OpenFailed, {}};
    }
    bytes.truncate(static_cast<qsizetype>(n));
    return {TextLoadStatus::Loaded, DecodeTextFileBytes(bytes)};
}

QString TextToSaveFromBox(ITextBox* box) {
    if (box == nullptr) {
        return {};
    }
    const TextRange sel = box->GetSel();
    if (sel.start != sel.end) {
        return box->GetTextRange(sel.start, sel.end);
    }
    box->SetSel(0, -1);
    const TextRange all = box->GetSel();
    const QString text = box->GetTextRange(all.start, all.end);
    box->SetSel(-1, -1);
    return text;
}

std::optional<ReplaceResult>
SaveBoxToTextFile(bool& running, ITextBox* box,
                  const std::function<std::optional<QString>()>& choosePath,
                  TextSaveLayout layout) {
    if (running) {
        return std::nullopt;
    }
    CRunningMark mark(running);
    const std::optional<QString> path = choosePath();
    if (!path || path->isEmpty()) {
        return std::nullopt;
    }
    return SaveTextFile(*path, TextToSaveFromBox(box), layout);
}

std::optional<TextLoadStatus>
LoadTextFileIntoBox(bool& running, ITextBox* box,
                    const std::function<std::optional<QString>()>& choosePath,
                    const std::function<bool(const QString&)>& loadLater) {
    if (running) {
        return std::nullopt;
    }
    CRunningMark mark(running);
    const std::optional<QString> path = choosePath();
    if (!path || path->isEmpty()) {
        return std::nullopt;
    }
    if (loadLater) {
        CReadOnlyFile probe;
        const bool large = probe.Open(*path) == FileOpenResult::Opened &&
                           probe.Size().value_or(0) > kBackgroundLoadFrom;
        probe.Close();
        if (large && loadLater(*path)) {
            mark.Keep();
            return std::nullopt;
        }
    }
    const TextLoadResult result = LoadTextFile(*path);
    if (result.status == TextLoadStatus::Loaded && box != nullptr) {
        box->AppendText(result.text, true);
    }
    return result.status;
}
