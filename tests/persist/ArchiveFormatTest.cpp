/*
 * Checks the archive encoder and decoder against each other and against hand-written bytes. Most
 * tests build slots, encode them, damage or cut the result at a computed offset, then check which
 * slots still decode. RecordEnds supplies those offsets, because a record's size depends on its
 * texts. A record is a tag, then length, sum and text of the title, then the same three for the
 * content, with the numbers stored low byte first. DecodeArchive answers with 21 optionals
 * whatever the input, and an empty one marks a slot that could not be read.
 */
#include "persist/ArchiveFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

std::vector<ArchiveSlot> EmptySlots() {
    return std::vector<ArchiveSlot>(kArchiveSlotCount);
}

// 21 slots of varied content: Chinese, empty fields, one 60000-character content, odd
// characters (a surrogate pair, a lone CR).
std::vector<ArchiveSlot> RichSlots() {
    // Slots 3 and 4 cover one empty field beside a filled one, and slot 7 sits exactly at the
    // content limit. Tests that decode once per byte replace slot 7 with a short text, since its
    // 120000 bytes would multiply their work.
    std::vector<ArchiveSlot> slots;
    for (int nn = 0; nn < kArchiveSlotCount; ++nn) {
        ArchiveSlot slot;
        slot.title = QStringLiteral("标题%1").arg(nn);
        slot.content = QString::fromUtf8("内容 AT+CGMI\r第%1行 \xF0\x9F\x98\x80").arg(nn);
        slots.push_back(slot);
    }
    slots[3].title.clear();
    slots[4].content.clear();
    slots[7].content = QString(60000, QChar(u'\u4E2D'));
    slots[8].title = QString(100, QChar(u'x'));
    return slots;
}

// Goes through memcpy because the offset need not be a multiple of four: an odd text length shifts
// all the fields behind it.
std::uint32_t U32At(const QByteArray& bytes, qsizetype at) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.constData() + at, 4);
    return v;
}

// Writes the low byte first, as the format stores it: 120001 is 0x0001D4C1 and goes out as C1 D4
// 01 00. The four bytes must already exist, since this overwrites and does not insert.
void PutU32(QByteArray& bytes, qsizetype at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

// Offsets where each record ends.
std::vector<qsizetype> RecordEnds(const std::vector<ArchiveSlot>& slots) {
    // Sizes are measured by encoding each slot alone, which works because an archive is its
    // records back to back. ends[nn] is therefore also the start of record nn + 1, and record 0
    // starts at 0.
    std::vector<qsizetype> ends;
    qsizetype at = 0;
    for (const ArchiveSlot& s : slots) {
        at += EncodeArchiveRecord(s.title, s.content).size();
        ends.push_back(at);
    }
    return ends;
}

} // namespace

TEST(ArchiveFormat, EmptyArchiveIs21BareRecords) {
    const QByteArray bytes = EncodeArchive(EmptySlots());
    // 21 records of 20 bytes: a tag and two pairs of length and sum, with no text between them.
    ASSERT_EQ(bytes.size(), 420);
    const QByteArray record = QByteArray::fromHex("eeabcefa"
                                                  "00000000"
                                                  "00000000"
                                                  "00000000"
                                                  "00000000");
    for (int nn = 0; nn < kArchiveSlotCount; ++nn) {
        EXPECT_EQ(bytes.mid(nn * 20, 20), record) << nn;
    }
    for (const auto& slot : DecodeArchive(bytes)) {
        ASSERT_TRUE(slot.has_value());
        EXPECT_TRUE(slot->title.isEmpty());
        EXPECT_TRUE(slot->content.isEmpty());
    }
}

