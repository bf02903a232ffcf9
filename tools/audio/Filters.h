#pragma once
// The two filters every sound here is shaped with.
namespace wt::synth {

// One-pole smoother: darkens a pluck's noise without any resonance of its own.
class OnePole {
public:
    void setCutoff(double hz);
    float lowpass(float x);

private:
    float a_ = 1.0f;
    float y_ = 0.0f;
};

// State-variable filter in trapezoidal form: stays stable while its cutoff sweeps every few
// samples, and gives lowpass, bandpass (a gain of 1 at the centre) and highpass at once.
class Svf {
public:
    struct Output {
        float low;
        float band;
        float high;
    };
    void set(double hz, double q);
    Output process(float x);

private:
    double a1_ = 0.0;
    double a2_ = 0.0;
    double a3_ = 0.0;
    double k_ = 1.0;
    double ic1_ = 0.0;
    double ic2_ = 0.0;
};

}  // namespace wt::synth
