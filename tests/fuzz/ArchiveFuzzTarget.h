#pragma once

#include <cstddef>
#include <cstdint>

// One fuzz input through the archive reader. Returns normally
// for every input; aborts (a finding) when the reader breaks one of its promises.
void FuzzArchiveOnce(const std::uint8_t* data, std::size_t size);