TEST(ArchiveFormat, RecordLayoutLengthsAndSums) {
    // "A中" as UTF-16LE is 41 00 2D 4E: sum 0x41 + 0x2D + 0x4E = 0xBC.
    const QByteArray bytes = EncodeArchiveRecord(QStringLiteral("A中"), QStringLiteral("\u00FF"));
    // Lengths count bytes, not characters: two UTF-16 units give 4. The content FF 00 sums to
    // 0xFF, which would come out negative if bytes were added as signed chars; likewise three FF
    // bytes must give 3 * 255 = 765.
    EXPECT_EQ(bytes.toHex(), QByteArray("eeabcefa"
                                        "04000000"
                                        "bc000000"
                                        "41002d4e"
                                        "02000000"
                                        "ff000000"
                                        "ff00"));
    // The sum wraps at 32 bits and counts bytes unsigned.
    EXPECT_EQ(ArchiveByteSum(QByteArray(3, '\xFF')), 765u);
}

TEST(ArchiveFormat, RoundTripOfAFullArchive) {
    const auto slots = RichSlots();
    const auto decoded = DecodeArchive(EncodeArchive(slots));
    ASSERT_EQ(decoded.size(), slots.size());
    for (size_t nn = 0; nn < slots.size(); ++nn) {
        // ASSERT and not EXPECT, because the next line dereferences the optional.
        ASSERT_TRUE(decoded[nn].has_value()) << nn;
        EXPECT_EQ(*decoded[nn], slots[nn]) << nn;
    }
}

TEST(ArchiveFormat, FieldLimitIsTheLongestStoredText) {
    // 60000 characters (120000 bytes) read back; one byte more is refused.
    struct Case {
        qsizetype contentUnits;
        bool accepted;
    };
    // The archive here has a single record, so only element 0 of the 21 results says anything
    // about the limit.
    for (const Case c : {Case{6000, true}, Case{6001, true}, Case{60000, true}}) {
        std::vector<ArchiveSlot> slots(1);
        slots[0].content = QString(c.contentUnits, QChar(u'a'));
        EXPECT_EQ(DecodeArchive(EncodeArchive(slots))[0].has_value(), c.accepted) << c.contentUnits;
    }
    // A 120001-byte field (odd length) is over the limit.
    QByteArray record = EncodeArchiveRecord({}, QString(60001, QChar(u'a')));
    // 60001 units encode to 120002 bytes, and dropping one leaves 120001. With an empty title the
    // content length is at 12, its sum at 16 and its text at 20. Both numbers are rewritten to
    // match the shortened text, so the limit is the one remaining reason to refuse the record.
    record.chop(1);
    PutU32(record, 12, 120001);
    PutU32(record, 16, ArchiveByteSum(record.mid(20)));
    EXPECT_FALSE(DecodeArchive(record)[0].has_value());
}

TEST(ArchiveFormat, RefusedRecordDoesNotHideTheRecordsAfterIt) {
    // A content and a title over the limit, followed by valid records: only their own slots
    // fail, the reader steps over them to the next record.
    for (const bool inTitle : {false, true}) {
        // Built anew in each pass so that just one field is oversized. The title case is the
        // harder one: the reader has to step over 120002 title bytes and then still find the
        // content's length to reach record 3.
        std::vector<ArchiveSlot> slots = RichSlots();
        const QString huge(60001, QChar(u'z'));
        (inTitle ? slots[2].title : slots[2].content) = huge;
        const auto decoded = DecodeArchive(EncodeArchive(slots));
        for (size_t nn = 0; nn < slots.size(); ++nn) {
            if (nn == 2) {
                EXPECT_FALSE(decoded[nn].has_value());
            } else {
                ASSERT_TRUE(decoded[nn].has_value()) << inTitle << " slot " << nn;
                EXPECT_EQ(*decoded[nn], slots[nn]);
            }
        }
    }
}

