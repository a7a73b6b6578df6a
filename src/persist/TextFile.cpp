#include "persist/TextFile.h"

#include "persist/CRunningMark.h"
#include "persist/TextFileDecoder.h"
#include "platform/model/ITextBox.h"
#include "platform/model/ITextSource.h"
#include "platform/sys/CCodePage.h"
#include "platform/sys/CReadOnlyFile.h"
#include "platform/sys/CUtf8Codec.h"

#include <algorithm>

namespace {

void AppendUnit(QByteArray& out, char16_t unit) {
    out.append(static_cast<char>(unit & 0xFF));
    out.append(static_cast<char>(unit >> 8));
}

} // namespace

QByteArray EncodeUnicodeTextFile(const QString& text) {
    QByteArray out;
    // Two bytes each for the mark, the closing NUL and every unit, plus two for the LF added after
    // each CR: "A\r" takes 4 + 4 + 2 = 10 bytes.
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
    // CR LF has to go first: replacing single CRs first would turn one CR LF into two LFs.
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lf.replace(QChar(u'\r'), QChar(u'\n'));
    return CUtf8Decoder::FromUnicode(lf);
}

void CTextFileEncoder::Begin(QByteArray& out) {
    if (m_layout == TextSaveLayout::Unicode) {
        AppendUnit(out, 0xFEFF);
    }
}

void CTextFileEncoder::Encode(QStringView piece, QByteArray& out) {
    if (m_layout == TextSaveLayout::Unicode) {
        const qsizetype at = out.size();
        out.resize(at + piece.size() * 4);
        char* o = out.data() + at;
        for (QChar c : piece) {
            const char16_t u = c.unicode();
            *o++ = static_cast<char>(u & 0xFF);
            *o++ = static_cast<char>(u >> 8);
            if (u == u'\r') {
                *o++ = '\n';
                *o++ = 0;
            }
        }
        out.truncate(o - out.constData());
        return;
    }
    // UTF-8 with LF breaks: CR LF and a lone CR each become one LF.
    QString lf;
    lf.reserve(piece.size() + 1);
    if (m_high != 0) {
        lf += QChar(m_high);
        m_high = 0;
    }
    for (QChar c : piece) {
        if (c == u'\n' && m_afterCr) {
            m_afterCr = false;
            continue;
        }
        m_afterCr = c == u'\r';
        lf += m_afterCr ? QChar(u'\n') : c;
    }
    if (!lf.isEmpty() && lf.back().isHighSurrogate()) {
        m_high = lf.back().unicode(); // its low half comes with the next piece
        lf.chop(1);
    }
    const bool ascii =
        std::all_of(lf.cbegin(), lf.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        const qsizetype at = out.size();
        out.resize(at + lf.size());
        std::transform(lf.cbegin(), lf.cend(), out.data() + at,
                       [](QChar c) { return static_cast<char>(c.unicode()); });
    } else {
        out += CUtf8Decoder::FromUnicode(lf);
    }
}

void CTextFileEncoder::End(QByteArray& out) {
    if (m_layout == TextSaveLayout::Unicode) {
        AppendUnit(out, 0);
    } else if (m_high != 0) {
        out += CUtf8Decoder::FromUnicode(QString(QChar(m_high)));
        m_high = 0;
    }
}

ReplaceResult SaveTextSource(const QString& path, ITextSource& source, TextSaveLayout layout,
                             const std::atomic<bool>* cancel) {
    constexpr qsizetype kWriteFrom = 1 << 20; // bytes gathered before each write
    return ReplaceFileContents(path, [&](const ReplaceWriter& write) {
        CTextFileEncoder encoder(layout);
        QByteArray out;
        out.reserve(kWriteFrom * 2);
        encoder.Begin(out);
        for (QStringView piece = source.Next(); !piece.isEmpty(); piece = source.Next()) {
            encoder.Encode(piece, out);
            if (out.size() >= kWriteFrom) {
                if ((cancel != nullptr && cancel->load()) ||
                    !write(out.constData(), static_cast<std::size_t>(out.size()))) {
                    return false;
                }
                out.resize(0);
            }
        }
        encoder.End(out);
        return !source.Failed() && (cancel == nullptr || !cancel->load()) &&
               write(out.constData(), static_cast<std::size_t>(out.size()));
    });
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
    // Drops the uninitialised tail after a short read: when 60 of 100 bytes arrive, only those 60
    // are decoded.
    bytes.truncate(static_cast<qsizetype>(n));
    return {TextLoadStatus::Loaded, DecodeTextFileBytes(bytes)};
}

std::unique_ptr<ITextSource> TextToSaveFromBox(ITextBox* box) {
    if (box == nullptr) {
        return std::make_unique<CStringTextSource>(QString());
    }
    const TextRange64 sel = box->GetSel64();
    if (sel.start != sel.end) {
        return box->ReadText(sel.start, sel.end);
    }
    std::unique_ptr<ITextSource> all = box->ReadText(0, box->GetTextLength64());
    box->SetSel(-1, -1);
    return all;
}

std::optional<ReplaceResult>
SaveBoxToTextFile(bool& running, ITextBox* box,
                  const std::function<std::optional<QString>()>& choosePath, TextSaveLayout layout,
                  const SaveLaterFn& saveLater) {
    if (running) {
        return std::nullopt;
    }
    CRunningMark mark(running);
    const std::optional<QString> path = choosePath();
    if (!path || path->isEmpty()) {
        return std::nullopt;
    }
    std::unique_ptr<ITextSource> source = TextToSaveFromBox(box);
    if (saveLater && saveLater(*path, source, layout)) {
        mark.Keep();
        return std::nullopt;
    }
    return SaveTextSource(*path, *source, layout);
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
