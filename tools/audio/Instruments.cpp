/*
 * Renders single notes by adding samples into a shared buffer, so overlapping notes mix. playNote
 * picks the voice. The pitched ones either run their own loop over the window windowFor returns or
 * combine the shared sound shapes, while the drums use the shapes alone and ignore pitch and held
 * time. Random numbers come from the caller's generator, so the order of notes affects the result.
 */
#include "Instruments.h"

#include "Envelope.h"
#include "Filters.h"
#include "Oscillators.h"
#include "SoundShapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace wt::synth {

namespace {

// A plucked string (Karplus-Strong): a burst of noise circulating in a tuned, slightly lossy delay
// line; the fractional tap keeps high notes in tune at this sample rate.
void pluck(Samples& out, double at, double held, double hz, float velocity, Rng& rng) {
    // Higher strings die sooner: 1.6 seconds at 220 Hz, 0.8 at 880 Hz.
    const double ring = std::clamp(1.6 * std::sqrt(220.0 / hz), 0.5, 3.0);
    constexpr double muteSeconds = 0.25;  // the player's hand stops the string after the note
    const Window w = windowFor(out, at, std::min(held + muteSeconds, ring));
    // Leaves before any random number is drawn, so such a note does not disturb the ones after it.
    if (w.length == 0) return;

    const double delay = sampleRate / hz - 0.5;  // the averaging below adds half a sample
    const auto whole = static_cast<std::size_t>(delay);
    // A period of 100.25 samples gives a delay of 99.75: 99 whole samples and a fraction of 0.75.
    const auto frac = static_cast<float>(delay - static_cast<double>(whole));
    // The wave passes the loop about hz times a second, so this factor multiplies up to 0.001 over
    // the ring time. At 220 Hz that is 352 passes at about 0.981 each.
    const auto loss = static_cast<float>(std::pow(0.001, 1.0 / (hz * ring)));

    // The pick: one period of dark noise without offset, scaled to a known peak and eased in over
    // a few milliseconds, so the attack does not spike far above the ringing string.
    std::vector<float> burst(whole + 1);
    OnePole soften, soften2;
    // A harder pick is brighter: the cutoff is 1100 Hz at velocity 0.5 and 1750 Hz at 1.
    soften.setCutoff(450.0 + 1300.0 * velocity);
    soften2.setCutoff(450.0 + 1300.0 * velocity);
    float mean = 0.0f;
    for (float& b : burst) {
        b = soften2.lowpass(soften.lowpass(rng.bipolar()));
        mean += b;
    }
    mean /= static_cast<float>(burst.size());
    // The small floor avoids dividing by zero if the burst is silent.
    float peak = 1e-6f;
    for (float& b : burst) {
        b -= mean;
        peak = std::max(peak, std::fabs(b));
    }
    for (float& b : burst) b /= peak;

    // Two more slots than the whole delay, so that the taps `whole` and `whole + 1` samples back
    // both still exist when read.
    std::vector<float> line(whole + 2, 0.0f);
    const std::size_t size = line.size();
    std::size_t write = 0;
    float lastTap = 0.0f;
    const std::size_t heldSamples = toSamples(held);
    const auto muteSamples = static_cast<float>(toSamples(muteSeconds));
    const auto attackSamples = static_cast<float>(toSamples(0.004));
    for (std::size_t n = 0; n < w.length; ++n) {
        // Adding the size before subtracting keeps the unsigned index from wrapping below zero.
        const float a = line[(write + size - whole) % size];
        const float b = line[(write + 1) % size];
        const float tap = a + frac * (b - a);
        // The burst feeds only the first period; after that the loop lives on its own output.
        // Averaging neighbouring taps dulls high partials faster than low ones.
        const float y = (n < burst.size() ? burst[n] : 0.0f) + loss * 0.5f * (tap + lastTap);
        lastTap = tap;
        line[write] = y;
        write = (write + 1) % size;
        // The level shapes only what is heard, not what circulates in the line.
        float level = velocity * 1.5f * std::min(1.0f, static_cast<float>(n) / attackSamples);
        if (n > heldSamples) {
            const float x = std::min(1.0f, static_cast<float>(n - heldSamples) / muteSamples);
            // Squared fade to silence: halfway through the mute a quarter of the level is left.
            level *= (1.0f - x) * (1.0f - x);
        }
        out[w.start + n] += y * level;
    }
}

// Two slightly detuned saws and a sub-octave sine, softened by a slowly breathing lowpass.
void pad(Samples& out, double at, double held, double hz, float velocity, Rng& rng) {
    const Adsr envelope{.attack = 0.7, .decay = 0.6, .sustain = 0.75f, .release = 1.4};
    const Window w = windowFor(out, at, envelope.length(held));
    Phase upper, lower, sub;
    // The saws lie about six cents to either side of the note; at 220 Hz their fundamentals beat
    // about 1.5 times a second.
    upper.setFrequency(hz * 1.0035);
    lower.setFrequency(hz / 1.0035);
    sub.setFrequency(hz * 0.5);
    // Random starting phases keep the notes of a chord from all beginning in step.
    upper.value = rng.uniform();
    lower.value = rng.uniform();
    const double breath = rng.range(0.0f, 1.0f);
    Svf filter;
    for (std::size_t n = 0; n < w.length; ++n) {
        const double t = static_cast<double>(n) / sampleRate;
        // Updating the cutoff every 32 samples spares a tangent per sample, and the slow sweep
        // hides the steps. At 220 Hz it moves between 750 and 1250 Hz.
        if (n % 32 == 0) {
            const double cutoff = std::min(3000.0, hz * 2.5 + 450.0 + 250.0 * std::sin(2.0 * pi * (0.15 * t + breath)));
            filter.set(cutoff, 0.8);
        }
        const float raw = 0.5f * (sawWave(upper.advance(), upper.step) + sawWave(lower.advance(), lower.step)) +
                          0.35f * sineWave(sub.advance());
        out[w.start + n] += filter.process(raw).low * envelope.at(t, held) * velocity * 0.5f;
    }
}

// A wooden bar: its first three modes sit near 1 : 4 : 10.
void mallet(Samples& out, double at, double held, double hz, float velocity, Rng& rng) {
    (void)held;
    const double ring = std::clamp(1.3 * std::sqrt(400.0 / hz), 0.4, 2.2);
    // The upper modes are weaker and ring shorter, so the strike is bright and the tail nearly
    // pure.
    modalHit(out, at, {{hz, ring, 1.0f}, {hz * 3.99, ring * 0.3, 0.25f}, {hz * 10.65, 0.08, 0.06f}}, velocity * 0.6f);
    noiseBurst(out, at,
               {.seconds = 0.012, .attack = 0.0005, .ring = 0.008, .filter = FilterKind::Band, .fromHz = hz * 6.0,
                .gain = 0.08f * velocity},
               rng);
}

// A breathy flute: a near-sine with a touch of upper harmonics, delayed vibrato and breath noise.
void flute(Samples& out, double at, double held, double hz, float velocity, Rng& rng) {
    const Adsr envelope{.attack = 0.09, .decay = 0.2, .sustain = 0.85f, .release = 0.18};
    const Window w = windowFor(out, at, envelope.length(held));
    Phase phase;
    Svf breath;
    // The breath noise is centred an octave above the note.
    breath.set(hz * 2.0, 1.5);
    for (std::size_t n = 0; n < w.length; ++n) {
        const double t = static_cast<double>(n) / sampleRate;
        // The pitch sways by half a percent at most, and reaches that depth only after 0.4
        // seconds.
        const double vibrato = 0.005 * std::sin(2.0 * pi * 5.2 * t) * std::min(1.0, t / 0.4);
        phase.setFrequency(hz * (1.0 + vibrato));
        const double p = phase.advance();
        // All harmonics read the same phase, so they follow the vibrato together.
        const float tone = 0.8f * sineWave(p) + 0.12f * sineWave(2.0 * p) + 0.05f * sineWave(3.0 * p);
        const float air = breath.process(rng.bipolar()).band * 0.25f;
        out[w.start + n] += (tone + air) * envelope.at(t, held) * velocity * 0.7f;
    }
}

// A soft FM bell: the modulator's brightness fades faster than the tone.
void bell(Samples& out, double at, double held, double hz, float velocity, Rng& rng) {
    (void)rng;
    const double ring = std::clamp(2.2 * std::pow(600.0 / hz, 0.3), 0.8, 3.0);
    constexpr double dampSeconds = 0.6;
    const Window w = windowFor(out, at, std::min(ring, held + dampSeconds));
    const std::size_t heldSamples = toSamples(held);
    const auto dampSamples = static_cast<float>(toSamples(dampSeconds));
    Phase carrier, modulator;
    carrier.setFrequency(hz);
    // A ratio that is not a whole number puts sidebands between the harmonics, which gives the
    // metallic colour.
    modulator.setFrequency(hz * 3.5);
    for (std::size_t n = 0; n < w.length; ++n) {
        const double t = static_cast<double>(n) / sampleRate;
        // The index falls from 1.65 towards 0.15, so a little modulation remains in the tail.
        const double index = 1.4 * std::exp(-t / 0.25) + 0.15;
        const double c = carrier.advance();
        const double m = modulator.advance();
        float v = static_cast<float>(std::sin(2.0 * pi * c + index * std::sin(2.0 * pi * m))) * ringDown(t, ring);
        v += 0.25f * sineWave(2.0 * c) * ringDown(t, ring * 0.4);
        // A rise of three milliseconds avoids a click at the onset.
        const float rise = t < 0.003 ? static_cast<float>(t / 0.003) : 1.0f;
        float level = velocity * 0.6f * rise;
        // Past the held time the bell is damped over 0.6 seconds, with the same squared curve as
        // the pluck.
        if (n > heldSamples) {
            const float x = std::min(1.0f, static_cast<float>(n - heldSamples) / dampSamples);
            level *= (1.0f - x) * (1.0f - x);
        }
        out[w.start + n] += v * level;
    }
}

// A round bass: sine with a little second harmonic so it still carries on small speakers.
void bass(Samples& out, double at, double held, double hz, float velocity, Rng& rng) {
    (void)rng;
    const Adsr envelope{.attack = 0.012, .decay = 0.25, .sustain = 0.65f, .release = 0.12};
    // The window includes the release, so the note fades out instead of being cut at the end of
    // its held time.
    const Window w = windowFor(out, at, envelope.length(held));
    Phase phase;
    phase.setFrequency(hz);
    for (std::size_t n = 0; n < w.length; ++n) {
        const double t = static_cast<double>(n) / sampleRate;
        const double p = phase.advance();
        out[w.start + n] += (sineWave(p) + 0.25f * sineWave(2.0 * p)) * envelope.at(t, held) * velocity * 0.8f;
    }
}

void kick(Samples& out, double at, float velocity, Rng& rng) {
    thump(out, at, {.fromHz = 120.0, .toHz = 48.0, .sweep = 0.07, .ring = 0.4, .gain = velocity});
    // A very short burst of noise adds the click of the beater to the low thump.
    noiseBurst(out, at,
               {.seconds = 0.012, .attack = 0.0005, .ring = 0.01, .filter = FilterKind::Low, .fromHz = 3000.0,
                .gain = 0.2f * velocity},
               rng);
}

void shaker(Samples& out, double at, float velocity, Rng& rng) {
    noiseBurst(out, at,
               {.seconds = 0.09, .attack = 0.012, .ring = 0.06, .filter = FilterKind::High, .fromHz = 6000.0,
                .toHz = 5000.0, .gain = 1.2f * velocity},
               rng);
}

void rim(Samples& out, double at, float velocity, Rng& rng) {
    noiseBurst(out, at,
               {.seconds = 0.07, .attack = 0.001, .ring = 0.05, .filter = FilterKind::Band, .fromHz = 1800.0,
                .q = 1.2, .gain = 1.2f * velocity},
               rng);
    // A single short mode at 820 Hz gives the noise a pitched knock.
    modalHit(out, at, {{820.0, 0.05, 0.6f}}, velocity);
}

}  // namespace

void playNote(Instrument instrument, Samples& out, double at, double held, double hz, float velocity, Rng& rng) {
    switch (instrument) {
        case Instrument::Pluck: pluck(out, at, held, hz, velocity, rng); break;
        case Instrument::Pad: pad(out, at, held, hz, velocity, rng); break;
        case Instrument::Mallet: mallet(out, at, held, hz, velocity, rng); break;
        case Instrument::Flute: flute(out, at, held, hz, velocity, rng); break;
        case Instrument::Bell: bell(out, at, held, hz, velocity, rng); break;
        case Instrument::Bass: bass(out, at, held, hz, velocity, rng); break;
        case Instrument::Kick: kick(out, at, velocity, rng); break;
        case Instrument::Shaker: shaker(out, at, velocity, rng); break;
        case Instrument::Rim: rim(out, at, velocity, rng); break;
    }
}

}  // namespace wt::synth
