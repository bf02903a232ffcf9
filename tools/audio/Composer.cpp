/*
 * Turns chord names and bar patterns into notes timed in beats from bar 0. parseChords supplies
 * the chords a Score holds, one per bar. The writers walk their bars, pick pitches from the bar's
 * chord or the scale and append to the part, so several calls can build up one part. Onsets come
 * from parsePattern, except for pads, which hold whole bars. Only the melody draws random numbers,
 * from its own seeded generator. A bar without a chord throws, but not in writeDrum, which never
 * looks at chords.
 */
#include "Composer.h"

#include "Random.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace wt::synth {

namespace {

// The remainder of a negative number is negative in C++, hence the second wrap: -1 gives 11.
int pitchClass(int midi) {
    return ((midi % 12) + 12) % 12;
}

// The pitch of class `pc` in [low, low + 12).
int placeAbove(int pc, int low) {
    // For class 0 above 57 the distance is 3, which gives 60.
    return low + pitchClass(pc - low);
}

// Compares pitch classes, so the 14 of an add9 chord also matches the tone two semitones above the
// root.
bool chordHas(const Chord& chord, int midi) {
    return std::any_of(chord.intervals.begin(), chord.intervals.end(),
                       [&](int interval) { return pitchClass(chord.root + interval) == pitchClass(midi); });
}

// Always moves at least one semitone, even from a chord tone: up from 60 in C major gives 64. The
// chord needs at least one interval, or the search never ends.
int chordToneToward(const Chord& chord, int from, int direction) {
    int midi = from;
    do midi += direction;
    while (!chordHas(chord, midi));
    return midi;
}

struct Hit {
    double beat;  // within the bar
    double beats;
    char symbol;
};

// Over four beats "x-.x" gives a two-beat hit at 0 and a one-beat hit at 3. A '-' with nothing to
// hold, at the start or after a rest, acts as a rest.
std::vector<Hit> parsePattern(std::string_view pattern, int beatsPerBar) {
    std::vector<Hit> hits;
    if (pattern.empty()) return hits;
    const double step = static_cast<double>(beatsPerBar) / static_cast<double>(pattern.size());
    bool holding = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '-') {
            if (holding) hits.back().beats += step;
        } else if (c == '.') {
            holding = false;
        } else {
            hits.push_back({static_cast<double>(i) * step, step, c});
            holding = true;
        }
    }
    return hits;
}

const Chord& chordAt(const Score& score, int bar) {
    // The sign is tested before the cast, which would turn a negative bar into a huge index.
    if (bar < 0 || static_cast<std::size_t>(bar) >= score.chords.size())
        throw std::out_of_range("bar " + std::to_string(bar) + " has no chord");
    return score.chords[static_cast<std::size_t>(bar)];
}

double barStart(const Score& score, int bar) {
    return static_cast<double>(bar) * score.beatsPerBar;
}

// Beat 0 is strong, and so is the middle of an even bar: 0 and 2 in four beats, only 0 in three.
// The tolerance absorbs rounding in onsets computed from the grid step.
bool isStrongBeat(double beat, int beatsPerBar) {
    if (std::fabs(beat - std::round(beat)) > 1e-9) return false;
    const long b = std::lround(beat);
    return b == 0 || (beatsPerBar % 2 == 0 && b == beatsPerBar / 2);
}

// Where a phrase comes to rest: the tonic (or the chord's root) when it resolves, the chord's
// third when it stays open.
int cadenceTone(const Chord& chord, const Scale& scale, int pitch, bool resolve, const MelodyStyle& style) {
    int pc;
    if (resolve) {
        pc = chordHas(chord, scale.tonic) ? scale.tonic : chord.root;
    } else {
        // The second listed interval is the third in most qualities, but the suspended tone in
        // sus2 and sus4.
        pc = chord.root + (chord.intervals.size() > 1 ? chord.intervals[1] : 0);
    }
    // Lands from six semitones below the current pitch to five above, so the last move stays
    // small. The octave shifts then bring it back into the style's range.
    int midi = placeAbove(pc, pitch - 6);
    if (midi > style.highMidi) midi -= 12;
    if (midi < style.lowMidi) midi += 12;
    return midi;
}

}  // namespace

