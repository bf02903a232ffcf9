#pragma once
// Seeded random numbers; one generator per runtime so a seeded run repeats exactly.
#include <cstdint>
#include <random>

namespace wt {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}
  void reseed(uint64_t seed) { engine_.seed(seed); }

  // Uniform integer in the half-open range [lo, hi); returns lo when the range is empty.
  int range(int lo, int hi) {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(engine_);
  }
  // Uniform float in [lo, hi].
  float rangef(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine_); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace wt
