// The game's sound effects, each assembled from the shapes in SoundShapes.h.
#include "ClipTable.h"
#include "Random.h"
#include "SoundShapes.h"

#include <cmath>
#include <string>
#include <vector>

namespace wt::synth {

namespace {

Samples uiClick() {
    // A fixed seed per effect makes the random draws, and so the clip, the same on each run.
    Rng rng(11);
    Samples out = silence(0.08);
    modalHit(out, 0.0, {{2200.0, 0.04, 1.0f}, {3400.0, 0.025, 0.4f}}, 0.6f);
    thump(out, 0.0, {.fromHz = 600.0, .toHz = 300.0, .sweep = 0.01, .ring = 0.03, .gain = 0.4f});
    noiseBurst(out, 0.0,
               {.seconds = 0.01, .attack = 0.0005, .ring = 0.008, .filter = FilterKind::High, .fromHz = 4000.0,
                .gain = 0.3f},
               rng);
    return out;
}

// The type bar striking, then the key bottoming out a moment later.
Samples typewriterTick() {
    Rng rng(12);
    Samples out = silence(0.06);
    noiseBurst(out, 0.0,
               {.seconds = 0.02, .attack = 0.0003, .ring = 0.012, .filter = FilterKind::Band, .fromHz = 3500.0,
                .q = 1.5, .gain = 1.0f},
               rng);
    modalHit(out, 0.0, {{1800.0, 0.02, 0.4f}, {4100.0, 0.012, 0.3f}}, 0.5f);
    thump(out, 0.0, {.fromHz = 250.0, .toHz = 150.0, .sweep = 0.01, .ring = 0.03, .gain = 0.4f});
    // Starts 18 ms in, just before the 20 ms first burst ends, and at about a third of its gain
    // (0.35 against 1.0), so it reads as an afterbeat of the same key.
    noiseBurst(out, 0.018,
               {.seconds = 0.015, .attack = 0.0003, .ring = 0.01, .filter = FilterKind::Band, .fromHz = 2200.0,
                .q = 1.2, .gain = 0.35f},
               rng);
    return out;
}

// A short hiss as the jaws open, the clack of them shutting, teeth rattling and a low growl.
Samples crocodileBite() {
    Rng rng(21);
    Samples out = silence(0.5);
    noiseBurst(out, 0.0,
               {.seconds = 0.1, .attack = 0.08, .ring = 0.03, .filter = FilterKind::Band, .fromHz = 800.0,
                .toHz = 2000.0, .gain = 0.25f},
               rng);
    // The hiss above lasts 0.1 s, so it ends where the clack begins; a change to snap needs the
    // same change there. The layers below are placed relative to snap.
    const double snap = 0.1;
    thump(out, snap, {.fromHz = 180.0, .toHz = 60.0, .sweep = 0.03, .ring = 0.15, .gain = 1.0f});
    noiseBurst(out, snap,
               {.seconds = 0.06, .attack = 0.0005, .ring = 0.05, .filter = FilterKind::Band, .fromHz = 1500.0,
                .q = 0.8, .gain = 1.2f},
               rng);
    modalHit(out, snap, {{900.0, 0.06, 1.0f}, {1650.0, 0.05, 0.7f}, {2900.0, 0.03, 0.5f}}, 0.3f);
    crackle(out, snap + 0.02,
            {.seconds = 0.25, .startRate = 120.0, .endRate = 20.0, .lowHz = 800.0, .highHz = 3000.0,
             .grainRing = 0.01, .gain = 0.5f},
            rng);
    creak(out, snap + 0.01, {.seconds = 0.38, .fromRate = 34.0, .toRate = 27.0, .bodyHz = {110.0, 230.0, 480.0}, .gain = 0.4f},
          rng);
    return out;
}

// How one footfall lands: a walk is light with a rustle of grass, a run heavier and quicker.
struct StepStyle {
    double seconds;
    // Nominal gap between heel and toe in seconds, varied by up to 15% either way.
    double toeDelay;
    // Scales the heel's thump and noise and lengthens the thump's ring; the toe keeps its own
    // gain.
    float weight;
    // Scales the crackle and the high hiss.
    float grass;
};

// Builds one step as a heel, a toe and a rustle around them. The seed decides pitch, heel start
// and toe gap, so steps of one style differ slightly between seeds.
Samples footstep(const StepStyle& style, std::uint64_t seed) {
    Rng rng(seed);
    Samples out = silence(style.seconds);
    // One factor of 0.88 to 1.12 multiplies the thump and both low-passed bursts, so the whole
    // foot sounds higher or lower together. It is drawn before heel; swapping the two lines would
    // change all the footstep clips.
    const double tone = rng.range(0.88f, 1.12f);
    const double heel = rng.range(0.0f, 0.006f);
    thump(out, heel,
          {.fromHz = 95.0 * tone, .toHz = 50.0 * tone, .sweep = 0.04, .ring = 0.1 + 0.05 * style.weight,
           .gain = 0.6f * style.weight});
    noiseBurst(out, heel,
               {.seconds = 0.12, .attack = 0.004, .ring = 0.07, .filter = FilterKind::Low, .fromHz = 1100.0 * tone,
                .toHz = 400.0 * tone, .gain = 0.9f * style.weight},
               rng);
    // Measured from the heel, so a late heel moves the toe with it. A walk's gap is about 64 to 86
    // ms, a run's 34 to 46 ms.
    const double toe = heel + style.toeDelay * rng.range(0.85f, 1.15f);
    // The gain does not follow weight, so a run leans on the heel: 1.26 against 0.55 here, where a
    // walk has 0.72.
    noiseBurst(out, toe,
               {.seconds = 0.09, .attack = 0.003, .ring = 0.05, .filter = FilterKind::Low, .fromHz = 1500.0 * tone,
                .toHz = 700.0 * tone, .gain = 0.55f},
               rng);
    crackle(out, heel + 0.01,
            {.seconds = 0.16, .startRate = 260.0, .endRate = 40.0, .lowHz = 2200.0, .highHz = 6500.0,
             .grainRing = 0.006, .gain = 0.25f * style.grass},
            rng);
    noiseBurst(out, heel + 0.005,
               {.seconds = 0.16, .attack = 0.02, .ring = 0.1, .filter = FilterKind::High, .fromHz = 3000.0,
                .toHz = 2500.0, .gain = 0.12f * style.grass},
               rng);
    return out;
}

constexpr StepStyle walkStep{.seconds = 0.45, .toeDelay = 0.075, .weight = 0.8f, .grass = 1.0f};
constexpr StepStyle runStep{.seconds = 0.3, .toeDelay = 0.04, .weight = 1.4f, .grass = 0.7f};

// Two strokes: each a splash, a fizz of spray, a dull plunge and a trail of bubbles.
Samples swimStrokes() {
    Rng rng(41);
    Samples out = silence(1.2);
    // The first stroke's noise ends at 0.4 s, before the second begins at 0.6 s; the second's
    // longest burst ends at 1.0 s, which leaves 0.2 s for late bubbles.
    for (double stroke : {0.0, 0.6}) {
        noiseBurst(out, stroke,
                   {.seconds = 0.4, .attack = 0.04, .ring = 0.25, .filter = FilterKind::Band, .fromHz = 1500.0,
                    .toHz = 900.0, .q = 0.6, .gain = 0.6f},
                   rng);
        noiseBurst(out, stroke,
                   {.seconds = 0.3, .attack = 0.02, .ring = 0.15, .filter = FilterKind::High, .fromHz = 4000.0,
                    .gain = 0.2f},
                   rng);
        thump(out, stroke + 0.02, {.fromHz = 200.0, .toHz = 120.0, .sweep = 0.1, .ring = 0.15, .gain = 0.3f});
        for (int i = 0; i < 12; ++i) {
            // An exponential spread gives equal weight to equal pitch intervals between 400 and
            // 1400 Hz: a draw of 0.5 gives about 748 Hz, not the 900 Hz midpoint.
            const double hz = 400.0 * std::pow(3.5, rng.uniform());
            bubble(out, stroke + rng.range(0.05f, 0.45f), hz, rng.range(0.03f, 0.08f), rng.range(0.15f, 0.35f));
        }
    }
    return out;
}

// A swing through the air, then the blow landing; each variant swings a little differently.
struct Swing {
    double impact;   // when the blow lands
    double sweepTo;  // how high the whoosh rises: a faster swing sounds brighter
    double bodyHz;   // the knock of what is struck
    std::uint64_t seed;
};

Samples swingAndHit(const Swing& swing) {
    Rng rng(swing.seed);
    const double impact = swing.impact;
    const double sweepTo = swing.sweepTo;
    Samples out = silence(0.35);
    // The whoosh is sized from the impact: for 0.17 s its attack takes 0.1275 s and it ends at
    // 0.19 s, so it is past its attack when the blow lands and overlaps it by 20 ms.
    noiseBurst(out, 0.0,
               {.seconds = impact + 0.02, .attack = impact * 0.75, .ring = 0.06, .filter = FilterKind::Band,
                .fromHz = 500.0, .toHz = sweepTo, .q = 1.2, .gain = 1.4f},
               rng);
    thump(out, impact, {.fromHz = 140.0, .toHz = 60.0, .sweep = 0.04, .ring = 0.14, .gain = 1.0f});
    noiseBurst(out, impact,
               {.seconds = 0.1, .attack = 0.001, .ring = 0.06, .filter = FilterKind::Low, .fromHz = 1200.0,
                .toHz = 300.0, .gain = 0.7f},
               rng);
    // The second mode sits at 1.86 times the body pitch, so 220 Hz brings 409 Hz; not being a
    // whole multiple, it keeps the knock from sounding like a clear note.
    modalHit(out, impact, {{swing.bodyHz, 0.08, 1.0f}, {swing.bodyHz * 1.86, 0.05, 0.6f}}, 0.3f);
    return out;
}

// Two small metal parts knocking together as the tool is swapped.
Samples toolClink() {
    Rng rng(61);
    Samples out = silence(0.3);
    // Captures out and rng by reference, so both knocks add to one clip. The ratios 2.756, 5.404
    // and 8.933 are the overtones of a free metal bar; 1100 Hz brings 3032 Hz first.
    const auto clink = [&](double at, double hz, float gain) {
        modalHit(out, at, {{hz, 0.25, 1.0f}, {hz * 2.756, 0.15, 0.6f}, {hz * 5.404, 0.08, 0.35f}, {hz * 8.933, 0.05, 0.2f}},
                 gain);
        noiseBurst(out, at,
                   {.seconds = 0.006, .attack = 0.0003, .ring = 0.004, .filter = FilterKind::High, .fromHz = 5000.0,
                    .gain = 0.3f * gain},
                   rng);
    };
    thump(out, 0.0, {.fromHz = 320.0, .toHz = 220.0, .sweep = 0.02, .ring = 0.06, .gain = 0.3f});
    clink(0.0, 1100.0, 0.6f);
    clink(0.07, 1450.0, 0.4f);
    return out;
}

// A rising major arpeggio of bright struck tones.
Samples pickUpChime() {
    Samples out = silence(0.35);
    // C6, G6 and C7, struck 60 ms apart so that the earlier ones ring on under the next. There is
    // no noise layer, hence no generator.
    const double notes[] = {1046.5, 1568.0, 2093.0};
    for (int i = 0; i < 3; ++i)
        modalHit(out, 0.06 * i, {{notes[i], 0.35, 1.0f}, {notes[i] * 2.0, 0.15, 0.3f}, {notes[i] * 3.01, 0.08, 0.1f}},
                 0.5f);
    return out;
}

// A rising four-note arpeggio, brighter than the pick-up chime: a best time beaten.
Samples recordFanfare() {
    Samples out = silence(0.9);
    const double notes[] = {784.0, 988.0, 1174.7, 1568.0};
    for (int i = 0; i < 4; ++i) {
        // The last note rings longest: it starts at 0.27 s and its 0.6 s ring ends at 0.87 s,
        // inside the 0.9 s clip. The second partial rings half as long as its note.
        const double ring = i == 3 ? 0.6 : 0.25;
        modalHit(out, 0.09 * i, {{notes[i], ring, 1.0f}, {notes[i] * 2.0, ring * 0.5, 0.35f}, {notes[i] * 3.0, 0.08, 0.12f}},
                 0.45f);
    }
    return out;
}

// The crack of the blast, a falling boom, rolling rumble and debris raining down.
Samples landmineBlast() {
    Rng rng(81);
    Samples out = silence(1.5);
    noiseBurst(out, 0.0,
               {.seconds = 0.3, .attack = 0.001, .ring = 0.15, .filter = FilterKind::Low, .fromHz = 9000.0,
                .toHz = 1500.0, .gain = 1.0f},
               rng);
    thump(out, 0.0, {.fromHz = 90.0, .toHz = 28.0, .sweep = 0.4, .ring = 1.2, .gain = 1.2f});
    noiseBurst(out, 0.0,
               {.seconds = 1.5, .attack = 0.01, .ring = 1.3, .filter = FilterKind::Low, .fromHz = 600.0,
                .toHz = 120.0, .gain = 1.4f},
               rng);
    crackle(out, 0.15,
            {.seconds = 1.1, .startRate = 60.0, .endRate = 5.0, .lowHz = 600.0, .highHz = 4000.0, .grainRing = 0.02,
             .gain = 1.0f},
            rng);
    // Comes after all layers are summed, because it works relative to the peak of the finished
    // mix. At drive 2 a sample at half the peak rises to about 0.79 of it while the peak stays, so
    // the tail gets louder against the crack.
    saturate(out, 2.0f);
    return out;
}

// The trunk straining, snapping, splintering, rushing down through the leaves and hitting the ground.
Samples treeFall() {
    Rng rng(91);
    Samples out = silence(1.2);
    creak(out, 0.0, {.seconds = 0.45, .fromRate = 18.0, .toRate = 60.0, .bodyHz = {180.0, 420.0, 950.0}, .gain = 0.6f},
          rng);
    // The creak runs to 0.45 s, so its last 30 ms lie under the snap.
    const double snap = 0.42;
    noiseBurst(out, snap,
               {.seconds = 0.08, .attack = 0.0005, .ring = 0.06, .filter = FilterKind::Band, .fromHz = 2500.0,
                .gain = 2.0f},
               rng);
    modalHit(out, snap, {{310.0, 0.12, 1.0f}, {720.0, 0.08, 0.7f}, {1300.0, 0.05, 0.5f}}, 1.0f);
    thump(out, snap, {.fromHz = 150.0, .toHz = 70.0, .sweep = 0.03, .ring = 0.15, .gain = 0.6f});
    crackle(out, snap + 0.01,
            {.seconds = 0.37, .startRate = 150.0, .endRate = 20.0, .lowHz = 1500.0, .highHz = 5000.0,
             .grainRing = 0.008, .gain = 0.4f},
            rng);
    noiseBurst(out, 0.5,
               {.seconds = 0.55, .attack = 0.3, .ring = 0.25, .filter = FilterKind::Band, .fromHz = 3000.0,
                .toHz = 1800.0, .q = 0.5, .gain = 0.3f},
               rng);
    // Ends at 1.0 s, when the trunk lands, while the rush above runs on to 1.05 s to bridge the
    // impact.
    crackle(out, 0.55,
            {.seconds = 0.45, .startRate = 200.0, .endRate = 120.0, .lowHz = 3000.0, .highHz = 7000.0,
             .grainRing = 0.005, .gain = 0.1f},
            rng);
    const double ground = 1.0;
    thump(out, ground, {.fromHz = 80.0, .toHz = 40.0, .sweep = 0.08, .ring = 0.3, .gain = 1.0f});
    noiseBurst(out, ground,
               {.seconds = 0.2, .attack = 0.002, .ring = 0.15, .filter = FilterKind::Low, .fromHz = 800.0,
                .toHz = 200.0, .gain = 0.7f},
               rng);
    modalHit(out, ground, {{160.0, 0.15, 1.0f}, {390.0, 0.1, 0.6f}}, 0.4f);
    return out;
}

// A stone cracking apart: one hard knock, a dense crunch, chunks landing and gravel trickling.
Samples rockBreak() {
    Rng rng(101);
    Samples out = silence(0.9);
    thump(out, 0.0, {.fromHz = 120.0, .toHz = 55.0, .sweep = 0.03, .ring = 0.2, .gain = 0.9f});
    noiseBurst(out, 0.0,
               {.seconds = 0.12, .attack = 0.0005, .ring = 0.08, .filter = FilterKind::Band, .fromHz = 1200.0,
                .q = 0.6, .gain = 0.9f},
               rng);
    modalHit(out, 0.0, {{680.0, 0.05, 1.0f}, {1530.0, 0.04, 0.7f}, {2710.0, 0.03, 0.5f}}, 0.4f);
    crackle(out, 0.01,
            {.seconds = 0.6, .startRate = 400.0, .endRate = 30.0, .lowHz = 700.0, .highHz = 3500.0,
             .grainRing = 0.012, .gain = 1.2f},
            rng);
    for (double chunk : {0.25, 0.4, 0.55}) {
        // One size from 0.3 to 0.6 sets the gain of both the thump and the noise, so a big chunk
        // is loud in both. It is drawn before the noise pitch, and swapping the draws would change
        // the clip.
        const float size = rng.range(0.3f, 0.6f);
        thump(out, chunk, {.fromHz = 160.0, .toHz = 90.0, .sweep = 0.02, .ring = 0.08, .gain = size});
        noiseBurst(out, chunk,
                   {.seconds = 0.05, .attack = 0.0005, .ring = 0.04, .filter = FilterKind::Band,
                    .fromHz = rng.range(1200.0f, 2400.0f), .gain = size},
                   rng);
    }
    crackle(out, 0.3,
            {.seconds = 0.55, .startRate = 80.0, .endRate = 10.0, .lowHz = 2000.0, .highHz = 6000.0,
             .grainRing = 0.006, .gain = 0.4f},
            rng);
    return out;
}

// Planks giving way: the blow, splinters, then loose boards clattering down one after another.
Samples crateBreak() {
    Rng rng(111);
    Samples out = silence(0.8);
    const std::vector<Mode> plank{{240.0, 0.18, 1.0f}, {560.0, 0.12, 0.7f}, {1120.0, 0.07, 0.5f}, {1900.0, 0.04, 0.35f}};
    thump(out, 0.0, {.fromHz = 130.0, .toHz = 70.0, .sweep = 0.03, .ring = 0.12, .gain = 0.8f});
    noiseBurst(out, 0.0,
               {.seconds = 0.07, .attack = 0.0005, .ring = 0.05, .filter = FilterKind::Band, .fromHz = 1800.0,
                .gain = 0.9f},
               rng);
    modalHit(out, 0.0, plank, 0.5f);
    crackle(out, 0.0,
            {.seconds = 0.35, .startRate = 300.0, .endRate = 40.0, .lowHz = 1500.0, .highHz = 6000.0,
             .grainRing = 0.006, .gain = 1.0f},
            rng);
    float loudness = 0.5f;
    for (double clatter : {0.18, 0.31, 0.47, 0.62}) {
        // A fresh copy for each board, so the pitch factors do not multiply up. One factor from
        // 0.8 to 1.3 moves all the modes and keeps their ratios: 240 Hz lands between 192 and 312
        // Hz.
        std::vector<Mode> board = plank;
        const double pitch = rng.range(0.8f, 1.3f);
        for (Mode& mode : board) mode.hz *= pitch;
        modalHit(out, clatter, board, loudness * 0.5f);
        noiseBurst(out, clatter,
                   {.seconds = 0.02, .attack = 0.0005, .ring = 0.015, .filter = FilterKind::Band, .fromHz = 2500.0,
                    .gain = loudness * 0.5f},
                   rng);
        // Loudness goes 0.5, 0.375, 0.28, 0.21, and half of it is the gain, so the boards fade
        // from 0.25 to about 0.105.
        loudness *= 0.75f;
    }
    return out;
}

}  // namespace

// Entries with just a path and a function leave the remaining fields at their defaults.
std::vector<ClipRecipe> effectRecipes() {
    std::vector<ClipRecipe> recipes{
        {"ui/button.wav", uiClick, 0.0005, 0.01},
        {"ui/typing.wav", typewriterTick, 0.0005, 0.01},
        {"ui/record.wav", recordFanfare, 0.0005, 0.04},
        {"fx/bite.wav", crocodileBite},
    };
    // Capturing i by value matters: the function is kept in the list after the loop variable has
    // gone. Walks take seeds 201 to 204 and runs 301 to 304, a different one for each clip.
    for (int i = 1; i <= 4; ++i)
        recipes.push_back({"player/walk" + std::to_string(i) + ".wav", [i] { return footstep(walkStep, 200 + i); }});
    for (int i = 1; i <= 4; ++i)
        recipes.push_back({"player/run" + std::to_string(i) + ".wav", [i] { return footstep(runStep, 300 + i); }});
    recipes.push_back({"player/swim.wav", swimStrokes, 0.002, 0.05});
    // Each lambda below copies its Swing, because this local array is gone once the list is
    // returned. File names count from 1, so hit1 has seed 401.
    const Swing swings[] = {{0.17, 2200.0, 220.0, 401}, {0.19, 1900.0, 190.0, 402}, {0.21, 2500.0, 250.0, 403}};
    for (int i = 0; i < 3; ++i) {
        recipes.push_back(
            {"player/hit" + std::to_string(i + 1) + ".wav", [swing = swings[i]] { return swingAndHit(swing); }});
    }
    recipes.push_back({"player/tool_change.wav", toolClink, 0.0005, 0.03});
    recipes.push_back({"player/pickup.wav", pickUpChime, 0.0005, 0.04});
    recipes.push_back({"player/explosion.wav", landmineBlast, 0.0005, 0.1});
    recipes.push_back({"world/tree_break.wav", treeFall, 0.002, 0.05});
    recipes.push_back({"world/rock_break.wav", rockBreak, 0.0005, 0.05});
    recipes.push_back({"world/crate_break.wav", crateBreak, 0.0005, 0.05});
    return recipes;
}

}  // namespace wt::synth
