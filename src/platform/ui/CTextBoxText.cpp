#include "platform/ui/CTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <climits>

namespace {

constexpr int kLinkTail = 4096; // how far back an address split between inserts is looked for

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

class CCountedLines final : public QTextBlockUserData {
public:
    explicit CCountedLines(int epoch) : m_epoch(epoch) {}
    int Epoch() const { return m_epoch; }

private:
    int m_epoch;
};

} // namespace

void CTextBox::MarkCounted(QTextBlock block) {
    if (block.isValid()) {
        block.setUserData(new CCountedLines(m_layoutEpoch));
    }
}

bool CTextBox::IsCounted(const QTextBlock& block) const {
    const auto* data = dynamic_cast<const CCountedLines*>(block.userData());
    return data && data->Epoch() == m_layoutEpoch;
}

void CTextBox::ForgetCounts(int docFrom, int docTo) {
    QTextBlock b = document()->findBlock(std::max(docFrom, 0));
    for (; b.isValid() && b.position() <= docTo; b = b.next()) {
        if (b.userData()) {
            b.setUserData(nullptr);
        }
    }
}

int CTextBox::DocLength() const {
    return document()->characterCount() - 1;
}

QString CTextBox::DocText(int from, int to, QChar hardBreak) const {
    QString out;
    if (to <= from) {
        return out;
    }
    out.reserve(to - from);
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() < to;
         b = b.next()) {
        const int start = b.position();
        const QString text = b.text();
        const int a = std::max(from, start) - start;
        const int e = std::min<int>(to, start + text.size()) - start;
        if (e > a) {
            out += QStringView(text).mid(a, e - a);
        }
        const int separator = start + static_cast<int>(text.size());
        if (separator >= from && separator < to && b.next().isValid() && !IsSoft(b.next())) {
            out += hardBreak;
        }
    }
    return out;
}

void CTextBox::ForceLayout(const QTextBlock& block) const {
    // A block the view has not laid out yet has no lines; this lays it out.
    if (block.isValid() && block.layout()->lineCount() == 0) {
        document()->documentLayout()->blockBoundingRect(block);
    }
}

void CTextBox::LayOutAppended(int docFrom) {
    // The batched change left the new blocks unlaid-out with placeholder line counts; the
    // heads of split paragraphs already carry exact ones.
    for (QTextBlock b = document()->findBlock(docFrom); b.isValid(); b = b.next()) {
        if (!IsSoft(b.next())) {
            ForceLayout(b);
        }
    }
}

qreal CTextBox::LayoutWidth() const {
    // The view hands the layout its width only once it is shown; until then lines are
    // unbounded and no break can be aligned.
    const QTextBlock block = document()->lastBlock();
    ForceLayout(block);
    if (!block.isValid() || block.layout()->lineCount() == 0) {
        return 0;
    }
    const qreal width = block.layout()->lineAt(0).width();
    return width > 0 && width < 1e6 ? width : 0;
}

void CTextBox::EnsureLayout() {
    CheckWidth();
    if (m_layoutDirtyFrom == INT_MAX) {
        return;
    }
    QTextBlock b = document()->findBlock(std::min(m_layoutDirtyFrom, DocLength()));
    for (; b.isValid(); b = b.next()) {
        if (!IsCounted(b)) {
            ForceLayout(b);
        }
    }
    m_layoutDirtyFrom = INT_MAX;
}

int CTextBox::LineOfDocPos(int docPos) {
    EnsureLayout();
    QTextBlock b = document()->findBlock(std::clamp(docPos, 0, DocLength()));
    if (!b.isValid()) {
        b = document()->lastBlock();
    }
    ForceLayout(b);
    const QTextLine line = b.layout()->lineForTextPosition(docPos - b.position());
    return b.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0);
}

bool CTextBox::LineBounds(int line, int& docStart, int& length) {
    EnsureLayout();
    if (line < 0) {
        return false;
    }
    const QTextBlock b = document()->findBlockByLineNumber(line);
    if (!b.isValid()) {
        return false;
    }
    ForceLayout(b);
    const int k = line - b.firstLineNumber();
    if (k < 0 || k >= b.layout()->lineCount()) {
        return false;
    }
    const QTextLine l = b.layout()->lineAt(k);
    docStart = b.position() + l.textStart();
    length = l.textLength();
    return true;
}

