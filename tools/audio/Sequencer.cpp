#include "Sequencer.h"

#include "Random.h"
#include "Reverb.h"

#include <algorithm>
#include <cmath>

namespace wt::synth {

double midiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

namespace {
// Keeps the three songs about equally loud once each is normalised to the same peak.
constexpr double maxCrestDb = 15.0;
}  // namespace

Samples renderSong(const Song& song) {
    const double beatSeconds = 60.0 / song.bpm;
    const double barSeconds = beatSeconds * song.beatsPerBar;
    Samples mix = silence(barSeconds * song.bars);
    Samples send(mix.size(), 0.0f);
    Samples voice(mix.size(), 0.0f);
    Rng rng(song.seed);
    for (const Part& part : song.parts) {
        std::fill(voice.begin(), voice.end(), 0.0f);
        for (const NoteEvent& note : part.notes) {
            // A few milliseconds of looseness and a little velocity spread keep it from sounding stamped.
            const double looseness = note.beat > 0.0 ? rng.bipolar() * 0.005 : 0.0;
            const float velocity = note.velocity * rng.range(0.9f, 1.0f);
            playNote(part.instrument, voice, note.beat * beatSeconds + looseness, note.beats * beatSeconds,
                     midiToHz(note.midi), velocity, rng);
        }
        for (std::size_t i = 0; i < mix.size(); ++i) {
            mix[i] += voice[i] * part.gain;
            send[i] += voice[i] * part.gain * part.reverbSend;
        }
    }
    Reverb reverb(song.room, 0.45f);
    for (std::size_t i = 0; i < mix.size(); ++i) mix[i] += reverb.process(send[i]);
    limitPeaks(mix, rmsOf(mix) * dbToGain(maxCrestDb), 0.08);
    fadeOut(mix, std::min(barSeconds, 3.0));
    return mix;
}

}  // namespace wt::synth
