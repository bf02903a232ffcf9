#pragma once
// Seeded random numbers that come out the same on every machine and library, so the generated
// clips are byte-for-byte reproducible (the standard distributions do not promise that).
#include <cstdint>

namespace wt::synth {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}

    std::uint32_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
    }
    // [0, 1)
    float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    float range(float low, float high) { return low + (high - low) * uniform(); }
    float bipolar() { return range(-1.0f, 1.0f); }
    // [0, n)
    int below(int n) {
        return static_cast<int>((static_cast<std::uint64_t>(next()) * static_cast<std::uint64_t>(n)) >> 32);
    }
    bool chance(float p) { return uniform() < p; }

private:
    std::uint64_t state_;
};

}  // namespace wt::synth
