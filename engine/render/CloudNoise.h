#pragma once
// The sky's cloud picture, made here rather than drawn: smooth noise that tiles in both
// directions, a coarse layer in the red channel and a finer one in the green.
#include <cstdint>
#include <vector>

namespace wt {

// `size` x `size` RGBA bytes (blue and alpha 255), the same for the same seed. `size` is
// rounded up to a multiple of 32 so every layer's lattice divides it evenly and tiles.
std::vector<uint8_t> cloudNoise(int size, uint32_t seed = 7);

}  // namespace wt
