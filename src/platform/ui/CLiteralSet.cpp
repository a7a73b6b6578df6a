/*
 * Tells for many patterns at once which of them may occur in a piece of Latin-1 text, with a
 * single vectorscan pass. The constructor sorts the patterns into scanned, never present and
 * always possible, and compiles the scanned ones into one database. Occurring then fills one flag
 * per pattern. Where the pass cannot be used, it sets every flag, so a failure costs extra
 * searching but no matches.
 */
#include "platform/ui/CLiteralSet.h"

#include <hs.h>

#include <algorithm>

namespace {

struct ScanState {
    std::vector<bool>* occurs;
    int left; // scanned patterns not seen yet
};

int OnMatch(unsigned id, unsigned long long, unsigned long long, unsigned, void* context) {
    auto* state = static_cast<ScanState*>(context);
    // Counted at the first report only, so left reaches 0 just when each scanned pattern was seen.
    if (!(*state->occurs)[id]) {
        (*state->occurs)[id] = true;
        --state->left;
    }
    return state->left == 0 ? 1 : 0; // every word seen: the rest of the text is not needed
}

} // namespace

CLiteralSet::CLiteralSet(const std::vector<std::shared_ptr<const CTextPattern>>& patterns) {
    std::vector<QByteArray> bytes;
    std::vector<unsigned> flags;
    std::vector<unsigned> ids;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        const FindQuery& q = patterns[i]->Query();
        Take take = Take::Always;
        if (!q.regex && !q.hexBytes && q.pattern.size() <= kMaxLength) {
            // A caseless word is folded as Qt folds it; only over ASCII is that vectorscan's
            // folding too. No Latin-1 text holds a case-sensitive word beyond Latin-1.
            const bool latin1 = std::all_of(q.pattern.begin(), q.pattern.end(),
                                            [](QChar c) { return c.unicode() <= 0xFF; });
            const bool ascii = std::all_of(q.pattern.begin(), q.pattern.end(),
                                           [](QChar c) { return c.unicode() < 0x80; });
            // A case-sensitive é is scanned, but a caseless one stays Always; a case-sensitive Ω
            // can never occur, while a caseless one also stays Always.
            if (q.matchCase ? latin1 : ascii) {
                take = Take::Scanned;
            } else if (q.matchCase) {
                take = Take::Never;
            }
        }
        m_take.push_back(take);
        if (take == Take::Scanned) {
            bytes.push_back(q.pattern.toLatin1());
            flags.push_back(HS_FLAG_SINGLEMATCH | (q.matchCase ? 0u : HS_FLAG_CASELESS));
            // The id is the index in the caller's list, not among the scanned words, so OnMatch
            // can set the flag directly.
            ids.push_back(static_cast<unsigned>(i));
        }
    }
    m_scanned = static_cast<int>(bytes.size());
    if (m_scanned == 0) {
        return;
    }
    std::vector<const char*> texts;
    std::vector<size_t> lengths;
    for (const QByteArray& b : bytes) {
        texts.push_back(b.constData());
        lengths.push_back(static_cast<size_t>(b.size()));
    }
    hs_compile_error_t* error = nullptr;
    if (hs_compile_lit_multi(texts.data(), flags.data(), ids.data(), lengths.data(),
                             static_cast<unsigned>(texts.size()), HS_MODE_VECTORED, nullptr, &m_db,
                             &error) != HS_SUCCESS) {
        hs_free_compile_error(error);
        // A null m_db is what tells Occurring to report every pattern as possible.
        m_db = nullptr;
        return;
    }
    if (hs_alloc_scratch(m_db, &m_scratch) != HS_SUCCESS) {
        hs_free_database(m_db);
        m_db = nullptr;
    }
}

CLiteralSet::~CLiteralSet() {
    hs_free_scratch(m_scratch);
    hs_free_database(m_db);
}

void CLiteralSet::Occurring(std::string_view before, std::string_view piece,
                            std::vector<bool>& occurs) const {
    occurs.assign(m_take.size(), true);
    if (!m_db || before.size() > kMaxLength * 2 || piece.size() > 0xFFFFFFFFu) {
        return;
    }
    for (std::size_t i = 0; i < m_take.size(); ++i) {
        occurs[i] = m_take[i] == Take::Always;
    }
    // Vectored mode scans both parts as one text, so a word split as "er" and "ror" is found. A
    // word wholly inside before sets its flag too.
    const char* data[] = {before.data(), piece.data()};
    const unsigned lengths[] = {static_cast<unsigned>(before.size()),
                                static_cast<unsigned>(piece.size())};
    ScanState state{&occurs, m_scanned};
    // The scratch space is written during a scan, so two calls on the same set must not overlap,
    // although the method is const.
    const hs_error_t result = hs_scan_vector(m_db, data, lengths, 2, 0, m_scratch, OnMatch, &state);
    // HS_SCAN_TERMINATED is the early stop asked for by OnMatch and leaves complete flags; after
    // other errors they may be partial.
    if (result != HS_SUCCESS && result != HS_SCAN_TERMINATED) {
        occurs.assign(m_take.size(), true); // the patterns' own scans decide
    }
}
