#pragma once
// Writes the notes of a song's parts from its chords: pad chords, bass lines, arpeggios, drum
// patterns and melodies.
//
// Bar patterns are strings with one character per grid step (the bar divided evenly):
// '-' holds the previous note, '.' is a rest; drums use 'x' (accent) and 'o' (soft), rhythms and
// arpeggios 'x', bass lines 'r' (root), 'f' (fifth) and 'u' (root an octave up).
#include "Sequencer.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace wt::synth {

struct Chord {
    int root;  // pitch class, C = 0
    std::vector<int> intervals;
};
// Chord names separated by spaces, one per bar: "D A Bm G | Em7 Cmaj7 Asus4 Fadd9"; '|' is ignored.
std::vector<Chord> parseChords(std::string_view text);

struct Scale {
    int tonic;  // pitch class
    std::array<int, 7> steps;
    bool contains(int midi) const;
    // Moves `degrees` scale tones up (positive) or down from `midi`.
    int step(int midi, int degrees) const;
};
Scale majorScale(int tonic);

// What every writer of one song shares: the metre, the key and one chord per bar.
struct Score {
    int beatsPerBar;
    Scale scale;
    std::vector<Chord> chords;
};

struct Bars {
    int first;
    int count;
};

// Sustained chord tones voiced within six semitones of `centreMidi`.
void writePad(Part& part, const Score& score, Bars bars, int centreMidi, float velocity);
// Roots from the octave starting at `lowMidi`.
void writeBass(Part& part, const Score& score, Bars bars, std::string_view pattern, int lowMidi, float velocity);
// `tones` picks, onset by onset, among the chord tones rising from `lowMidi` ('0' the lowest).
void writeArpeggio(Part& part, const Score& score, Bars bars, std::string_view pattern, std::string_view tones,
                   int lowMidi, float velocity);
void writeDrum(Part& part, const Score& score, Bars bars, std::string_view pattern);

struct MelodyStyle {
    int lowMidi;
    int highMidi;
    std::vector<std::string_view> rhythms;  // one is drawn per bar
    std::string_view cadence;               // the rhythm of a phrase's last bar
    float velocity;
};
// One phrase over `bars`: chord tones on strong beats, scale steps between, rising then falling.
// The same seed over the same chords gives the same phrase; `resolve` ends it on the tonic
// instead of leaving it open, so a repeat can answer the first statement.
void writeMelody(Part& part, const Score& score, Bars bars, const MelodyStyle& style, std::uint64_t seed,
                 bool resolve);

}  // namespace wt::synth
