#pragma once
// The shapes sound effects (and the drum voices) are assembled from: filtered noise bursts,
// struck modes, pitch-dropping thumps, crackles of tiny grains, bubbles and stick-slip creaks.
// Each adds itself into a clip at a time in seconds; whatever runs past the clip's end is cut.
#include "Random.h"
#include "Signal.h"

#include <array>
#include <vector>

namespace wt::synth {

enum class FilterKind { Low, Band, High };

struct NoiseBurst {
    double seconds = 0.1;
    double attack = 0.002;  // rise time
    double ring = 0.1;      // after the rise, falls by 60 dB over this long
    FilterKind filter = FilterKind::Band;
    double fromHz = 1000.0;  // cutoff at the start, swept exponentially to toHz
    double toHz = 0.0;       // 0: no sweep
    double q = 0.7;
    float gain = 1.0f;
};
void noiseBurst(Samples& out, double at, const NoiseBurst& burst, Rng& rng);

struct Mode {
    double hz;
    double ring;  // 60 dB decay time
    float amp;
};
// Modes above the audible band of the clip rate are skipped rather than aliased.
void modalHit(Samples& out, double at, const std::vector<Mode>& modes, float gain);

// A sine whose pitch glides from fromHz down to toHz; kicks, footfalls, thuds, booms.
struct Thump {
    double fromHz;
    double toHz;
    double sweep;  // most of the glide happens within this long
    double ring;
    float gain;
};
void thump(Samples& out, double at, const Thump& thump);

// Short band-limited grains at random moments, thinning out from startRate to endRate per second;
// splinters, gravel, grass, teeth.
struct Crackle {
    double seconds;
    double startRate;
    double endRate;
    double lowHz;
    double highHz;
    double grainRing;
    float gain;
};
void crackle(Samples& out, double at, const Crackle& crackle, Rng& rng);

// A rising sine blip, the sound of an air pocket closing in water.
void bubble(Samples& out, double at, double hz, double seconds, float gain);

// Stick-slip friction: an irregular pulse train from fromRate to toRate pulses per second,
// ringing three body resonances; creaking wood, a growl.
struct Creak {
    double seconds;
    double fromRate;
    double toRate;
    std::array<double, 3> bodyHz;
    float gain;
};
void creak(Samples& out, double at, const Creak& creak, Rng& rng);

}  // namespace wt::synth
