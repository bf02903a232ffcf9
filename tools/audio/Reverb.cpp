/*
 * Turns a mono signal into its reverberated tail, one sample per call: six feedback combs run in
 * parallel on the same scaled input, and their sum passes through three short allpass stages in
 * series. All state lives in the delay lines, so samples must be fed in order.
 */
#include "Reverb.h"

#include <array>

namespace wt::synth {

namespace {
// Mutually prime lengths in samples at 22050 Hz, so the echoes never line up into a flutter.
constexpr std::array<std::size_t, 6> combLengths{557, 593, 641, 677, 709, 743};
constexpr std::array<std::size_t, 3> allpassLengths{277, 219, 167};
constexpr float inputGain = 0.12f;
}  // namespace

// With roomSize in [0, 1] the feedback runs from 0.7 to 0.98, below 1, so the combs die away.
Reverb::Reverb(float roomSize, float damping) : feedback_(0.7f + 0.28f * roomSize), damping_(damping) {
    for (std::size_t n : combLengths) combs_.push_back({std::vector<float>(n, 0.0f)});
    for (std::size_t n : allpassLengths) allpasses_.push_back({std::vector<float>(n, 0.0f)});
}

float Reverb::process(float x) {
    const float in = x * inputGain;
    float sum = 0.0f;
    for (Line& comb : combs_) {
        const float delayed = comb.buffer[comb.position];
        comb.store = delayed * (1.0f - damping_) + comb.store * damping_;
        comb.buffer[comb.position] = in + comb.store * feedback_;
        if (++comb.position == comb.buffer.size()) comb.position = 0;
        sum += delayed;
    }
    for (Line& allpass : allpasses_) {
        const float delayed = allpass.buffer[allpass.position];
        allpass.buffer[allpass.position] = sum + delayed * 0.5f;
        if (++allpass.position == allpass.buffer.size()) allpass.position = 0;
        sum = delayed - sum;
    }
    return sum;
}

}  // namespace wt::synth
