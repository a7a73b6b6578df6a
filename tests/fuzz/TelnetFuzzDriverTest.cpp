/*
 * Feeds four fixed seeds and then a run of mutated inputs to FuzzTelnetOnce, which reads byte 0 as
 * a chunk size and the rest as the stream. One generator drives the choice of input and its edits,
 * so a given seed and iteration count repeat the same run. A broken promise aborts the whole
 * process instead of failing an assertion.
 */
#include "TelnetFuzzTarget.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

// A bounded mutation run over the Telnet/COM-PORT-OPTION parser for CI: seeds shaped like a
// port server's stream, then random edits biased towards the protocol's bytes.
// NIVRA_FUZZ_ITERATIONS runs longer; NIVRA_FUZZ_SEED picks another sequence.
namespace {

QByteArray B(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) {
        out.append(static_cast<char>(v));
    }
    return out;
}

// The leading number of each seed is not stream data: it sets the chunk size, so 3 gives chunks of
// 1 + 3 % 17 = 4 bytes and 1 gives chunks of 2, which splits the longer sequences across Decode
// calls.
std::vector<QByteArray> Seeds() {
    return {
        B({3}) + "hello\r\n",
        B({1,    0xFF, 0xFB, 0x03, 0xFF, 0xFD, 0x03, 0xFF, 0xFB, 0x01, 0xFF, 0xFE, 0x01, 0xFF, 0xFD,
           0x00, 0xFF, 0xFB, 0x00, 0xFF, 0xFD, 0x2C, 0xFF, 0xFA, 0x2C, 0x6B, 0x00, 0xFF, 0xF0}),
        B({5, 0xFF, 0xFA, 0x2C, 101, 0x00, 0x00, 0x25, 0x80, 0xFF, 0xF0, 'x', 0xFF, 0xFF}),
        B({2, 0xFF, 0xFA, 0x2C, 107, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFA, 0x18, 1, 0xFF, 0xF0}),
    };
}

const std::vector<QByteArray>& Pieces() {
    static const std::vector<QByteArray> pieces = {
        B({0xFF}),       B({0xFF, 0xFF}), B({0xFF, 0xFA}), B({0xFF, 0xF0}),
        B({0xFF, 0xFB}), B({0xFF, 0xFC}), B({0xFF, 0xFD}), B({0xFF, 0xFE}),
        B({0x2C}),       B({0x00}),       B({101}),        B({105}),
        B({107}),        B({108}),        "\r\n",          QByteArray(300, 'z'),
    };
    return pieces;
}

// Takes its input by value, so the corpus entry stays as it was. Edits may hit byte 0 and so
// change the chunking too.
QByteArray Mutate(QByteArray bytes, std::mt19937& rng) {
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        const qsizetype pos = bytes.isEmpty() ? 0 : static_cast<qsizetype>(rng() % bytes.size());
        switch (rng() % 4) {
        case 0:
            if (!bytes.isEmpty()) {
                bytes[pos] = static_cast<char>(bytes[pos] ^ (1 << (rng() % 8)));
            }
            break;
        case 1:
            bytes.insert(pos, Pieces()[rng() % Pieces().size()]);
            break;
        case 2:
            // pos is below the size, so this drops at least one byte and may leave nothing; later
            // edits must therefore cope with an empty array.
            bytes.truncate(pos);
            break;
        case 3:
            if (!bytes.isEmpty()) {
                bytes.remove(pos, static_cast<qsizetype>(1 + rng() % 8));
            }
            break;
        }
    }
    return bytes;
}

void Feed(const QByteArray& input) {
    FuzzTelnetOnce(reinterpret_cast<const std::uint8_t*>(input.constData()),
                   static_cast<std::size_t>(input.size()));
}

} // namespace

TEST(TelnetFuzz, BoundedMutationRun) {
    const char* iterEnv = std::getenv("NIVRA_FUZZ_ITERATIONS");
    const char* seedEnv = std::getenv("NIVRA_FUZZ_SEED");
    const long iterations = iterEnv ? std::atol(iterEnv) : 50000;
    std::mt19937 rng(seedEnv ? static_cast<unsigned>(std::atol(seedEnv)) : 20270103u);
    std::vector<QByteArray> corpus = Seeds();
    for (const QByteArray& seed : corpus) {
        Feed(seed);
    }
    for (long i = 0; i < iterations; ++i) {
        QByteArray input = Mutate(corpus[rng() % corpus.size()], rng);
        Feed(input);
        // Every 500th input may join the corpus, so edits pile up over generations; the limits of
        // 64 entries and 8192 bytes keep memory and time per input bounded.
        if (i % 500 == 0 && corpus.size() < 64 && input.size() < 8192) {
            corpus.push_back(std::move(input));
        }
    }
    SUCCEED() << iterations << " inputs";
}
