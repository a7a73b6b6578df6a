#pragma once

#include <cstddef>
#include <cstdint>

// One fuzz input as a server's byte stream through the Telnet/COM-PORT-OPTION parser, cut
// into pieces the input's first byte chooses. Aborts (a finding) when a promise breaks: the
// data is never longer than its input, the answers stay bounded by the input (three bytes
// per option request at most), the data of a stream without IAC is the stream itself.
void FuzzTelnetOnce(const std::uint8_t* data, std::size_t size);
