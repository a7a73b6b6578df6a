// A text set aside whole and brought back: the parts of the model move, no text is copied.
#include "platform/ui/CTextDoc.h"

#include <algorithm>
#include <utility>

namespace {

// Characters copied between checks of the resident text, as the box checks its appends.
constexpr qsizetype kSpillCheckChars = 1 << 20;

} // namespace

void CTextDoc::SetAside(QStringView shown, std::uint16_t style) {
    // A restyle still going on goes along with the text it restyles.
    auto aside = std::make_unique<Aside>();
    std::swap(aside->store, m_store);
    std::swap(aside->lines, m_lines);
    std::swap(aside->restyles, m_restyles);
    aside->reflowFront = std::exchange(m_reflowFront, -1);
    aside->doneFrom = std::exchange(m_doneFrom, -1);
    aside->doneTo = std::exchange(m_doneTo, -1);
    aside->font = Font();
    aside->width = m_width;
    aside->tabStop = m_tabStop;
    m_lines.Clear();
    ClearUndo();
    ++m_edits;
    m_aside.reset(); // one text aside at a time
    Replace(0, 0, shown, style, Edit::Silent);
    aside->shownEnd = Length();
    m_aside = std::move(aside);
}

bool CTextDoc::BringBack(std::int64_t budget) {
    if (!m_aside) {
        return false;
    }
    const qsizetype from = std::clamp<qsizetype>(m_aside->shownEnd, 0, Length());
    FinishRestyle(); // the styles of what arrived, as they are shown
    const std::unique_ptr<Aside> aside = std::move(m_aside);
    CTextStore shown = std::exchange(m_store, std::move(aside->store));
    m_lines = std::move(aside->lines);
    m_restyles = std::move(aside->restyles);
    m_reflowFront = aside->reflowFront;
    m_doneFrom = aside->doneFrom;
    m_doneTo = aside->doneTo;
    ClearUndo();
    ++m_edits;
    if (aside->font != Font() || aside->width != m_width || aside->tabStop != m_tabStop) {
        StartReflow(); // its lines were wrapped for the layout of the time
    }
    // What arrived meanwhile goes after it piece by piece, read without making the shown
    // text's spilled chunks resident.
    CTextReader reader = shown.Read(from, shown.Length());
    std::vector<StyledSpan> spans;
    QString text;
    qsizetype sinceSpill = 0;
    while (const std::optional<TextPiece> piece = reader.Next()) {
        text = piece->IsNarrow() ? QString(piece->narrow) : piece->wide.toString();
        const qsizetype start = piece->start;
        const qsizetype end = start + piece->Size();
        spans.clear();
        const std::vector<CTextStore::Run> runs = shown.RunsIn(start, end);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const qsizetype a = std::max(runs[i].start, start);
            const qsizetype b = i + 1 < runs.size() ? runs[i + 1].start : end;
            if (b > a) {
                spans.push_back(StyledSpan{a - start, b - start, runs[i].format});
            }
        }
        sinceSpill += Append(text, spans, 0);
        if (sinceSpill >= kSpillCheckChars) {
            sinceSpill = 0;
            m_store.SpillFar(Length(), Length(), budget); // the view goes to the end
        }
    }
    return true;
}
