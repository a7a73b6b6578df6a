#pragma once

#include "platform/ui/CTextReader.h"
#include "platform/ui/CTextSearch.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class CTextDoc;

// The matches of one query over a box's text: counted on a worker thread over a reader of the
// store as it was when the search began (the reader shares resident chunks copy-on-write and
// pages spilled ones through a small window, so the UI thread holds no lock while it runs),
// then kept up to date on the UI thread as text is appended. Any other change of the text
// starts the count again. Used on the UI thread; Poll takes what the worker found.
class CFindSession {
public:
    CFindSession(std::shared_ptr<const CTextPattern> pattern, const CTextDoc& doc);
    ~CFindSession();
    CFindSession(const CFindSession&) = delete;
    CFindSession& operator=(const CFindSession&) = delete;

    // Takes the worker's matches; true when the list changed. Once the worker is done, the
    // text appended meanwhile is searched too, unless the caller feeds it (refresh false).
    bool Poll(const CTextDoc& doc, bool refresh = true);
    bool Counting() const { return !m_caughtUp; }
    // Text was appended after what is known.
    void Appended(const CTextDoc& doc);
    // Where the count on the UI thread stands (the end of the text it has seen); -1 while the
    // worker counts.
    qsizetype LivePosition() const { return m_live ? m_live->Position() : -1; }
    // For several sessions fed from one read: the piece of the text at LivePosition(), with
    // mayMatch false when the caller knows the pattern occurs neither in it nor across its
    // start; then SettleLive takes the matches.
    void FeedLive(const TextPiece& piece, bool mayMatch);
    void SettleLive();

    // Every match known, in order (the ones at the very end included).
    qsizetype Count() const;
    TextMatch At(qsizetype index) const;
    // The first match starting at or after pos (forward), or the last one starting before pos
    // (backward); -1 when none.
    qsizetype IndexFrom(qsizetype pos, bool forward) const;
    const std::shared_ptr<const CTextPattern>& Pattern() const { return m_pattern; }

private:
    struct Job;

    void Refresh(const CTextDoc& doc);

    std::shared_ptr<const CTextPattern> m_pattern;
    std::shared_ptr<Job> m_job;
    std::vector<TextMatch> m_matches;   // decided
    std::vector<TextMatch> m_pending;   // at the end of the text, still open
    std::optional<CMatchStream> m_live; // after the worker: fed on the UI thread
    bool m_caughtUp = false;
};
