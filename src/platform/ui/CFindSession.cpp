/*
 * Collects the matches of one pattern in two phases. The constructor starts a worker that feeds
 * the text as it stood into a match stream and leaves batches in the shared Job; Poll moves them
 * over and, at the end, takes over the stream, so that Refresh or FeedLive can go on with appended
 * text. Decided matches pile up in m_matches, while m_pending is replaced at each settling. Count,
 * At and IndexFrom treat the two as one list.
 */
#include "platform/ui/CFindSession.h"

#include "platform/ui/CTextDoc.h"

#include <algorithm>
#include <thread>

// What the worker shares with the session. The worker owns its reader and stream; it hands
// matches over in batches and its stream at the end.
struct CFindSession::Job {
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::vector<TextMatch> found;       // guarded by mutex
    std::optional<CMatchStream> stream; // guarded: set when the walk ended
    bool done = false;                  // guarded
    qsizetype end = 0;                  // where the reader ends
};

namespace {

void Feed(CMatchStream& stream, const TextPiece& piece) {
    if (piece.IsNarrow()) {
        stream.FeedLatin1(piece.narrow.data(), piece.narrow.size());
    } else {
        stream.Feed(piece.wide);
    }
}

} // namespace

CFindSession::CFindSession(std::shared_ptr<const CTextPattern> pattern, const CTextDoc& doc)
    : m_pattern(std::move(pattern)), m_job(std::make_shared<Job>()) {
    m_job->end = doc.Length();
    // The thread is detached and captures the job and the pattern by shared pointer, never the
    // session, so it may outlive the session.
    std::thread([job = m_job, pattern = m_pattern, reader = doc.Read(0, doc.Length())]() mutable {
        CMatchStream stream(pattern);
        while (!job->cancel.load(std::memory_order_relaxed)) {
            const std::optional<TextPiece> piece = reader.Next();
            if (!piece) {
                break;
            }
            Feed(stream, *piece);
            // Taken before the lock, so the mutex is held just for the insert and Poll waits
            // little.
            std::vector<TextMatch> got = stream.Take();
            if (!got.empty()) {
                const std::lock_guard lock(job->mutex);
                job->found.insert(job->found.end(), got.begin(), got.end());
            }
        }
        const std::lock_guard lock(job->mutex);
        job->stream.emplace(std::move(stream));
        job->done = true;
    }).detach();
}

CFindSession::~CFindSession() {
    // Only raises the flag and does not wait; the worker sees it before its next piece, and its
    // own reference keeps the Job alive until then.
    m_job->cancel = true;
}

bool CFindSession::Poll(const CTextDoc& doc, bool refresh) {
    if (m_caughtUp) {
        return false;
    }
    std::vector<TextMatch> found;
    std::optional<CMatchStream> stream;
    {
        const std::lock_guard lock(m_job->mutex);
        found.swap(m_job->found);
        if (m_job->done) {
            stream = std::move(m_job->stream);
        }
    }
    m_matches.insert(m_matches.end(), found.begin(), found.end());
    if (!stream) {
        return !found.empty();
    }
    if (stream->Position() == m_job->end) {
        m_live.emplace(std::move(*stream));
    } else {
        m_live.emplace(m_pattern, m_job->end); // a spilled piece could not be read back
    }
    m_caughtUp = true;
    if (refresh) {
        // Text appended while the worker ran lies between the stream's position and the document's
        // end; this reads it.
        Refresh(doc);
    }
    return true;
}

void CFindSession::Appended(const CTextDoc& doc) {
    // While the worker still counts there is no live stream, and the appended text is left for
    // Poll to catch up on.
    if (m_live) {
        Refresh(doc);
    }
}

void CFindSession::Refresh(const CTextDoc& doc) {
    CTextReader reader = doc.Read(m_live->Position(), doc.Length());
    while (const std::optional<TextPiece> piece = reader.Next()) {
        Feed(*m_live, *piece);
    }
    SettleLive();
}

void CFindSession::FeedLive(const TextPiece& piece, bool mayMatch) {
    if (!mayMatch && piece.IsNarrow()) {
        m_live->SkipLatin1(piece.narrow.data(), piece.narrow.size());
    } else {
        Feed(*m_live, piece);
    }
}

void CFindSession::SettleLive() {
    const std::vector<TextMatch> got = m_live->Take();
    m_matches.insert(m_matches.end(), got.begin(), got.end());
    // Replaced, not added to: a match pending before may have been decided by the new text and
    // would otherwise be listed twice.
    m_pending = m_live->Pending();
}

qsizetype CFindSession::Count() const {
    return static_cast<qsizetype>(m_matches.size() + m_pending.size());
}

TextMatch CFindSession::At(qsizetype index) const {
    const auto i = static_cast<std::size_t>(index);
    // With 3 decided and 2 pending matches, index 4 reads m_pending[1]. The index must lie in [0,
    // Count()).
    return i < m_matches.size() ? m_matches[i] : m_pending[i - m_matches.size()];
}

qsizetype CFindSession::IndexFrom(qsizetype pos, bool forward) const {
    // Matches are in order of start, the pending ones after the decided ones.
    qsizetype lo = 0;
    qsizetype hi = Count();
    while (lo < hi) {
        const qsizetype mid = (lo + hi) / 2;
        if (At(mid).start < pos) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // Here lo is the number of matches starting before pos. For starts 5, 20, 40 and pos 20 it is
    // 1: forward gives 1, backward gives 0. For pos 50 it is 3: forward gives -1, backward 2.
    if (forward) {
        return lo < Count() ? lo : -1;
    }
    return lo - 1;
}