std::vector<Chord> parseChords(std::string_view text) {
    static const std::pair<std::string_view, std::vector<int>> qualities[] = {
        {"", {0, 4, 7}},          {"m", {0, 3, 7}},       {"7", {0, 4, 7, 10}},   {"maj7", {0, 4, 7, 11}},
        {"m7", {0, 3, 7, 10}},    {"sus2", {0, 2, 7}},    {"sus4", {0, 5, 7}},    {"add9", {0, 4, 7, 14}},
    };
    static constexpr int letterClass[] = {9, 11, 0, 2, 4, 5, 7};  // A..G

    std::vector<Chord> chords;
    std::size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '|') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '|') ++end;
        const std::string_view name = text.substr(i, end - i);
        i = end;
        // The name holds at least one character here, because separators were skipped above.
        if (name[0] < 'A' || name[0] > 'G') throw std::invalid_argument("bad chord name: " + std::string(name));
        int root = letterClass[name[0] - 'A'];
        std::size_t at = 1;
        if (at < name.size() && (name[at] == '#' || name[at] == 'b')) {
            root += name[at] == '#' ? 1 : -1;
            ++at;
        }
        // The whole remainder must match a quality, so "m7" and "maj7" cannot be confused and
        // trailing characters are rejected.
        const std::string_view quality = name.substr(at);
        const auto found = std::find_if(std::begin(qualities), std::end(qualities),
                                        [&](const auto& q) { return q.first == quality; });
        if (found == std::end(qualities)) throw std::invalid_argument("bad chord name: " + std::string(name));
        // An accidental can leave the octave: Cb is -1 and wraps to 11, B# is 12 and wraps to 0.
        chords.push_back({pitchClass(root), found->second});
    }
    return chords;
}

bool Scale::contains(int midi) const {
    const int degree = pitchClass(midi - tonic);
    return std::find(steps.begin(), steps.end(), degree) != steps.end();
}

// Counts only scale tones: two degrees up from 64 in C major passes 65 and stops at 67. From a
// pitch outside the scale, the first degree reaches the next scale tone that way. Zero degrees
// returns the pitch unchanged.
int Scale::step(int midi, int degrees) const {
    const int direction = degrees < 0 ? -1 : 1;
    for (int k = 0; k < std::abs(degrees); ++k) {
        do midi += direction;
        while (!contains(midi));
    }
    return midi;
}

Scale majorScale(int tonic) {
    return {pitchClass(tonic), {0, 2, 4, 5, 7, 9, 11}};
}

void writePad(Part& part, const Score& score, Bars bars, int centreMidi, float velocity) {
    for (int bar = bars.first; bar < bars.first + bars.count; ++bar) {
        const Chord& chord = chordAt(score, bar);
        // Each tone is placed on its own, so chords invert to stay near the centre: around 60, G
        // major becomes 55, 59, 62.
        for (int interval : chord.intervals) {
            part.notes.push_back({barStart(score, bar), static_cast<double>(score.beatsPerBar),
                                  placeAbove(chord.root + interval, centreMidi - 6), velocity});
        }
    }
}

void writeBass(Part& part, const Score& score, Bars bars, std::string_view pattern, int lowMidi, float velocity) {
    const std::vector<Hit> hits = parsePattern(pattern, score.beatsPerBar);
    for (int bar = bars.first; bar < bars.first + bars.count; ++bar) {
        const int root = placeAbove(chordAt(score, bar).root, lowMidi);
        for (const Hit& hit : hits) {
            // The fifth and the octave go above the placed root, so notes can reach 23 semitones
            // over lowMidi. Any other symbol plays the root.
            const int midi = hit.symbol == 'f' ? root + 7 : hit.symbol == 'u' ? root + 12 : root;
            // Sounding for nine tenths of the length leaves a small gap before the next note.
            part.notes.push_back({barStart(score, bar) + hit.beat, hit.beats * 0.9, midi, velocity});
        }
    }
}

