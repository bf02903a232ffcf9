/*
 * Filters one sample at a time, each result depending on state kept from the samples before.
 */
#include "Filters.h"

#include "Signal.h"

#include <algorithm>
#include <cmath>

namespace wt::synth {

void OnePole::setCutoff(double hz) {
    a_ = static_cast<float>(1.0 - std::exp(-2.0 * pi * hz / sampleRate));
}

float OnePole::lowpass(float x) {
    y_ += a_ * (x - y_);
    return y_;
}

void Svf::set(double hz, double q) {
    // Keeps the tangent's argument below a quarter turn, where g would grow without bound, and
    // keeps the cutoff above zero.
    hz = std::clamp(hz, 10.0, 0.45 * sampleRate);
    const double g = std::tan(pi * hz / sampleRate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

Svf::Output Svf::process(float x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {static_cast<float>(v2), static_cast<float>(k_ * v1), static_cast<float>(x - k_ * v1 - v2)};
}

}  // namespace wt::synth
