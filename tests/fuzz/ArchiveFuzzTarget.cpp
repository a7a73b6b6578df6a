#include "ArchiveFuzzTarget.h"

#include "persist/ArchiveFormat.h"

#include <cstdlib>

namespace {

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

} // namespace

void FuzzArchiveOnce(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto slots = DecodeArchive(bytes);
    Check(slots.size() == static_cast<std::size_t>(kArchiveSlotCount));
    // Whatever was read back writes and reads again unchanged (text stops at a NUL, so the
    // reader never hands out one).
    std::vector<ArchiveSlot> good;
    for (const auto& slot : slots) {
        if (slot) {
            Check(!slot->title.contains(QChar(u'\0')) && !slot->content.contains(QChar(u'\0')));
            Check(slot->title.size() * 2 <= static_cast<qsizetype>(kArchiveFieldLimit) + 1);
            Check(slot->content.size() * 2 <= static_cast<qsizetype>(kArchiveFieldLimit) + 1);
            good.push_back(*slot);
        }
    }
    good.resize(kArchiveSlotCount);
    const auto again = DecodeArchive(EncodeArchive(good));
    for (int nn = 0; nn < kArchiveSlotCount; ++nn) {
        Check(again[nn].has_value() && *again[nn] == good[nn]);
    }
}