void writeArpeggio(Part& part, const Score& score, Bars bars, std::string_view pattern, std::string_view tones,
                   int lowMidi, float velocity) {
    const std::vector<Hit> hits = parsePattern(pattern, score.beatsPerBar);
    std::vector<int> rising;
    for (int bar = bars.first; bar < bars.first + bars.count; ++bar) {
        const Chord& chord = chordAt(score, bar);
        rising.clear();
        // Two octaves of chord tones: C major from 60 gives 60, 64, 67, 72, 76, 79, so '3' picks
        // 72.
        for (int midi = lowMidi; midi < lowMidi + 24; ++midi)
            if (chordHas(chord, midi)) rising.push_back(midi);
        for (std::size_t h = 0; h < hits.size(); ++h) {
            // The tones repeat when a bar has more onsets than digits, and start over in each bar.
            // There must be at least one digit; an index past the top picks the highest tone.
            const auto index = static_cast<std::size_t>(tones[h % tones.size()] - '0');
            const int midi = rising[std::min(index, rising.size() - 1)];
            // Let arpeggiated notes overlap: the chord should ring, not tick.
            part.notes.push_back({barStart(score, bar) + hits[h].beat, hits[h].beats * 2.0, midi, velocity});
        }
    }
}

void writeDrum(Part& part, const Score& score, Bars bars, std::string_view pattern) {
    const std::vector<Hit> hits = parsePattern(pattern, score.beatsPerBar);
    for (int bar = bars.first; bar < bars.first + bars.count; ++bar) {
        for (const Hit& hit : hits)
            part.notes.push_back({barStart(score, bar) + hit.beat, hit.beats, 0, hit.symbol == 'x' ? 1.0f : 0.55f});
    }
}

void writeMelody(Part& part, const Score& score, Bars bars, const MelodyStyle& style, std::uint64_t seed,
                 bool resolve) {
    Rng rng(seed);
    // Starting one below the middle makes the middle itself a candidate. This lookup runs even for
    // a phrase of no bars, so the first bar needs a chord.
    int pitch = chordToneToward(chordAt(score, bars.first), (style.lowMidi + style.highMidi) / 2 - 1, 1);
    for (int b = 0; b < bars.count; ++b) {
        const int bar = bars.first + b;
        const Chord& chord = chordAt(score, bar);
        const bool lastBar = b == bars.count - 1;
        const std::string_view rhythm =
            lastBar ? style.cadence : style.rhythms[static_cast<std::size_t>(rng.below(static_cast<int>(style.rhythms.size())))];
        const std::vector<Hit> hits = parsePattern(rhythm, score.beatsPerBar);
        // An odd bar count gives the extra bar to the rising half: three bars rise for two and
        // fall for one.
        const bool rising = b < (bars.count + 1) / 2;
        for (std::size_t h = 0; h < hits.size(); ++h) {
            // The three chances are drawn for every note, used or not. Calls that differ only in
            // `resolve` therefore make the same draws and part only at the last note.
            int direction = rng.chance(rising ? 0.7f : 0.3f) ? 1 : -1;
            // The widest move is a fourth, so this keeps every note inside the range.
            if (pitch + 5 > style.highMidi) direction = -1;
            // Both limits can hold only if the range spans at least ten semitones; in a narrower
            // one this test wins.
            if (pitch - 5 < style.lowMidi) direction = 1;
            const bool strong = isStrongBeat(hits[h].beat, score.beatsPerBar);
            const bool stay = rng.chance(0.25f);
            const int degrees = rng.chance(0.2f) ? 2 : 1;
            if (lastBar && h + 1 == hits.size()) {
                pitch = cadenceTone(chord, score.scale, pitch, resolve, style);
            } else if (strong) {
                // A repeated pitch is kept only if it also belongs to this bar's chord.
                if (!(stay && chordHas(chord, pitch))) pitch = chordToneToward(chord, pitch, direction);
            } else {
                pitch = score.scale.step(pitch, direction * degrees);
            }
            const float velocity = style.velocity * (strong ? 1.0f : 0.8f);
            part.notes.push_back({barStart(score, bar) + hits[h].beat, hits[h].beats * 0.92, pitch, velocity});
        }
    }
}

}  // namespace wt::synth
