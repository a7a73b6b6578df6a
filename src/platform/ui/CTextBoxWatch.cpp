// Watch words: each match marked in its colour as it arrives, and counted.
#include "platform/ui/CFindSession.h"
#include "platform/ui/CTextBox.h"

#include <algorithm>

namespace {

constexpr int kWatchPollMs = 100; // counts reach the caller at most this often

} // namespace

void CTextBox::SetWatchWords(const std::vector<WatchWord>& words) {
    OnUiOptions([=, this] {
        m_watchWords.clear();
        for (const WatchWord& w : words) {
            const CompiledPattern compiled = CTextPattern::Compile(w.query);
            if (compiled.pattern) {
                m_watchWords.push_back(WatchEntry{compiled.pattern, w.colour, nullptr});
            }
        }
        if (!m_watchPoll.isActive() && !m_watchWords.empty()) {
            m_watchPoll.setInterval(kWatchPollMs);
            connect(&m_watchPoll, &QTimer::timeout, this, &CTextBox::PollWatchWords,
                    Qt::UniqueConnection);
        }
        RestartWatchWords();
        viewport()->update();
    });
}

void CTextBox::RestartWatchWords() {
    for (WatchEntry& w : m_watchWords) {
        w.session = std::make_shared<CFindSession>(w.pattern, m_doc);
    }
    if (m_watchWords.empty()) {
        m_watchPoll.stop();
    } else {
        m_watchPoll.start();
    }
    m_watchCountsSent.clear();
}

void CTextBox::PollWatchWords() {
    std::vector<qsizetype> counts;
    for (WatchEntry& w : m_watchWords) {
        w.session->Poll(m_doc);
        counts.push_back(w.session->Count());
    }
    if (counts != m_watchCountsSent) {
        m_watchCountsSent = counts;
        Q_EMIT WatchCountsChanged();
    }
}

std::vector<qsizetype> CTextBox::WatchCounts() const {
    std::vector<qsizetype> counts;
    for (const WatchEntry& w : m_watchWords) {
        counts.push_back(w.session ? w.session->Count() : 0);
    }
    return counts;
}

void CTextBox::WatchAppended() {
    for (WatchEntry& w : m_watchWords) {
        w.session->Appended(m_doc);
    }
}

void CTextBox::WatchTextEdited() {
    if (!m_watchWords.empty()) {
        RestartWatchWords();
    }
}

void CTextBox::AddWatchMarks(Highlights& marks, qsizetype from, qsizetype to) const {
    if (m_watchWords.empty()) {
        return;
    }
    // Found over the text on screen, so a word shows marked in the frame it arrives in.
    qsizetype margin = 0;
    for (const WatchEntry& w : m_watchWords) {
        margin = std::max(margin, w.pattern->Reach() + w.pattern->Context());
    }
    const qsizetype windowFrom = std::max<qsizetype>(0, from - margin);
    const qsizetype windowTo = std::min(m_doc.Length(), to + margin);
    const QString text = m_doc.Text(windowFrom, windowTo);
    for (const WatchEntry& w : m_watchWords) {
        w.pattern->Scan(text, 0, to - windowFrom, [&](qsizetype s, qsizetype e) {
            if (windowFrom + e > from) {
                marks.push_back(
                    Highlight{windowFrom + s, windowFrom + e, HighlightKind::Watch, w.colour});
            }
        });
    }
}