TEST(ArchiveFormat, WrongSumOrTagFailsOnlyThatSlot) {
    const auto slots = RichSlots();
    const QByteArray good = EncodeArchive(slots);
    const auto ends = RecordEnds(slots);
    struct Case {
        const char* name;
        qsizetype offset; // within record 5
        int delta;
    };
    // Record 5 starts where record 4 ends. Its title sum is at 8 and its title text at 12; the
    // content sum follows the title and the content length, hence 16 + titleLen, with titleLen in
    // bytes.
    const qsizetype r5 = ends[4];
    const std::uint32_t titleLen = U32At(good, r5 + 4);
    for (const Case c : {Case{"title sum +1", 8, 1}, Case{"title sum -1", 8, -1},
                         Case{"content sum +1", 16 + static_cast<qsizetype>(titleLen), 1},
                         Case{"title text", 12, 1}}) {
        QByteArray bytes = good;
        // Changing one byte leaves all lengths as they were, so the reader still lands on record
        // 6. A changed text byte is caught because its sum no longer agrees with the stored one.
        bytes[r5 + c.offset] = static_cast<char>(bytes[r5 + c.offset] + c.delta);
        const auto decoded = DecodeArchive(bytes);
        for (size_t nn = 0; nn < slots.size(); ++nn) {
            EXPECT_EQ(decoded[nn].has_value(), nn != 5) << c.name << " slot " << nn;
        }
    }
    // A wrong tag: the next read starts right after it, inside the record, so the slots
    // after it fail too until the data runs out of records; those before are intact.
    QByteArray bytes = good;
    // Breaks the first byte of the tag only; the rest of record 5 is unchanged.
    bytes[r5] = 0;
    const auto decoded = DecodeArchive(bytes);
    for (size_t nn = 0; nn < 5; ++nn) {
        EXPECT_TRUE(decoded[nn].has_value());
    }
    EXPECT_FALSE(decoded[5].has_value());
}

TEST(ArchiveFormat, TruncationAtEveryOffset) {
    std::vector<ArchiveSlot> slots = RichSlots();
    slots[7].content = QStringLiteral("short");
    const QByteArray good = EncodeArchive(slots);
    const auto ends = RecordEnds(slots);
    // The range includes good.size(), so the last pass decodes the uncut archive and expects all
    // slots.
    for (qsizetype cut = 0; cut <= good.size(); ++cut) {
        const auto decoded = DecodeArchive(QByteArrayView(good).first(cut));
        ASSERT_EQ(decoded.size(), slots.size());
        for (size_t nn = 0; nn < slots.size(); ++nn) {
            // A record counts from the moment its last byte is present. With cut equal to ends[nn]
            // slot nn must decode, and with one byte less it must not.
            const bool whole = ends[nn] <= cut;
            ASSERT_EQ(decoded[nn].has_value(), whole) << "cut " << cut << " slot " << nn;
            if (whole) {
                ASSERT_EQ(*decoded[nn], slots[nn]);
            }
        }
    }
}

TEST(ArchiveFormat, SingleBitFlipsChangeOnlyWhatTheyHit) {
    std::vector<ArchiveSlot> slots = RichSlots();
    slots[7].content = QStringLiteral("short");
    const QByteArray good = EncodeArchive(slots);
    const auto ends = RecordEnds(slots);
    for (qsizetype at = 0; at < good.size(); ++at) {
        size_t hit = 0;
        // Finds the record that holds byte at. The loop stops in time because at is below
        // good.size(), which is the last entry of ends. A byte at ends[0] belongs to record 1,
        // with off 0.
        while (ends[hit] <= at) {
            ++hit;
        }
        const qsizetype start = hit == 0 ? 0 : ends[hit - 1];
        const std::uint32_t titleLen = U32At(good, start + 4);
        const qsizetype off = at - start;
        // True for title text, from 12 up to 12 + titleLen, and for content text, from 20 +
        // titleLen to the record's end. The tag and length fields are left out since a flip there
        // can move the point where the next record is read, so nothing is claimed about later
        // slots.
        const bool inText = (off >= 12 && off < 12 + titleLen) || off >= 20 + titleLen;
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray bytes = good;
            // Flipping bit n of a text byte moves the byte sum up or down by 2^n, so a single flip
            // cannot cancel out.
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
            const auto decoded = DecodeArchive(bytes);
            for (size_t nn = 0; nn < hit; ++nn) {
                ASSERT_TRUE(decoded[nn].has_value() && *decoded[nn] == slots[nn]);
            }
            // Any change of a record refuses it; a flip in a text spares the others.
            ASSERT_FALSE(decoded[hit].has_value() && *decoded[hit] == slots[hit])
                << at << ":" << bit;
            if (inText) {
                for (size_t nn = hit + 1; nn < slots.size(); ++nn) {
                    ASSERT_TRUE(decoded[nn].has_value() && *decoded[nn] == slots[nn]);
                }
            }
        }
    }
}

