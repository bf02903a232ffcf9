#pragma once
// A small room (parallel damped combs into series allpasses) that puts a song's parts in one space.
#include <cstddef>
#include <vector>

namespace wt::synth {

class Reverb {
public:
    // roomSize and damping in [0, 1]: larger rooms ring longer, more damping dulls the tail.
    Reverb(float roomSize, float damping);
    // Returns only the reverberated signal.
    float process(float x);

private:
    struct Line {
        std::vector<float> buffer;
        std::size_t position = 0;
        float store = 0.0f;
    };
    std::vector<Line> combs_;
    std::vector<Line> allpasses_;
    float feedback_;
    float damping_;
};

}  // namespace wt::synth
