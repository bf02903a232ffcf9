// The three background songs: calm, outdoors, each in its own key, metre and band.
#include "ClipTable.h"
#include "Composer.h"
#include "Sequencer.h"

#include <stdexcept>

namespace wt::synth {

namespace {

// Semitones above C, the tonic handed to majorScale.
constexpr int keyD = 2;
constexpr int keyF = 5;
constexpr int keyG = 7;

// Takes the song length from the chord count, so each parsed chord is one bar, and rejects late
// notes before any rendering. A start exactly on the end is refused too: 20 bars of 4 beats allow
// starts below beat 80. Hold lengths are not tested.
Samples play(double bpm, const Score& score, float room, std::uint64_t seed, std::vector<Part> parts) {
    const auto bars = static_cast<int>(score.chords.size());
    for (const Part& part : parts)
        for (const NoteEvent& note : part.notes)
            if (note.beat >= static_cast<double>(bars * score.beatsPerBar))
                throw std::logic_error("a note starts after the song's last bar");
    // The parts go on in list order, and renderSong draws timing and velocity for them from one
    // generator, so reordering parts or adding a note shifts the draws of what follows.
    return renderSong(
        {.bpm = bpm, .beatsPerBar = score.beatsPerBar, .bars = bars, .room = room, .seed = seed, .parts = std::move(parts)});
}

// D major, 96 bpm: a plucked tune over a rolling arpeggio and a warm pad, soft kick and shaker.
Samples morningTrail() {
    // intro 0-1, A 2-5, A' 6-9, B 10-13, A'' 14-17, outro 18-19
    const Score score{4, majorScale(keyD), parseChords("D G | D A Bm G | D A Bm G | Em G D A | D A G D | G D")};
    // The range starts on the tonic, D at 62, and spans 17 semitones. Patterns have 8 characters
    // for 4 beats, two steps to a beat.
    const MelodyStyle style{.lowMidi = 62,
                            .highMidi = 79,
                            .rhythms = {"x-x-x-x-", "x--x--x-", "x-xxx---", "x---x-x-", "xx-x-x--"},
                            .cadence = "x-x-----",
                            .velocity = 0.9f};
    Part lead{Instrument::Pluck, 0.7f, 0.3f, {}};
    // The A sections share seed 101 and the middle section has 202; keep the 101s equal when
    // changing one.
    writeMelody(lead, score, {2, 4}, style, 101, false);
    writeMelody(lead, score, {6, 4}, style, 101, true);
    writeMelody(lead, score, {10, 4}, style, 202, false);
    writeMelody(lead, score, {14, 4}, style, 101, true);
    // Bar 19 is beat 76, where a D is held for 3 of the last 4 beats.
    lead.notes.push_back({19 * 4.0, 3.0, 74, 0.6f});

    Part arpeggio{Instrument::Pluck, 0.3f, 0.35f, {}};
    // Stops after bar 18, leaving the last bar to the single low D pushed next.
    writeArpeggio(arpeggio, score, {0, 19}, "xxxxxxxx", "01232123", 50, 0.55f);
    arpeggio.notes.push_back({19 * 4.0, 4.0, 50, 0.6f});

    // The send is scaled by the gain as well, so the room receives 0.16 * 0.5 = 0.08 of the pad's
    // level.
    Part pad{Instrument::Pad, 0.16f, 0.5f, {}};
    writePad(pad, score, {0, 20}, 60, 0.8f);

    Part bass{Instrument::Bass, 0.25f, 0.05f, {}};
    writeBass(bass, score, {2, 16}, "r--rf---", 38, 0.9f);
    writeBass(bass, score, {18, 2}, "r-------", 38, 0.8f);

    Part kick{Instrument::Kick, 0.45f, 0.05f, {}};
    writeDrum(kick, score, {2, 16}, "x.......o.......");
    Part shaker{Instrument::Shaker, 0.25f, 0.2f, {}};
    writeDrum(shaker, score, {2, 16}, "..x...o...x...o.");

    return play(96.0, score, 0.75f, 1, {lead, arpeggio, pad, bass, kick, shaker});
}

// G major waltz, 112 bpm: a breathy flute over mallets (oom-pah-pah, flowing in the middle) and strings.
Samples riverWaltz() {
    // intro 0-1, A 2-9, B 10-17, A' 18-25, outro 26-29
    const Score score{3, majorScale(keyG),
                      parseChords("G C | G D Em C | G D C D | Em C G D | Em C Am D | G D Em C | G D C G | C D G G")};
    const MelodyStyle style{.lowMidi = 67,
                            .highMidi = 84,
                            .rhythms = {"x-x-x-", "x---x-", "x-xxx-", "x--xx-", "x---xx"},
                            .cadence = "x-----",
                            .velocity = 0.85f};
    Part lead{Instrument::Flute, 0.3f, 0.35f, {}};
    writeMelody(lead, score, {2, 4}, style, 401, false);
    writeMelody(lead, score, {6, 4}, style, 401, false);
    writeMelody(lead, score, {10, 4}, style, 402, false);
    writeMelody(lead, score, {14, 4}, style, 402, false);
    writeMelody(lead, score, {18, 4}, style, 401, false);
    writeMelody(lead, score, {22, 4}, style, 401, true);
    writeMelody(lead, score, {26, 3}, style, 403, true);

    Part mallet{Instrument::Mallet, 0.45f, 0.3f, {}};
    // The flowing and swaying spans together cover bars 0 to 28 once, which leaves bar 29 to the
    // held G added below.
    for (Bars flowing : {Bars{0, 2}, Bars{10, 8}, Bars{26, 3}})
        writeArpeggio(mallet, score, flowing, "xxxxxx", "012321", 55, 0.5f);
    for (Bars swaying : {Bars{2, 8}, Bars{18, 8}}) {
        // Called twice with the same rhythm to sound two notes together; steps 2 and 4 of six are
        // the second and third beats, where the rim also strikes.
        writeArpeggio(mallet, score, swaying, "..x.x.", "1", 55, 0.45f);
        writeArpeggio(mallet, score, swaying, "..x.x.", "2", 55, 0.45f);
    }
    mallet.notes.push_back({29 * 3.0, 3.0, 55, 0.5f});

    Part pad{Instrument::Pad, 0.15f, 0.5f, {}};
    writePad(pad, score, {0, 30}, 62, 0.75f);

    Part bass{Instrument::Bass, 0.25f, 0.05f, {}};
    writeBass(bass, score, {0, 2}, "r-----", 43, 0.8f);
    writeBass(bass, score, {2, 24}, "r---f-", 43, 0.9f);
    writeBass(bass, score, {26, 4}, "r-----", 43, 0.8f);

    Part kick{Instrument::Kick, 0.3f, 0.05f, {}};
    writeDrum(kick, score, {2, 24}, "x.....");
    Part rim{Instrument::Rim, 0.8f, 0.25f, {}};
    writeDrum(rim, score, {2, 24}, "..o.o.");
    Part shaker{Instrument::Shaker, 0.25f, 0.2f, {}};
    // Enters with B at bar 10 and stops with the kick and rim after bar 25.
    writeDrum(shaker, score, {10, 16}, "o.o.o.");

    return play(112.0, score, 0.8f, 2, {lead, mallet, pad, bass, kick, rim, shaker});
}

// F major, 84 bpm: a soft bell tune over a rolling sixteenth-note pluck, evening-slow.
Samples hilltopEvening() {
    // intro 0-1, A 2-5, A' 6-9, B 10-13, outro 14-15
    const Score score{4, majorScale(keyF), parseChords("F Bb | F C Dm Bb | F C Bb C | Dm Bb F C | Bb F")};
    const MelodyStyle style{.lowMidi = 65,
                            .highMidi = 81,
                            .rhythms = {"x---x-x-", "x-----x-", "x--x--x-", "x---x---", "x-x-x---"},
                            .cadence = "x---x---",
                            .velocity = 0.8f};
    Part lead{Instrument::Bell, 0.65f, 0.4f, {}};
    writeMelody(lead, score, {2, 4}, style, 501, false);
    // A' repeats the seed and flag of A, so the two calls differ only in their bars, and through
    // them in their chords.
    writeMelody(lead, score, {6, 4}, style, 501, false);
    writeMelody(lead, score, {10, 4}, style, 502, false);
    writeMelody(lead, score, {14, 2}, style, 503, true);

    Part arpeggio{Instrument::Pluck, 0.26f, 0.35f, {}};
    // Sixteen characters for 4 beats make sixteenth notes, twice as dense as the first song's
    // arpeggio; the low F at beat 60 then fills bar 15.
    writeArpeggio(arpeggio, score, {0, 15}, "xxxxxxxxxxxxxxxx", "0123432101234321", 53, 0.45f);
    arpeggio.notes.push_back({15 * 4.0, 4.0, 53, 0.5f});

    Part pad{Instrument::Pad, 0.15f, 0.5f, {}};
    writePad(pad, score, {0, 16}, 60, 0.75f);

    Part bass{Instrument::Bass, 0.25f, 0.05f, {}};
    writeBass(bass, score, {2, 12}, "r-------f---r---", 41, 0.9f);
    writeBass(bass, score, {14, 2}, "r-------", 41, 0.8f);

    Part kick{Instrument::Kick, 0.35f, 0.05f, {}};
    writeDrum(kick, score, {2, 12}, "x.......x.......");
    Part shaker{Instrument::Shaker, 0.25f, 0.2f, {}};
    writeDrum(shaker, score, {2, 12}, "..o...o...o...o.");
    Part rim{Instrument::Rim, 0.8f, 0.3f, {}};
    // One hit at step 12 of 16, the fourth beat, from bar 6 to bar 13.
    writeDrum(rim, score, {6, 8}, "............o...");

    return play(84.0, score, 0.8f, 3, {lead, arpeggio, pad, bass, kick, shaker, rim});
}

}  // namespace

// Lists the songs as functions without calling them, so building the list renders nothing.
std::vector<ClipRecipe> songRecipes() {
    return {
        {"music/song1.wav", morningTrail, 0.01, 0.05},
        {"music/song2.wav", riverWaltz, 0.01, 0.05},
        {"music/song3.wav", hilltopEvening, 0.01, 0.05},
    };
}

}  // namespace wt::synth
