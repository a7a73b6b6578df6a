/*
 * Runs one input through a fresh codec in chunks, gathering decoded bytes and counting reply
 * bytes, and aborts if a total breaks its bound.
 */
#include "TelnetFuzzTarget.h"

#include "platform/sys/CTelnetCodec.h"

#include <cstdlib>
#include <vector>

void FuzzTelnetOnce(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return;
    }
    // Chunks are 1 to 17 bytes: a first byte of 20 gives 1 + 20 % 17 = 4, so ten stream bytes
    // arrive as 4, 4 and 2.
    const std::size_t piece = 1 + data[0] % 17;
    ++data;
    --size;
    CTelnetCodec codec;
    codec.Greeting();
    std::vector<unsigned char> out(piece);
    std::size_t replies = 0;
    bool anyIac = false;
    std::vector<unsigned char> decoded;
    for (std::size_t at = 0; at < size; at += piece) {
        const std::size_t n = std::min(piece, size - at);
        for (std::size_t i = 0; i < n; ++i) {
            anyIac = anyIac || data[at + i] == CTelnetCodec::kIac;
        }
        const std::size_t got = codec.Decode(data + at, n, out.data());
        // Must come before the insert below, which would otherwise read past the end of out.
        if (got > n) {
            std::abort();
        }
        decoded.insert(decoded.end(), out.begin(), out.begin() + static_cast<long>(got));
        replies += static_cast<std::size_t>(codec.TakeReplies().size());
    }
    if (replies > size) {
        std::abort();
    }
    if (!anyIac && (decoded.size() != size || !std::equal(decoded.begin(), decoded.end(), data))) {
        std::abort();
    }
    // The results are dropped; the calls only have to survive whatever state the input left.
    codec.ModemState();
    codec.TakeCutNotice();
}
