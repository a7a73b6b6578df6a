/*
 * Lets libFuzzer drive the settings round-trip check.
 */
#include "SettingsFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSettingsOnce(data, size);
    // A failed check aborts before reaching this.
    return 0;
}