QTextCursor CTextBox::CursorForLogical(int start, int end) const {
    QTextCursor c(document());
    if (start == end) {
        c.setPosition(m_index.ToDocAfter(start));
        return c;
    }
    const int lo = m_index.ToDocAfter(std::min(start, end));
    const int hi = m_index.ToDocBefore(std::max(start, end));
    c.setPosition(start < end ? lo : hi);
    c.setPosition(start < end ? hi : lo, QTextCursor::KeepAnchor);
    return c;
}

int CTextBox::GetLineCount() {
    return OnUi([&] {
        EnsureLayout();
        const QTextBlock last = document()->lastBlock();
        ForceLayout(last);
        return last.firstLineNumber() + std::max(1, last.layout()->lineCount());
    });
}

int CTextBox::LineIndex(int line) {
    return OnUi([&] {
        if (line == -1) {
            line = LineOfDocPos(textCursor().position());
        }
        int start = 0;
        int length = 0;
        return LineBounds(line, start, length) ? m_index.ToLogical(start) : -1;
    });
}

int CTextBox::LineLength(int charIndex) {
    return OnUi([&] {
        const int logicalLength = DocLength() - m_index.Count();
        const int docPos = charIndex < 0 ? textCursor().position()
                                         : m_index.ToDocAfter(std::min(charIndex, logicalLength));
        int start = 0;
        int length = 0;
        return LineBounds(LineOfDocPos(docPos), start, length) ? length : 0;
    });
}

QString CTextBox::GetLine(int line) {
    return OnUi([&] {
        if (line == -1) {
            line = LineOfDocPos(textCursor().position());
        }
        int start = 0;
        int length = 0;
        if (!LineBounds(line, start, length)) {
            return QString();
        }
        return DocText(start, start + length, QChar('\r'));
    });
}

int CTextBox::LineFromChar(int charIndex) {
    return OnUi([&] {
        const QTextCursor c = textCursor();
        const int logicalLength = DocLength() - m_index.Count();
        const int docPos = charIndex < 0 ? c.selectionStart()
                                         : m_index.ToDocAfter(std::min(charIndex, logicalLength));
        return LineOfDocPos(docPos);
    });
}

// ---- links ----

void CTextBox::Linkify(int logicalFrom, int logicalTo) {
    // Carry the run of non-blank characters in front, so an address split between two
    // inserts becomes one link.
    int scanFrom = logicalFrom;
    const int tailStart = std::max(0, logicalFrom - kLinkTail);
    const QString before =
        DocText(m_index.ToDocAfter(tailStart), m_index.ToDocBefore(logicalFrom), QChar('\r'));
    for (qsizetype i = before.size(); i > 0 && !before[i - 1].isSpace(); --i) {
        --scanFrom;
    }
    const QString text =
        DocText(m_index.ToDocAfter(scanFrom), m_index.ToDocBefore(logicalTo), QChar('\r'));
    auto it = LinkPattern().globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        const qsizetype start = match.capturedStart();
        const qsizetype end = TrimLinkEnd(text, start, match.capturedEnd());
        if (end <= start) {
            continue;
        }
        QTextCharFormat f;
        f.setAnchor(true);
        f.setAnchorHref(text.mid(start, end - start));
        f.setFontUnderline(true);
        QTextCursor c =
            CursorForLogical(scanFrom + static_cast<int>(start), scanFrom + static_cast<int>(end));
        ++m_internal;
        c.mergeCharFormat(f);
        --m_internal;
    }
}

TextRange CTextBox::LinkRange(int logicalPos, const QString& url) {
    const int length = DocLength() - m_index.Count();
    const int from = std::max(0, logicalPos - static_cast<int>(url.size()));
    const int to = std::min(length, logicalPos + static_cast<int>(url.size()));
    const QString window = DocText(m_index.ToDocAfter(from), m_index.ToDocBefore(to), QChar('\r'));
    for (qsizetype i = window.indexOf(url); i >= 0; i = window.indexOf(url, i + 1)) {
        const int start = from + static_cast<int>(i);
        if (start <= logicalPos && logicalPos <= start + url.size()) {
            return TextRange{start, start + static_cast<int>(url.size())};
        }
    }
    return TextRange{logicalPos, logicalPos};
}

QString CTextBox::AnchorAtPoint(const QPoint& pos, int& logicalPos) const {
    const QString href = anchorAt(pos);
    if (!href.isEmpty()) {
        logicalPos = m_index.ToLogical(cursorForPosition(pos).position());
    }
    return href;
}
