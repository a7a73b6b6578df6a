/*
 * Keeps a newest-first list of sent texts without duplicates; Add and Restore put a text through
 * the same test, and Step walks the list from a saved draft and back to it.
 */
#include "core/SendHistory.h"

#include <QRegularExpression>

bool CSendHistory::Keeps(const QString& text) {
    return !text.isEmpty() && text.size() <= kMaxTextLength && !text.contains(QChar(0));
}

bool CSendHistory::Add(const QString& text) {
    m_position = -1;
    // The recall has already ended here, even when the text is then refused.
    if (!Keeps(text) || (!m_texts.isEmpty() && m_texts.front() == text)) {
        return false;
    }
    m_texts.removeAll(text);
    m_texts.prepend(text);
    while (m_texts.size() > kMaxTexts) {
        m_texts.removeLast();
    }
    return true;
}

void CSendHistory::Clear() {
    m_texts.clear();
    m_position = -1;
}

void CSendHistory::Restore(const QStringList& texts) {
    Clear();
    for (const QString& text : texts) {
        // Of two equal texts the first, hence the newer, keeps its place.
        if (m_texts.size() < kMaxTexts && Keeps(text) && !m_texts.contains(text)) {
            m_texts.append(text);
        }
    }
}

std::optional<QString> CSendHistory::Step(bool older, const QString& current) {
    // With two texts kept, stepping older goes from -1 to 0 and 1; the next step would be 2, which
    // is refused, and the position stays at 1.
    const int next = m_position + (older ? 1 : -1);
    if (next < -1 || next >= m_texts.size()) {
        return std::nullopt;
    }
    // Only leaving the draft saves it, so a recalled text never overwrites it.
    if (m_position == -1) {
        m_draft = current;
    }
    m_position = next;
    return next == -1 ? m_draft : m_texts.at(next);
}

QString SendHistoryLabel(const QString& text) {
    constexpr qsizetype kLabelLength = 40;
    qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    bool cut = end >= 0;
    if (end < 0) {
        end = text.size();
    }
    if (end > kLabelLength) {
        end = kLabelLength;
        // Cutting between the halves of a surrogate pair would leave a lone one, so the label then
        // takes 39 units.
        if (text.at(end - 1).isHighSurrogate()) {
            --end;
        }
        cut = true;
    }
    QString label = text.left(end);
    label.replace(QChar(u'\t'), QChar(u' '));
    label.replace(QChar(u'&'), QStringLiteral("&&"));
    if (cut) {
        label += QChar(0x2026);
    }
    return label;
}

QString JoinSendHistory(const QStringList& texts) {
    return texts.join(QChar(0));
}

QStringList SplitSendHistory(const QString& stored) {
    return stored.split(QChar(0), Qt::SkipEmptyParts);
}
