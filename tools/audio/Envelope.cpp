/*
 * Computes note levels from elapsed time, with every ring-down reaching a thousandth of its
 * amplitude, or -60 dB, after the given seconds.
 */
#include "Envelope.h"

#include "Signal.h"

#include <cmath>

namespace wt::synth {

namespace {
constexpr double ln1000 = 6.907755278982137;  // 60 dB
}

float Adsr::at(double t, double held) const {
    auto heldLevel = [this](double u) {
        if (u < attack) return static_cast<float>(u / attack);
        u -= attack;
        if (u < decay) {
            const double x = 1.0 - u / decay;
            return static_cast<float>(sustain + (1.0 - sustain) * x * x);
        }
        return sustain;
    };
    if (t < held) return heldLevel(t);
    const double x = (t - held) / release;
    if (x >= 1.0) return 0.0f;
    // The release starts from the level reached at `held`, so a note let go during its attack
    // fades without a jump.
    return heldLevel(held) * static_cast<float>((1.0 - x) * (1.0 - x));
}

double decayFactor(double ringSeconds) {
    return std::exp(-ln1000 / (ringSeconds * sampleRate));
}

float ringDown(double t, double ringSeconds) {
    return static_cast<float>(std::exp(-ln1000 * t / ringSeconds));
}

}  // namespace wt::synth
