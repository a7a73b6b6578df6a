/*
 * Replays a small corpus of archives unchanged, then feeds mutated copies to FuzzArchiveOnce,
 * which decodes, encodes and decodes again. Nothing is asserted here: a broken promise aborts the
 * process inside the target, so a call that returns is a pass. One generator drives both the
 * choice of corpus entry and the edits, so a run is repeated by giving the same seed and iteration
 * count.
 */
#include "ArchiveFuzzTarget.h"

#include "persist/ArchiveFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

// A bounded mutation run over the archive reader for CI: seeds of the shapes that matter,
// then random edits biased towards the fields (tags, lengths, sums). NIVRA_FUZZ_ITERATIONS
// runs longer; NIVRA_FUZZ_SEED picks another sequence.
namespace {

std::vector<QByteArray> Seeds() {
    std::vector<QByteArray> seeds;
    seeds.push_back(EncodeArchive(std::vector<ArchiveSlot>(kArchiveSlotCount)));
    std::vector<ArchiveSlot> full(kArchiveSlotCount);
    for (int nn = 0; nn < kArchiveSlotCount; ++nn) {
        full[nn] = {QStringLiteral("标题%1").arg(nn), QString(nn * 7, QChar(u'内'))};
    }
    seeds.push_back(EncodeArchive(full));
    // 6000 QChars are 12000 bytes of UTF-16 and 6001 are 12002, so these neighbouring slots sit at
    // and just past a length that Mutate also writes into fields.
    full[3].content = QString(6000, QChar(u'a'));
    full[4].content = QString(6001, QChar(u'b'));
    seeds.push_back(EncodeArchive(full));
    seeds.push_back(QByteArray());
    return seeds;
}

// Writes v low byte first and drops what would pass the end: 12000 (0x2EE0) at offset 4 of 6 bytes
// stores only E0 2E. Empty input stays empty.
void PutU32(QByteArray& bytes, qsizetype at, std::uint32_t v) {
    for (int i = 0; i < 4 && at + i < bytes.size(); ++i) {
        bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

QByteArray Mutate(QByteArray bytes, std::mt19937& rng) {
    static const std::uint32_t kInteresting[] = {
        0,      1,      2,          11999,      12000,      12001,      119999,
        120000, 120001, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, kArchiveTag};
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        // Gives 0 for empty input, which avoids a modulo by zero but is no valid index, so the
        // cases that index a byte check for emptiness themselves.
        const auto pos = [&] {
            return bytes.isEmpty() ? 0 : static_cast<qsizetype>(rng() % bytes.size());
        };
        switch (rng() % 6) {
        case 0:
            if (!bytes.isEmpty()) {
                const qsizetype p = pos();
                bytes[p] = static_cast<char>(bytes[p] ^ (1 << (rng() % 8)));
            }
            break;
        case 1:
            if (!bytes.isEmpty()) {
                bytes[pos()] = static_cast<char>(rng());
            }
            break;
        case 2: // a field set to a value the reader must treat carefully, at a 4-byte step
            PutU32(bytes, pos() & ~qsizetype{3}, kInteresting[rng() % std::size(kInteresting)]);
            break;
        case 3:
            bytes.truncate(pos());
            break;
        case 4:
            // One random byte repeated 1 to 8 times; unless the run is 4 or 8 long, everything
            // after it leaves its 4-byte step.
            bytes.insert(
                pos(), QByteArray(static_cast<qsizetype>(1 + rng() % 8), static_cast<char>(rng())));
            break;
        case 5:
            if (!bytes.isEmpty()) {
                bytes.remove(pos(), static_cast<qsizetype>(1 + rng() % 8));
            }
            break;
        }
    }
    return bytes;
}

} // namespace

TEST(ArchiveFuzz, BoundedMutationRun) {
    const char* iterEnv = std::getenv("NIVRA_FUZZ_ITERATIONS");
    const char* seedEnv = std::getenv("NIVRA_FUZZ_SEED");
    const long iterations = iterEnv ? std::atol(iterEnv) : 20000;
    std::mt19937 rng(seedEnv ? static_cast<unsigned>(std::atol(seedEnv)) : 20261222u);
    std::vector<QByteArray> corpus = Seeds();
    for (const QByteArray& seed : corpus) {
        FuzzArchiveOnce(reinterpret_cast<const std::uint8_t*>(seed.constData()),
                        static_cast<std::size_t>(seed.size()));
    }
    for (long i = 0; i < iterations; ++i) {
        QByteArray input = Mutate(corpus[rng() % corpus.size()], rng);
        FuzzArchiveOnce(reinterpret_cast<const std::uint8_t*>(input.constData()),
                        static_cast<std::size_t>(input.size()));
        // Keep a few mutants as new starting points so edits can pile up.
        if (i % 500 == 0 && corpus.size() < 64) {
            // With the default 20000 iterations this adds 40 mutants, at i = 0, 500 up to 19500.
            corpus.push_back(std::move(input));
        }
    }
    SUCCEED() << iterations << " inputs";
}
