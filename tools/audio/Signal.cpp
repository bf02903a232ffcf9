/*
 * Allocates, measures and finishes mono clips held as float samples. Times in seconds become
 * sample counts in one place, which the fades, the limiter and the write windows share. The
 * finishing steps rewrite the clip in place; saturating and peak scaling first measure the current
 * peak, so their result depends on what ran before them.
 */
#include "Signal.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace wt::synth {

std::size_t toSamples(double seconds) {
    // Zero and negative times give 0, so a negative time cannot wrap to a huge unsigned count;
    // 0.0015 s gives 33.
    return seconds <= 0.0 ? 0 : static_cast<std::size_t>(std::lround(seconds * sampleRate));
}

Samples silence(double seconds) {
    return Samples(toSamples(seconds), 0.0f);
}

Window windowFor(const Samples& out, double at, double seconds) {
    const std::size_t start = toSamples(at);
    // Returning here also keeps the subtraction below from wrapping when start lies past the end.
    if (start >= out.size()) return {start, 0};
    return {start, std::min(toSamples(seconds), out.size() - start)};
}

void removeDc(Samples& samples) {
    const double pole = 1.0 - 2.0 * pi * 15.0 / sampleRate;
    double previousIn = 0.0;
    double previousOut = 0.0;
    for (float& x : samples) {
        const double y = x - previousIn + pole * previousOut;
        previousIn = x;
        previousOut = y;
        x = static_cast<float>(y);
    }
}

namespace {
float rampAt(std::size_t i, std::size_t n) {
    // Gives 0 at i = 0, 0.5 halfway and just under 1 at n - 1.
    return static_cast<float>(0.5 - 0.5 * std::cos(pi * static_cast<double>(i) / static_cast<double>(n)));
}
}  // namespace

void fadeIn(Samples& samples, double seconds) {
    const std::size_t n = std::min(toSamples(seconds), samples.size());
    for (std::size_t i = 0; i < n; ++i) samples[i] *= rampAt(i, n);
}

void fadeOut(Samples& samples, double seconds) {
    const std::size_t n = std::min(toSamples(seconds), samples.size());
    for (std::size_t i = 0; i < n; ++i) samples[samples.size() - 1 - i] *= rampAt(i, n);
}

void saturate(Samples& samples, float drive) {
    const float peak = peakOf(samples);
    if (peak <= 0.0f) return;
    // Dividing by tanh(drive) maps the peak back onto itself, so quieter samples rise towards it
    // while the peak stays put.
    const float makeUp = peak / std::tanh(drive);
    for (float& x : samples) x = std::tanh(drive * x / peak) * makeUp;
}

void limitPeaks(Samples& samples, float ceiling, double releaseSeconds) {
    const std::size_t lookAhead = std::max<std::size_t>(1, toSamples(0.0015));
    const std::size_t n = samples.size();
    std::vector<float> needed(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float level = std::fabs(samples[i]);
        needed[i] = level > ceiling ? ceiling / level : 1.0f;
    }
    // The lowest gain needed anywhere in the next lookAhead samples (a sliding minimum)...
    std::vector<float> ahead(n);
    // Holds indices whose needed gain rises from front to back, so the front is the minimum; an
    // index leaves once it falls outside the look-ahead or an equal or lower gain arrives.
    std::deque<std::size_t> window;
    for (std::size_t i = n; i-- > 0;) {
        while (!window.empty() && needed[window.back()] >= needed[i]) window.pop_back();
        window.push_back(i);
        while (window.front() >= i + lookAhead) window.pop_front();
        ahead[i] = needed[window.front()];
    }
    // ...averaged over the same span, so the gain glides down and reaches it at the peak.
    const float release = static_cast<float>(1.0 - std::exp(-1.0 / (releaseSeconds * sampleRate)));
    double sum = 0.0;
    float gain = 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        sum += ahead[i];
        if (i >= lookAhead) sum -= ahead[i - lookAhead];
        // The averaged values all take sample i into account, so up to rounding the target does
        // not exceed needed[i]; near the start fewer than lookAhead values exist.
        const std::size_t count = std::min(i + 1, lookAhead);
        const auto target = static_cast<float>(sum / static_cast<double>(count));
        gain = target < gain ? target : gain + (target - gain) * release;
        samples[i] *= gain;
    }
}

void normalisePeak(Samples& samples, double peakDb) {
    const float peak = peakOf(samples);
    if (peak <= 0.0f) return;
    const float gain = dbToGain(peakDb) / peak;
    for (float& x : samples) x *= gain;
}

float dbToGain(double db) {
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

float peakOf(const Samples& samples) {
    float peak = 0.0f;
    for (float x : samples) peak = std::max(peak, std::fabs(x));
    return peak;
}

float rmsOf(const Samples& samples) {
    if (samples.empty()) return 0.0f;
    double sum = 0.0;
    for (float x : samples) sum += static_cast<double>(x) * x;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

}  // namespace wt::synth
