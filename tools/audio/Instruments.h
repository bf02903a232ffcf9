#pragma once
// The voices the songs are played on (and the pick-up chime borrows).
#include "Random.h"
#include "Signal.h"

namespace wt::synth {

enum class Instrument { Pluck, Pad, Mallet, Flute, Bell, Bass, Kick, Shaker, Rim };

// Adds one note into `out` at `at` seconds, held for `held` seconds; struck and plucked voices ring
// on past the hold until they are damped, drums ignore pitch and hold.
void playNote(Instrument instrument, Samples& out, double at, double held, double hz, float velocity, Rng& rng);

}  // namespace wt::synth
