#pragma once
// Mono clips at the game's sample rate, and the finishing steps every clip goes through.
#include <cstddef>
#include <vector>

namespace wt::synth {

constexpr int sampleRate = 22050;
constexpr double pi = 3.14159265358979323846;

using Samples = std::vector<float>;

std::size_t toSamples(double seconds);
Samples silence(double seconds);

// The stretch of a buffer a sound starting at `at` seconds and lasting `seconds` may write to;
// sounds that would run past the end of a clip are cut there.
struct Window {
    std::size_t start = 0;
    std::size_t length = 0;
};
Window windowFor(const Samples& out, double at, double seconds);

// Filtered noise and pitch drops leave a sub-audible offset that would waste headroom.
void removeDc(Samples& samples);
// Raised-cosine ramps: a clip that starts or stops on a non-zero sample clicks.
void fadeIn(Samples& samples, double seconds);
void fadeOut(Samples& samples, double seconds);
// Soft clipping relative to the current peak; thickens loud transients such as a blast.
void saturate(Samples& samples, float drive);
// Turns down the few peaks above `ceiling` (a linear level) with a look-ahead so that the gain is
// already down when a peak arrives, then lets it recover over `releaseSeconds`. One plucked
// attack would otherwise set the level of a whole song.
void limitPeaks(Samples& samples, float ceiling, double releaseSeconds);
// Scales so that the loudest sample sits at `peakDb` dBFS; silence stays silence.
void normalisePeak(Samples& samples, double peakDb);

float dbToGain(double db);
float peakOf(const Samples& samples);
float rmsOf(const Samples& samples);

}  // namespace wt::synth
