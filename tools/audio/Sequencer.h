#pragma once
// Plays a song: parts of timed notes on instruments, mixed through a shared room.
#include "Instruments.h"
#include "Signal.h"

#include <cstdint>
#include <vector>

namespace wt::synth {

struct NoteEvent {
    double beat;   // from the start of the song
    double beats;  // how long the note is held
    int midi;
    float velocity;
};

struct Part {
    Instrument instrument;
    float gain;
    float reverbSend;
    std::vector<NoteEvent> notes;
};

struct Song {
    double bpm;
    int beatsPerBar;
    int bars;
    float room;  // reverb room size, 0..1
    std::uint64_t seed;
    std::vector<Part> parts;
};

double midiToHz(double midi);

// Exactly `bars` bars long, so the song loops on a bar line; the last bar fades out.
Samples renderSong(const Song& song);

}  // namespace wt::synth
