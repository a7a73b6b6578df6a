// Watch words: each match marked in its colour as it arrives, and counted.
#include "platform/ui/CFindSession.h"
#include "platform/ui/CLiteralSet.h"
#include "platform/ui/CTextBox.h"

#include <algorithm>

namespace {

constexpr int kWatchPollMs = 100; // counts reach the caller at most this often

} // namespace

void CTextBox::SetWatchWords(const std::vector<WatchWord>& words) {
    // The words are captured by value, so the closure does not lean on the caller's list.
    OnUiOptions([=, this] {
        m_watchWords.clear();
        for (const WatchWord& w : words) {
            const CompiledPattern compiled = CTextPattern::Compile(w.query);
            // A query that does not compile gets no entry, and so no count either.
            if (compiled.pattern) {
                m_watchWords.push_back(WatchEntry{compiled.pattern, w.colour, nullptr});
            }
        }
        std::vector<std::shared_ptr<const CTextPattern>> patterns;
        for (const WatchEntry& w : m_watchWords) {
            patterns.push_back(w.pattern);
        }
        m_watchSet = patterns.empty() ? nullptr : std::make_shared<CLiteralSet>(patterns);
        if (!m_watchPoll.isActive() && !m_watchWords.empty()) {
            m_watchPoll.setInterval(kWatchPollMs);
            connect(&m_watchPoll, &QTimer::timeout, this, &CTextBox::PollWatchWords,
                    Qt::UniqueConnection);
        }
        // New entries have no session yet; this gives them one and starts the poll.
        RestartWatchWords();
        viewport()->update();
    });
}

// Counts every word from the start of the text again. Dropping the counts sent makes the next poll
// report even equal numbers, and a tail end of -1 has the tail read afresh.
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
    m_watchTailEnd = -1;
}

void CTextBox::PollWatchWords() {
    bool caughtUp = false;
    for (WatchEntry& w : m_watchWords) {
        // The poll stands before "|| caughtUp" on purpose: the other way round, the first session
        // to catch up would keep the later ones from being polled in this round.
        caughtUp =
            (w.session->Counting() && w.session->Poll(m_doc, false) && !w.session->Counting()) ||
            caughtUp;
    }
    if (caughtUp) {
        WatchAppended(); // what arrived during the count, read once for all the words
    }
    std::vector<qsizetype> counts;
    for (const WatchEntry& w : m_watchWords) {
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

bool CTextBox::WatchCounting() const {
    return std::any_of(m_watchWords.begin(), m_watchWords.end(),
                       [](const WatchEntry& w) { return !w.session || w.session->Counting(); });
}

// Takes the new text to all words. While some still count the older text or stand at different
// places, each session reads for itself; otherwise one pass serves them all.
void CTextBox::WatchAppended() {
    if (m_watchWords.empty()) {
        return;
    }
    // One read and one scan for every word, once all of them count live from one place.
    const qsizetype at = m_watchWords.front().session->LivePosition();
    const bool shared = at >= 0 && m_watchSet && m_watchSet->Active() &&
                        std::all_of(m_watchWords.begin(), m_watchWords.end(),
                                    [&](const auto& w) { return w.session->LivePosition() == at; });
    if (!shared) {
        for (WatchEntry& w : m_watchWords) {
            w.session->Appended(m_doc);
        }
        return;
    }
    const qsizetype reach = m_watchSet->Reach();
    // Keeps the last characters before the new text, up to the set's reach, so that a word split
    // between two arrivals is found. If the tail does not end where the sessions stand, it is read
    // again.
    if (m_watchTailEnd != at) {
        m_watchTail = m_doc.Text(std::max<qsizetype>(0, at - reach), at);
    }
    std::vector<bool> occurs;
    CTextReader reader = m_doc.Read(at, m_doc.Length());
    while (const std::optional<TextPiece> piece = reader.Next()) {
        const bool narrowTail = std::all_of(m_watchTail.begin(), m_watchTail.end(),
                                            [](QChar c) { return c.unicode() <= 0xFF; });
        // The set compares bytes, so both sides must fit in Latin-1. For wider text each word is
        // taken as possibly present, which costs a search but loses no match.
        if (piece->IsNarrow() && narrowTail) {
            const QByteArray before = m_watchTail.toLatin1();
            m_watchSet->Occurring({before.constData(), static_cast<std::size_t>(before.size())},
                                  {piece->narrow.data(), static_cast<std::size_t>(piece->Size())},
                                  occurs);
        } else {
            occurs.assign(m_watchWords.size(), true);
        }
        for (std::size_t i = 0; i < m_watchWords.size(); ++i) {
            m_watchWords[i].session->FeedLive(*piece, occurs[i]);
        }
        const qsizetype n = piece->Size();
        if (n >= reach) {
            m_watchTail = piece->IsNarrow() ? QString(piece->narrow.last(reach))
                                            : piece->wide.last(reach).toString();
        } else {
            // With a reach of 8 and a piece of 3, the old tail's last 5 characters and the 3 new
            // ones make the next tail.
            m_watchTail = m_watchTail.right(reach - n) +
                          (piece->IsNarrow() ? QString(piece->narrow) : piece->wide.toString());
        }
    }
    m_watchTailEnd = m_doc.Length();
    for (WatchEntry& w : m_watchWords) {
        w.session->SettleLive();
    }
}

// An edit can change matches that have been counted already, so all counts begin again.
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
        // A match may begin before the screen, and a pattern may look at characters beside it, so
        // the text read is wider by both.
        margin = std::max(margin, w.pattern->Reach() + w.pattern->Context());
    }
    const qsizetype windowFrom = std::max<qsizetype>(0, from - margin);
    const qsizetype windowTo = std::min(m_doc.Length(), to + margin);
    const QString text = m_doc.Text(windowFrom, windowTo);
    for (const WatchEntry& w : m_watchWords) {
        w.pattern->Scan(text, 0, to - windowFrom, [&](qsizetype s, qsizetype e) {
            // Matches that end before the screen are dropped. With from at 100 and the window at
            // 90, a match at 5 to 9 ends at 99 and goes; one at 5 to 12 becomes 95 to 102 and
            // stays.
            if (windowFrom + e > from) {
                marks.push_back(
                    Highlight{windowFrom + s, windowFrom + e, HighlightKind::Watch, w.colour});
            }
        });
    }
}
