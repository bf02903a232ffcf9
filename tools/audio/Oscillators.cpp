#include "Oscillators.h"

#include "Envelope.h"
#include "Signal.h"

#include <cmath>

namespace wt::synth {

void Phase::setFrequency(double hz) {
    step = hz / sampleRate;
}

double Phase::advance() {
    const double current = value;
    value += step;
    value -= std::floor(value);
    return current;
}

float sineWave(double phase) {
    return static_cast<float>(std::sin(2.0 * pi * phase));
}

namespace {
// Smooths the saw's jump over one sample on either side of the wrap.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
}  // namespace

float sawWave(double phase, double step) {
    return static_cast<float>(2.0 * phase - 1.0 - polyBlep(phase, step));
}

Resonator::Resonator(double hz, double ringSeconds, float amplitude) {
    const double w = 2.0 * pi * hz / sampleRate;
    const double r = decayFactor(ringSeconds);
    a1_ = 2.0 * r * std::cos(w);
    a2_ = r * r;
    // Seed the history so that the output is amplitude * r^n * sin(w n) from n = 0.
    y1_ = -amplitude * std::sin(w) / r;
    y2_ = -amplitude * std::sin(2.0 * w) / (r * r);
}

float Resonator::next() {
    const double y = a1_ * y1_ - a2_ * y2_;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

}  // namespace wt::synth
