// Reads of the box's text that stream: 64-bit lengths and selections, sources read piece by
// piece on any thread, and the clipboard copy built from one.
#include "platform/ui/CTextBox.h"

#include "platform/ui/CClipboard.h"

namespace {

// The store's pieces as UTF-16: Latin-1 ones are widened a window at a time.
class CStoreTextSource : public ITextSource {
public:
    explicit CStoreTextSource(CTextReader reader) : m_reader(std::move(reader)) {}

    std::int64_t Length() const override { return m_reader.Length(); }
    bool Failed() const override { return m_reader.Failed(); }
    std::unique_ptr<ITextSource> Copy() const override {
        if (m_reader.Done() > 0 || !m_narrow.isEmpty()) {
            return nullptr;
        }
        return std::make_unique<CStoreTextSource>(m_reader.Again());
    }

    QStringView Next() override {
        if (m_narrowAt >= m_narrow.size()) {
            const std::optional<TextPiece> piece = m_reader.Next();
            if (!piece) {
                return {};
            }
            if (!piece->IsNarrow()) {
                return piece->wide;
            }
            m_narrow = piece->narrow;
            m_narrowAt = 0;
        }
        const qsizetype n = std::min(m_narrow.size() - m_narrowAt, CTextReader::kWindowChars);
        m_wide.resize(n);
        const char* from = m_narrow.data() + m_narrowAt;
        char16_t* to = reinterpret_cast<char16_t*>(m_wide.data());
        for (qsizetype i = 0; i < n; ++i) {
            to[i] = static_cast<unsigned char>(from[i]);
        }
        m_narrowAt += n;
        return m_wide;
    }

private:
    CTextReader m_reader;
    QLatin1StringView m_narrow;
    qsizetype m_narrowAt = 0;
    QString m_wide;
};

} // namespace

std::int64_t CTextBox::GetTextLength64() {
    return OnUi([&] { return std::int64_t{m_doc.Length()}; });
}

TextRange64 CTextBox::GetSel64() {
    return OnUi([&] { return TextRange64{SelStart(), SelEnd()}; });
}

std::unique_ptr<ITextSource> CTextBox::ReadText(std::int64_t from, std::int64_t to) {
    return OnUi([&]() -> std::unique_ptr<ITextSource> {
        return std::make_unique<CStoreTextSource>(m_doc.Read(from, to));
    });
}

TextRange64 CTextBox::SelParagraph64() {
    // From the paragraph index: no spilled text is read back.
    return OnUi([&] {
        const qsizetype at = SelStart();
        return TextRange64{m_doc.ParagraphStart(m_doc.ParagraphOf(at)), m_doc.ParagraphEnd(at)};
    });
}

bool CTextBox::copy() {
    if (!HasSelection()) {
        return true;
    }
    if (SelEnd() - SelStart() > kClipboardCopyLimit) {
        Q_EMIT CopyRefused(SelEnd() - SelStart());
        return false;
    }
    // The text is made when a program pastes it, from the selection as it is now.
    PutTextSourceOnClipboard(std::make_unique<CStoreTextSource>(m_doc.Read(SelStart(), SelEnd())));
    return true;
}
