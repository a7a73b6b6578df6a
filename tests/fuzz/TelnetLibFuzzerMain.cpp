/*
 * Entry point libFuzzer calls for each input; 0 reports normal completion.
 */
#include "TelnetFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzTelnetOnce(data, size);
    return 0;
}
