/*
 * Passes each libFuzzer input to the archive check; returning 0 reports it as processed.
 */
#include "ArchiveFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzArchiveOnce(data, size);
    return 0;
}
