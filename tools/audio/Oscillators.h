#pragma once
// Periodic waveforms read from a phase, and struck modes that ring down.
namespace wt::synth {

// Phase in cycles, kept in [0, 1); `step` is cycles per sample.
struct Phase {
    double value = 0.0;
    double step = 0.0;
    void setFrequency(double hz);
    // Returns the phase before stepping.
    double advance();
};

float sineWave(double phase);
// Band-limited with polyBLEP: at this low sample rate a naive saw aliases audibly on high notes.
float sawWave(double phase, double step);

// A sine that falls by 60 dB over `ringSeconds`, computed by a two-pole recursion so that
// banks of modes cost no sin() per sample.
class Resonator {
public:
    Resonator(double hz, double ringSeconds, float amplitude);
    float next();

private:
    double a1_;
    double a2_;
    double y1_;
    double y2_;
};

}  // namespace wt::synth
