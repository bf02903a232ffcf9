#pragma once
// A cheap look at PNG bytes before a decoder trusts them. stb_image allocates what a chunk's
// length claims before reading it (a 100-byte file that claims a 2 GiB chunk costs 2 GiB), and its
// other decoders are not safe against hostile data, so pictures from files and the network are
// PNG only, with every chunk inside the data up to IEND.
#include <cstddef>
#include <cstdint>
#include <string>

namespace wt {

// Empty when the bytes are a PNG whose chunks all lie within them; else what is wrong
// ("not a PNG file", "a PNG chunk runs past the end of the data").
std::string pngProblem(const uint8_t* data, size_t size);

}  // namespace wt
