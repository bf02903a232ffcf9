#pragma once
// Note envelopes: attack-decay-sustain-release for held notes, plain ring-down for struck ones.
namespace wt::synth {

struct Adsr {
    double attack = 0.01;
    double decay = 0.1;
    float sustain = 0.7f;
    double release = 0.2;

    // Level `t` seconds into a note held for `held` seconds; zero once the release has run out.
    float at(double t, double held) const;
    double length(double held) const { return held + release; }
};

// Per-sample multiplier that loses 60 dB over `ringSeconds`.
double decayFactor(double ringSeconds);
// Level `t` seconds into a sound that loses 60 dB over `ringSeconds`.
float ringDown(double t, double ringSeconds);

}  // namespace wt::synth
