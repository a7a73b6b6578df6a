// Display-line queries and links.
#include "platform/ui/CTextBox.h"

#include <QRegularExpression>

namespace {

constexpr qsizetype kLinkTail = 4096; // how far around a place an address is looked for

const QRegularExpression& LinkPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![\w.])(?:https?://|www\.)[^\s<>"'`\x{0}-\x{1f}\x{7f}]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

qsizetype TrimLinkEnd(QStringView text, qsizetype start, qsizetype end) {
    static const QString trailing = QStringLiteral(".,;:!?)]}");
    while (end > start && trailing.contains(text[end - 1])) {
        --end;
    }
    return end;
}

} // namespace

void CTextBox::FinishLines() {
    // Line queries answer for the current width, never for a mix of old and new.
    if (m_doc.ReflowPending()) {
        m_doc.FinishReflow();
        m_reflowTimer.stop();
        SyncScrollBar(!ViewHeld());
        viewport()->update();
    }
}

int CTextBox::GetLineCount() {
    return OnUi([&] {
        FinishLines();
        return Saturated(m_doc.LineCount());
    });
}

int CTextBox::LineIndex(int line) {
    return OnUi([&] {
        FinishLines();
        const qsizetype l = line == -1 ? m_doc.LineOf(m_caret) : line;
        if (l < 0 || l >= m_doc.LineCount()) {
            return -1;
        }
        return Saturated(m_doc.LineStart(l));
    });
}

int CTextBox::LineLength(int charIndex) {
    return OnUi([&] {
        FinishLines();
        const qsizetype pos =
            charIndex < 0 ? m_caret : std::min<qsizetype>(charIndex, m_doc.Length());
        const qsizetype line = m_doc.LineOf(pos);
        return Saturated(m_doc.LineEnd(line) - m_doc.LineStart(line));
    });
}

QString CTextBox::GetLine(int line) {
    return OnUi([&] {
        FinishLines();
        const qsizetype l = line == -1 ? m_doc.LineOf(m_caret) : line;
        if (l < 0 || l >= m_doc.LineCount()) {
            return QString();
        }
        return m_doc.Text(m_doc.LineStart(l), m_doc.LineEnd(l));
    });
}

int CTextBox::LineFromChar(int charIndex) {
    return OnUi([&] {
        FinishLines();
        const qsizetype pos =
            charIndex < 0 ? SelStart() : std::min<qsizetype>(charIndex, m_doc.Length());
        return Saturated(m_doc.LineOf(pos));
    });
}

// ---- links ----

std::vector<DocRange> CTextBox::LinksIn(qsizetype from, qsizetype to) const {
    // Widened to the blanks around it (within a bound), so an address that reaches into the
    // range from outside is found whole.
    const qsizetype length = m_doc.Length();
    const qsizetype before = std::max<qsizetype>(0, from - kLinkTail);
    const QString head = m_doc.Text(before, from);
    qsizetype start = head.size();
    while (start > 0 && !head[start - 1].isSpace()) {
        --start;
    }
    const qsizetype after = std::min(length, to + kLinkTail);
    const QString tail = m_doc.Text(to, after);
    qsizetype stop = 0;
    while (stop < tail.size() && !tail[stop].isSpace()) {
        ++stop;
    }
    const qsizetype windowFrom = before + start;
    const QString text = head.mid(start) + m_doc.Text(from, to) + tail.left(stop);
    std::vector<DocRange> links;
    auto it = LinkPattern().globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        const qsizetype a = match.capturedStart();
        const qsizetype b = TrimLinkEnd(text, a, match.capturedEnd());
        if (b <= a || windowFrom + b <= from || windowFrom + a >= std::max(to, from + 1)) {
            continue;
        }
        links.push_back(DocRange{windowFrom + a, windowFrom + b});
    }
    return links;
}

std::optional<DocRange> CTextBox::LinkAt(qsizetype pos) const {
    if (pos < 0 || pos >= m_doc.Length()) {
        return std::nullopt;
    }
    for (const DocRange& link : LinksIn(pos, pos + 1)) {
        if (link.start <= pos && pos < link.end) {
            return link;
        }
    }
    return std::nullopt;
}
