/*
 * Each shape adds its samples into the clip it is given, so sounds layer in any order and nothing
 * already there is overwritten. A shape takes its stretch of the clip from windowFor, then builds
 * an envelope and a source sample by sample. Noise goes through a swept filter, sines follow a
 * gliding phase, and struck modes come from resonators. The crackle has no synthesis of its own:
 * it scatters calls to the noise burst. Shapes that take an Rng advance the caller's generator, so
 * the order of calls affects the result.
 */
#include "SoundShapes.h"

#include "Envelope.h"
#include "Filters.h"
#include "Oscillators.h"

#include <algorithm>
#include <cmath>

namespace wt::synth {

namespace {
constexpr double highestMode = 0.45 * sampleRate;
// Cutoffs are recomputed every few samples: tan() per sample buys nothing audible.
constexpr std::size_t sweepStride = 8;

float pick(const Svf::Output& o, FilterKind kind) {
    switch (kind) {
        case FilterKind::Low: return o.low;
        case FilterKind::Band: return o.band;
        case FilterKind::High: return o.high;
    }
    return o.band;
}

// Ramps the last few milliseconds of a sound to zero, so cutting it off does not click.
float tailRamp(std::size_t n, std::size_t length, std::size_t tail) {
    // Needs n < length, since the subtraction is unsigned. With length 100 and tail 10, n = 89
    // still gives 1, n = 90 gives 0.9 and n = 99 gives 0.
    const std::size_t left = length - 1 - n;
    return left >= tail ? 1.0f : static_cast<float>(left) / static_cast<float>(tail);
}
}  // namespace

void noiseBurst(Samples& out, double at, const NoiseBurst& burst, Rng& rng) {
    const Window w = windowFor(out, at, burst.seconds);
    // The tail is at least one sample because tailRamp divides by it.
    const std::size_t tail = std::max<std::size_t>(1, std::min(toSamples(0.004), w.length));
    const double toHz = burst.toHz > 0.0 ? burst.toHz : burst.fromHz;
    const double ratio = toHz / burst.fromHz;
    Svf filter;
    for (std::size_t n = 0; n < w.length; ++n) {
        const double t = static_cast<double>(n) / sampleRate;
        // Equal times give equal pitch ratios: from 1000 to 4000 Hz the cutoff is 2000 Hz halfway.
        // Sample 0 always lands on the stride, so the filter is set before its first use. Without
        // a sweep the ratio is 1 and the cutoff stays put.
        if (n % sweepStride == 0) filter.set(burst.fromHz * std::pow(ratio, t / burst.seconds), burst.q);
        const float v = pick(filter.process(rng.bipolar()), burst.filter);
        float level;
        // A zero attack never enters this branch, so the division is safe from zero. The squared
        // sine passes 0.5 halfway through the rise.
        if (t < burst.attack) {
            const double s = std::sin(0.5 * pi * t / burst.attack);
            level = static_cast<float>(s * s);
        } else {
            level = ringDown(t - burst.attack, burst.ring);
        }
        out[w.start + n] += v * level * tailRamp(n, w.length, tail) * burst.gain;
    }
}

void modalHit(Samples& out, double at, const std::vector<Mode>& modes, float gain) {
    for (const Mode& mode : modes) {
        if (mode.hz >= highestMode) continue;
        // Each mode gets a window as long as its own ring, so short modes stop early while long
        // ones carry on.
        const Window w = windowFor(out, at, mode.ring);
        Resonator resonator(mode.hz, mode.ring, mode.amp * gain);
        for (std::size_t n = 0; n < w.length; ++n) out[w.start + n] += resonator.next();
    }
}

void thump(Samples& out, double at, const Thump& p) {
    const Window w = windowFor(out, at, p.ring);
    const double attack = 0.0015;
    Phase phase;
    for (std::size_t n = 0; n < w.length; ++n) {
        const double t = static_cast<double>(n) / sampleRate;
        // After one sweep time only e^-5, about 0.7%, of the glide is left: from 150 to 50 Hz, the
        // pitch is then about 50.7 Hz.
        phase.setFrequency(p.toHz + (p.fromHz - p.toHz) * std::exp(-5.0 * t / p.sweep));
        const float rise = t < attack ? static_cast<float>(t / attack) : 1.0f;
        out[w.start + n] += sineWave(phase.advance()) * rise * ringDown(t, p.ring) * p.gain;
    }
}

void crackle(Samples& out, double at, const Crackle& p, Rng& rng) {
    double t = 0.0;
    for (;;) {
        const double progress = t / p.seconds;
        const double rate = std::max(1.0, p.startRate + (p.endRate - p.startRate) * progress);
        // Exponentially distributed gaps make the grains independent of each other. At 100 grains
        // per second a draw of 0.5 gives 0.693 / 100, about 7 ms. The floor of 1 on the rate keeps
        // the gap finite and the loop moving forward.
        t += -std::log(1.0 - rng.uniform()) / rate;
        if (t >= p.seconds) break;
        // Spreads grains evenly over octaves, not hertz: between 500 and 8000 Hz a draw of 0.5
        // gives 2000 Hz.
        const double hz = p.lowHz * std::pow(p.highHz / p.lowHz, rng.uniform());
        const float level = p.gain * rng.range(0.3f, 1.0f) * static_cast<float>(1.0 - 0.5 * t / p.seconds);
        // The window outlasts attack plus ring, so a grain has decayed before it is cut. Its noise
        // comes from the same rng, so changing the grain length also changes every later grain.
        noiseBurst(out, at + t,
                   {.seconds = p.grainRing * 1.2 + 0.002,
                    .attack = 0.0003,
                    .ring = p.grainRing,
                    .filter = FilterKind::Band,
                    .fromHz = hz,
                    .q = 2.5,
                    .gain = level},
                   rng);
    }
}

void bubble(Samples& out, double at, double hz, double seconds, float gain) {
    const Window w = windowFor(out, at, seconds);
    const double attack = 0.001;
    Phase phase;
    for (std::size_t n = 0; n < w.length; ++n) {
        const double t = static_cast<double>(n) / sampleRate;
        // Rises linearly by one octave: 400 Hz becomes 600 halfway and nears 800 at the end.
        phase.setFrequency(hz * (1.0 + t / seconds));
        const float rise = t < attack ? static_cast<float>(t / attack) : 1.0f;
        out[w.start + n] += sineWave(phase.advance()) * rise * ringDown(t, seconds) * gain;
    }
}

void creak(Samples& out, double at, const Creak& p, Rng& rng) {
    const Window w = windowFor(out, at, p.seconds);
    // Pulses keep coming until the end and no decay envelope follows them, so this ramp alone
    // brings the creak to silence.
    const std::size_t tail = std::max<std::size_t>(1, std::min(toSamples(0.015), w.length));
    constexpr double bodyQ = 7.0;
    std::array<Svf, 3> body;
    std::array<float, 3> bodyGain{1.0f, 0.7f, 0.45f};
    for (std::size_t i = 0; i < body.size(); ++i) {
        body[i].set(p.bodyHz[i], bodyQ);
        // A one-sample pulse barely moves a narrow resonance; scale so each rings at about unit level.
        bodyGain[i] *= static_cast<float>(bodyQ / std::tan(pi * p.bodyHz[i] / sampleRate) * 0.15);
    }
    double pulsePhase = 0.0;
    float jitter = 1.0f;
    for (std::size_t n = 0; n < w.length; ++n) {
        const double t = static_cast<double>(n) / sampleRate;
        const double progress = t / p.seconds;
        pulsePhase += (p.fromRate + (p.toRate - p.fromRate) * progress) * jitter / sampleRate;
        float pulse = 0.0f;
        if (pulsePhase >= 1.0) {
            // Keeping the remainder instead of resetting to zero stops the pulse rate from
            // drifting. The new jitter then holds until the next pulse.
            pulsePhase -= 1.0;
            pulse = rng.range(0.4f, 1.0f);
            jitter = rng.range(0.75f, 1.25f);
        }
        float v = 0.0f;
        // The filters run on silent samples too; that is what lets the body ring between pulses.
        for (std::size_t i = 0; i < body.size(); ++i) v += body[i].process(pulse).band * bodyGain[i];
        // Swells in over the first third, as the strain builds.
        const float swell = static_cast<float>(std::min(1.0, progress * 3.0));
        out[w.start + n] += v * swell * tailRamp(n, w.length, tail) * p.gain;
    }
}

}  // namespace wt::synth
