#pragma once

#include <cstddef>
#include <cstdint>

// One fuzz input through the settings file's parser and writer. Returns normally for every
// input; aborts (a finding) when one of their promises breaks: what the writer produces reads
// back whole as the same document and formats to the same bytes, and quoting round-trips.
void FuzzSettingsOnce(const std::uint8_t* data, std::size_t size);