TEST(ArchiveFormat, HostileLengthsAreBounded) {
    const QByteArray good = EncodeArchive(RichSlots());
    const std::uint32_t titleLen0 = U32At(good, 4);
    // The two length fields of record 0: the title's at 4, and the content's right after the title
    // text.
    for (const qsizetype field : {qsizetype{4}, qsizetype{12} + titleLen0}) {
        // None of these equals the true lengths, 6 for the title and 34 for the content, so all
        // must be refused. Slot 7 makes the archive longer than 120001 bytes, which means the
        // middle values do not fail merely for lack of data. The largest ones would wrap if added
        // to an offset in 32 bits.
        for (const std::uint32_t len : {0u, 1u, 11999u, 12001u, 120000u, 120001u, 0x7FFFFFFFu,
                                        0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
            QByteArray bytes = good;
            PutU32(bytes, field, len);
            const auto decoded = DecodeArchive(bytes);
            ASSERT_EQ(decoded.size(), 21u);
            EXPECT_FALSE(decoded[0].has_value()) << field << " " << len;
        }
    }
}

TEST(ArchiveFormat, OddLengthsNulsAndTrailingData) {
    // An odd title length: the last byte is a unit of its own (its high half zero).
    QByteArray rec = QByteArray::fromHex("eeabcefa"
                                         "03000000"
                                         "00000000"
                                         "4100"
                                         "42"
                                         "04000000"
                                         "00000000"
                                         "43000000");
    // The zero sums in the hex above are filled in here. The three title bytes occupy 12 to 14,
    // which puts the content length at 15, its sum at 19 and its text at 23. The content sum
    // covers all four bytes, including those from the NUL on.
    PutU32(rec, 8, ArchiveByteSum(QByteArray::fromHex("410042")));
    PutU32(rec, 19, ArchiveByteSum(QByteArray::fromHex("43000000")));
    const auto decoded = DecodeArchive(rec + QByteArray("trailing garbage"));
    ASSERT_TRUE(decoded[0].has_value());
    EXPECT_EQ(decoded[0]->title, QStringLiteral("AB"));
    // Text ends at its first NUL unit.
    EXPECT_EQ(decoded[0]->content, QStringLiteral("C"));
    EXPECT_FALSE(decoded[1].has_value());
    // More than 21 records: the extra ones are never read.
    std::vector<ArchiveSlot> many(30);
    EXPECT_EQ(DecodeArchive(EncodeArchive(many)).size(), 21u);
}

TEST(ArchiveFormat, RandomBytesNeverBreakTheReader) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 rng(1234);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes(static_cast<qsizetype>(rng() % 300), Qt::Uninitialized);
        for (char& b : bytes) {
            b = static_cast<char>(rng());
        }
        // Random bytes would hardly ever start with the tag, so every second round gets a real one
        // and the reader goes on to random lengths and sums. Inputs under four bytes have no room
        // for it.
        if (round % 2 == 0 && bytes.size() >= 4) {
            PutU32(bytes, 0, kArchiveTag);
        }
        const auto decoded = DecodeArchive(bytes);
        ASSERT_EQ(decoded.size(), 21u);
    }
}
