#pragma once

#include "platform/ui/CTextSearch.h"

#include <memory>
#include <string_view>
#include <vector>

struct hs_database;
struct hs_scratch;

// The plain words of several patterns in one vector scan (vectorscan): which of them occur
// at all in a text of one byte per character, so the patterns that do not need no scan of
// their own. A pattern it cannot take (an expression, hex bytes, a caseless word beyond
// ASCII, a word longer than kMaxLength) counts as occurring; without a database (it could
// not be built) every pattern does, and each pattern's own scan decides as before. Used on
// one thread at a time.
class CLiteralSet {
public:
    static constexpr qsizetype kMaxLength = 256;

    explicit CLiteralSet(const std::vector<std::shared_ptr<const CTextPattern>>& patterns);
    ~CLiteralSet();
    CLiteralSet(const CLiteralSet&) = delete;
    CLiteralSet& operator=(const CLiteralSet&) = delete;

    // Whether any pattern is scanned here.
    bool Active() const { return m_db != nullptr; }
    // Characters before a piece that a match reaching into it may start in.
    qsizetype Reach() const { return kMaxLength + 4; }
    // For each pattern, whether it may occur in the text `before` followed by `piece`.
    void Occurring(std::string_view before, std::string_view piece,
                   std::vector<bool>& occurs) const;

private:
    enum class Take : std::uint8_t { Scanned, Always, Never };
    std::vector<Take> m_take;
    int m_scanned = 0;
    hs_database* m_db = nullptr;
    hs_scratch* m_scratch = nullptr;
};
