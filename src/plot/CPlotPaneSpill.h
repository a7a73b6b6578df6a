#pragma once

#include "platform/ui/CSpillFile.h"
#include "plot/IPlotSpill.h"

// The plot store's spill in the receive box's kind of scratch file: nameless, private,
// encrypted, written on a thread of its own.
class CPlotPaneSpill final : public IPlotSpill {
public:
    std::int64_t WriteLater(QByteArray bytes) override { return m_file.WriteLater(bytes); }
    std::vector<std::pair<std::int64_t, bool>> TakeFinished() override {
        std::vector<std::pair<std::int64_t, bool>> out;
        for (const CSpillFile::Finished& f : m_file.TakeFinished())
            out.emplace_back(f.offset, f.stored);
        return out;
    }
    bool ReadInto(std::int64_t offset, std::int64_t length, QByteArray& out) const override {
        return m_file.ReadInto(offset, length, out);
    }
    void Reset() override { m_file.Reset(); }
    CSpillFile& File() { return m_file; }

private:
    CSpillFile m_file;
};
