/*
 * Holds one drawing function per picture and the table that ties each to a file name and size. A
 * scene picks a mood, paints sky, hills and ground, then adds props and figures, so later calls
 * cover earlier ones. Places are given as fractions of the picture and sizes as fractions of its
 * height, which lets the same helpers serve large screens, small cards and icons. Every function
 * works only on its own raster and local values, and must stay that way because the pictures are
 * drawn on separate threads.
 */
#include "Pictures.h"

#include <cmath>

#include "Landscape.h"
#include "Palettes.h"
#include "Shapes.h"
#include "tools/audio/Random.h"

namespace wt::pictures {

using synth::Rng;

namespace {

// The sky and its hills, with the foreground ground from `ground` (a fraction) down.
void backdrop(Raster& r, const Mood& m, uint32_t seed, int ranges, float horizon, float ground,
              float trees = 1.f) {
  // The order is back to front. The nearest hills end 0.04 above the ground line, so a strip of
  // them shows over it: ground 0.72 puts their baseline at 0.68.
  drawSky(r, m.sky, seed);
  drawRanges(r, hills(m, ranges, horizon, ground - 0.04f, trees), seed);
  // The range leaves trees at zero, so the ground carries no pines. The seed offset differs from
  // those drawRanges uses, which keeps this ridge from repeating a hill's.
  drawRange(r, {ground, 0.015f, 3.f, m.ground}, seed + 999u);
}

// Sizes follow the height alone, so figures keep their proportions whatever the picture's width:
// 0.17 of a 720-pixel height is about 122 pixels.
float px(const Raster& r, float fraction) { return fraction * static_cast<float>(r.height()); }
glm::vec2 at(const Raster& r, float fx, float fy) {
  return {fx * static_cast<float>(r.width()), fy * static_cast<float>(r.height())};
}

// ---- full-screen art ----

void title(Raster& r) {
  const Mood m = sunset();
  backdrop(r, m, 11, 4, 0.5f, 0.84f);
  // A ledge at the left with the hero looking out over the valley.
  r.fillPolygon({at(r, -0.02f, 1.f), at(r, -0.02f, 0.66f), at(r, 0.06f, 0.62f), at(r, 0.3f, 0.61f), at(r, 0.34f, 0.64f),
                 at(r, 0.4f, 0.8f), at(r, 0.44f, 1.f)},
                m.figure);
  lion(r, {at(r, 0.2f, 0.615f), px(r, 0.17f)}, m.figure);
  pine(r, {at(r, 0.9f, 0.92f), px(r, 0.5f)}, m.near);
  pine(r, {at(r, 0.97f, 0.95f), px(r, 0.38f)}, m.near);
  grassTufts(r, px(r, 0.99f), 9.f, px(r, 0.035f), m.ground, 3);
  // The vignette goes last so that it acts on everything already painted.
  r.vignette(0.35f);
}

void menu(Raster& r) {
  const Mood m = dawn();
  // The steps of backdrop are spelled out here because water has to go between the hills and the
  // near bank. The hills end at 0.64, the water spans 0.66 to 0.76 and the wooded bank starts
  // around 0.78.
  drawSky(r, m.sky, 21);
  drawRanges(r, hills(m, 3, 0.5f, 0.64f), 21);
  drawWater(r, 0.66f, 0.76f, rgb(92, 84, 120), rgb(250, 200, 150), 21);
  drawRange(r, {0.78f, 0.03f, 4.f, rgb(50, 38, 60), 1.2f, 0.12f}, 22);
  deer(r, {at(r, 0.7f, 0.79f), px(r, 0.12f), -1.f}, rgb(36, 28, 46));
  rabbit(r, {at(r, 0.78f, 0.8f), px(r, 0.05f)}, rgb(36, 28, 46));
  // The front strip comes after the deer and rabbit, which stand on the bank behind it.
  drawRange(r, {0.9f, 0.02f, 3.f, m.ground}, 23);
  broadleaf(r, {at(r, 0.06f, 0.95f), px(r, 0.55f)}, m.ground, m.ground);
  grassTufts(r, px(r, 0.99f), 10.f, px(r, 0.03f), m.ground, 4);
  r.vignette(0.3f);
}

void loading(Raster& r) {
  const Mood m = dusk();
  backdrop(r, m, 31, 4, 0.52f, 0.8f);
  // Starts below the bottom edge, so the blunt end is out of sight, and finishes at the ground
  // line of 0.8. On this 1280-pixel picture it narrows from about 282 pixels to 14.
  drawTrail(r, {0.45f, 1.02f}, {0.58f, 0.8f}, 0.22f, rgb(60, 44, 70), 31);
  lion(r, {at(r, 0.64f, 0.8f), px(r, 0.1f)}, m.figure);
  r.vignette(0.35f);
}

// ---- story cards: each story's own place and time of day ----

void story1(Raster& r) {  // the first trail
  const Mood m = dawn();
  backdrop(r, m, 101, 3, 0.5f, 0.72f);
  drawTrail(r, {0.5f, 1.05f}, {0.56f, 0.72f}, 0.5f, rgb(150, 110, 100), 101);
  lion(r, {at(r, 0.36f, 0.86f), px(r, 0.22f)}, m.figure);
}
void story2(Raster& r) {  // wood and stone
  const Mood m = day();
  backdrop(r, m, 102, 3, 0.45f, 0.72f);
  broadleaf(r, {at(r, 0.25f, 0.86f), px(r, 0.55f)}, rgb(70, 46, 30), rgb(40, 110, 48));
  rock(r, {at(r, 0.62f, 0.88f), px(r, 0.2f)}, rgb(120, 118, 112), 2);
  rock(r, {at(r, 0.78f, 0.9f), px(r, 0.14f)}, rgb(100, 98, 94), 3);
  logPile(r, {at(r, 0.45f, 0.93f), px(r, 0.16f)}, rgb(90, 60, 36), rgb(200, 160, 110));
}
void story3(Raster& r) {  // the hunt
  const Mood m = golden();
  backdrop(r, m, 103, 3, 0.5f, 0.76f);
  deer(r, {at(r, 0.62f, 0.82f), px(r, 0.3f), -1.f}, m.figure);
  deer(r, {at(r, 0.8f, 0.8f), px(r, 0.22f), -1.f}, m.figure);
  bear(r, {at(r, 0.22f, 0.9f), px(r, 0.26f)}, m.figure);
}
void story4(Raster& r) {  // race the sun
  Mood m = sunset();
  // The mood is a local copy, so only this picture's sun moves. It has to move before backdrop
  // paints the sky, and its x matches the lion's.
  m.sky.sun = {0.5f, 0.66f};
  backdrop(r, m, 104, 4, 0.5f, 0.8f, 0.6f);
  lion(r, {at(r, 0.5f, 0.85f), px(r, 0.24f), -1.f}, m.figure);
}
void story5(Raster& r) {  // healing herbs
  const Mood m = day();
  backdrop(r, m, 105, 3, 0.42f, 0.66f);
  // Herbs are painted before the wolves, which cover them wherever they overlap.
  for (float x : {0.15f, 0.3f, 0.72f, 0.88f}) herb(r, {at(r, x, 0.96f), px(r, 0.22f)}, rgb(40, 120, 50), rgb(230, 60, 70));
  lyingWolf(r, {at(r, 0.42f, 0.9f), px(r, 0.26f)}, rgb(96, 96, 104));
  wolf(r, {at(r, 0.62f, 0.88f), px(r, 0.26f), -1.f}, rgb(80, 80, 88));
}
void story6(Raster& r) {  // the great hunt
  const Mood m = dusk();
  backdrop(r, m, 106, 3, 0.5f, 0.76f);
  deer(r, {at(r, 0.25f, 0.82f), px(r, 0.26f)}, m.figure);
  goat(r, {at(r, 0.55f, 0.84f), px(r, 0.2f), -1.f}, m.figure);
  rabbit(r, {at(r, 0.75f, 0.86f), px(r, 0.09f)}, m.figure);
  deer(r, {at(r, 0.88f, 0.8f), px(r, 0.2f), -1.f}, m.figure);
}
void story7(Raster& r) {  // building the den
  const Mood m = golden();
  backdrop(r, m, 107, 3, 0.48f, 0.74f);
  logPile(r, {at(r, 0.3f, 0.92f), px(r, 0.3f)}, rgb(84, 54, 32), rgb(214, 170, 110));
  rock(r, {at(r, 0.65f, 0.9f), px(r, 0.26f)}, rgb(110, 96, 84), 7);
  crate(r, {at(r, 0.86f, 0.92f), px(r, 0.18f)}, rgb(150, 104, 56), rgb(100, 66, 34));
  bear(r, {at(r, 0.5f, 0.95f), px(r, 0.24f), -1.f}, m.figure);
}
void story8(Raster& r) {  // a friend in need
  const Mood m = night();
  backdrop(r, m, 108, 3, 0.55f, 0.76f);
  lyingLion(r, {at(r, 0.35f, 0.86f), px(r, 0.26f)}, rgb(30, 34, 56));
  lion(r, {at(r, 0.68f, 0.86f), px(r, 0.24f), -1.f}, rgb(30, 34, 56));
  heart(r, at(r, 0.5f, 0.42f), px(r, 0.16f), rgb(230, 70, 90));
}
void story9(Raster& r) {  // hungry season
  const Mood m = autumn();
  backdrop(r, m, 109, 3, 0.48f, 0.74f);
  broadleaf(r, {at(r, 0.14f, 0.92f), px(r, 0.6f)}, rgb(80, 40, 20), rgb(220, 110, 30));
  rabbit(r, {at(r, 0.55f, 0.88f), px(r, 0.12f)}, rgb(90, 50, 24));
  rabbit(r, {at(r, 0.7f, 0.9f), px(r, 0.1f), -1.f}, rgb(90, 50, 24));
  goat(r, {at(r, 0.86f, 0.84f), px(r, 0.2f), -1.f}, rgb(90, 50, 24));
  bear(r, {at(r, 0.36f, 0.94f), px(r, 0.26f)}, m.figure);
}
void story10(Raster& r) {  // the long way home
  const Mood m = night();
  drawSky(r, m.sky, 110);
  drawRanges(r, hills(m, 3, 0.5f, 0.62f), 110);
  // The water must precede the bank at 0.86, and the boat at 0.72 lies within the band from 0.64
  // to 0.78.
  drawWater(r, 0.64f, 0.78f, rgb(20, 30, 60), rgb(200, 210, 230), 110);
  drawRange(r, {0.86f, 0.02f, 3.f, m.ground}, 111);
  boat(r, {at(r, 0.7f, 0.72f), px(r, 0.2f)}, rgb(14, 18, 30), rgb(200, 200, 190));
  wolf(r, {at(r, 0.3f, 0.92f), px(r, 0.22f)}, rgb(52, 60, 88));
  herb(r, {at(r, 0.8f, 0.98f), px(r, 0.2f)}, rgb(20, 40, 40), rgb(200, 60, 80));
}

// ---- the first story's intro frames ----

void intro1(Raster& r) {  // the valley and its pride
  const Mood m = golden();
  backdrop(r, m, 201, 4, 0.48f, 0.8f);
  lion(r, {at(r, 0.38f, 0.86f), px(r, 0.2f)}, m.figure);
  lyingLion(r, {at(r, 0.55f, 0.87f), px(r, 0.15f), -1.f}, m.figure);
  lion(r, {at(r, 0.66f, 0.86f), px(r, 0.1f), -1.f}, m.figure);
  broadleaf(r, {at(r, 0.88f, 0.92f), px(r, 0.45f)}, m.near, m.near);
  r.vignette(0.3f);
}
void intro2(Raster& r) {  // the storm
  const Mood m = storm();
  backdrop(r, m, 202, 3, 0.55f, 0.82f, 1.5f);
  // Clouds, lightning and rain share this generator, so an extra draw in one changes all that
  // follow.
  Rng rng(202);
  for (int i = 0; i < 14; ++i) {
    const glm::vec2 c = at(r, rng.range(-0.05f, 1.05f), rng.range(0.02f, 0.3f));
    r.fillEllipse(c, glm::vec2(px(r, rng.range(0.12f, 0.25f)), px(r, rng.range(0.05f, 0.1f))), rgb(50, 54, 66), 0.85f);
  }
  glm::vec2 p = at(r, 0.64f, 0.2f);
  for (int i = 0; i < 6; ++i) {  // a bolt of lightning
    // Each segment starts where the last one ended. Six steps of 0.065 take the bolt from 0.2 down
    // to 0.59 of the height, with a sideways jump of at most 0.05 each time.
    const glm::vec2 q = p + glm::vec2(px(r, rng.range(-0.05f, 0.05f)), px(r, 0.065f));
    r.line(p, q, px(r, 0.008f), rgb(240, 240, 255));
    p = q;
  }
  r.glow(at(r, 0.64f, 0.3f), px(r, 0.5f), rgb(120, 130, 170), 0.5f);
  for (int i = 0; i < 500; ++i) {  // rain
    // Starting points reach past the right edge because the streaks slant left; otherwise that
    // side would look thinner. At 720 pixels high a streak runs about 9 pixels left and 36 down.
    const glm::vec2 a = at(r, rng.range(0.f, 1.05f), rng.range(0.f, 1.f));
    r.line(a, a + glm::vec2(-px(r, 0.012f), px(r, 0.05f)), 1.2f, rgb(170, 180, 200), 0.35f);
  }
  // The lions come after the rain, so no streaks cross their silhouettes.
  lion(r, {at(r, 0.2f, 0.9f), px(r, 0.16f)}, m.figure);
  lion(r, {at(r, 0.78f, 0.9f), px(r, 0.12f), -1.f}, m.figure);
}
void intro3(Raster& r) {  // alone at dawn
  const Mood m = dawn();
  backdrop(r, m, 203, 4, 0.5f, 0.8f);
  lion(r, {at(r, 0.5f, 0.86f), px(r, 0.2f)}, m.figure);
  for (float x : {0.08f, 0.16f, 0.9f}) pine(r, {at(r, x, 0.95f), px(r, 0.45f)}, m.near);
  r.vignette(0.35f);
}
void intro4(Raster& r) {  // the wild lands
  const Mood m = day();
  drawSky(r, m.sky, 204);
  drawRanges(r, hills(m, 3, 0.46f, 0.6f), 204);
  // Water again sits between hills and ground, so backdrop is not used: the hills end at 0.6, the
  // band runs from 0.62 to 0.72 and the ground lies around 0.78.
  drawWater(r, 0.62f, 0.72f, rgb(50, 110, 170), rgb(220, 240, 255), 204);
  drawRange(r, {0.78f, 0.025f, 3.f, m.ground}, 205);
  broadleaf(r, {at(r, 0.12f, 0.86f), px(r, 0.4f)}, rgb(70, 46, 30), rgb(40, 110, 48));
  rock(r, {at(r, 0.3f, 0.84f), px(r, 0.12f)}, rgb(120, 118, 112), 4);
  crate(r, {at(r, 0.44f, 0.84f), px(r, 0.08f)}, rgb(150, 104, 56), rgb(100, 66, 34));
  deer(r, {at(r, 0.66f, 0.82f), px(r, 0.16f), -1.f}, rgb(90, 60, 40));
  goat(r, {at(r, 0.84f, 0.84f), px(r, 0.12f), -1.f}, rgb(200, 200, 190));
  grassTufts(r, px(r, 0.99f), 12.f, px(r, 0.05f), rgb(40, 90, 40), 6);
  r.vignette(0.2f);
}
void intro5(Raster& r) {  // the way home
  Mood m = sunset();
  // Puts the sun at the same x as the trail's far end, so the path leads towards it.
  m.sky.sun = {0.56f, 0.56f};
  backdrop(r, m, 205, 4, 0.5f, 0.8f);
  drawTrail(r, {0.4f, 1.05f}, {0.56f, 0.8f}, 0.3f, rgb(70, 34, 40), 205);
  lion(r, {at(r, 0.45f, 0.94f), px(r, 0.16f)}, m.figure);
  r.vignette(0.35f);
}

// ---- icons, on transparent ground ----

void lockIcon(Raster& r) {
  r.clear();
  padlock(r, at(r, 0.5f, 0.5f), px(r, 0.84f), rgb(236, 196, 90), rgb(250, 236, 190));
}
void completeBadge(Raster& r) {
  r.clear();
  // A faint disc behind the star, at a quarter of full opacity, then a paler, smaller star inside
  // the larger one.
  r.fillCircle(at(r, 0.5f, 0.5f), px(r, 0.46f), rgb(255, 196, 60), 0.25f);
  star(r, at(r, 0.5f, 0.52f), px(r, 0.42f), rgb(255, 204, 64));
  star(r, at(r, 0.5f, 0.53f), px(r, 0.3f), rgb(255, 230, 140));
}
void failedBadge(Raster& r) {
  r.clear();
  const Color cloud = rgb(120, 130, 150);
  // Each vector packs a centre in x and y and a radius in z. The rectangle below joins the three
  // puffs along their lower part.
  for (glm::vec3 c : {glm::vec3(0.32f, 0.46f, 0.17f), glm::vec3(0.52f, 0.38f, 0.22f), glm::vec3(0.7f, 0.48f, 0.16f)}) {
    r.fillCircle(at(r, c.x, c.y), px(r, c.z), cloud);
  }
  r.fillRect(at(r, 0.2f, 0.46f), at(r, 0.84f, 0.62f), cloud);
  const glm::vec2 bolt[] = {{0.54f, 0.58f}, {0.44f, 0.76f}, {0.53f, 0.76f}, {0.46f, 0.95f}};
  // Four points make three segments; the bound must follow the array's length. The first point
  // lies within the cloud, so the bolt seems to come out of it.
  for (int i = 0; i + 1 < 4; ++i) r.line(at(r, bolt[i].x, bolt[i].y), at(r, bolt[i + 1].x, bolt[i + 1].y), px(r, 0.05f), rgb(255, 210, 80));
}

// The desktop's icon for the game: the title's hero on its ledge against the sunset, in a
// round badge so it reads at 16 pixels as well as at 256.
void appIcon(Raster& r) {
  r.clear();
  const Mood m = sunset();
  const glm::vec2 c = at(r, 0.5f, 0.5f);
  // The larger dark disc shows as a rim around the next one: 0.48 against 0.44 leaves about 10
  // pixels at 256.
  r.fillCircle(c, px(r, 0.48f), m.figure);
  r.fillCircle(c, px(r, 0.44f), rgb(246, 150, 80));
  r.fillCircle(at(r, 0.5f, 0.44f), px(r, 0.3f), rgb(252, 196, 110));
  r.fillCircle(at(r, 0.5f, 0.4f), px(r, 0.16f), rgb(255, 236, 170));
  // The ledge fills the lower part of the badge: a ridge, then the rim's arc back round.
  std::vector<glm::vec2> ledge = {at(r, 0.3f, 0.63f), at(r, 0.62f, 0.6f), at(r, 0.78f, 0.65f)};
  // The angle at which a circle of radius 0.46 is at height 0.68: asin(0.18 / 0.46), about 0.40
  // radians. That radius falls between the two discs, so the ledge's edge is lost in the dark rim.
  const float rim = 0.46f, from = std::asin((0.68f - 0.5f) / rim);
  for (int i = 0; i <= 24; ++i) {
    // With y downwards, the angles run from the right side through the bottom, (0.5, 0.96) at i =
    // 12, to the left side. The ridge points go left to right, so the outline closes without
    // crossing.
    const float a = from + (3.14159265f - 2.f * from) * static_cast<float>(i) / 24.f;
    ledge.push_back(at(r, 0.5f + rim * std::cos(a), 0.5f + rim * std::sin(a)));
  }
  r.fillPolygon(ledge, m.figure);
  lion(r, {at(r, 0.48f, 0.61f), px(r, 0.36f)}, m.figure);
}

}  // namespace

const std::vector<PictureRecipe>& allPictures() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  // Names may include a folder, which drawInto creates under the output directory. The icons are
  // square, so there fractions of width and height mean the same length and circles placed with
  // at() stay round.
  static const std::vector<PictureRecipe> recipes = {
      {"title.png", 1280, 720, title},
      {"menu.png", 1280, 720, menu},
      {"loading.png", 1280, 720, loading},
      {"stories/story1.png", 400, 240, story1},
      {"stories/story2.png", 400, 240, story2},
      {"stories/story3.png", 400, 240, story3},
      {"stories/story4.png", 400, 240, story4},
      {"stories/story5.png", 400, 240, story5},
      {"stories/story6.png", 400, 240, story6},
      {"stories/story7.png", 400, 240, story7},
      {"stories/story8.png", 400, 240, story8},
      {"stories/story9.png", 400, 240, story9},
      {"stories/story10.png", 400, 240, story10},
      {"intro/frame1.png", 1280, 720, intro1},
      {"intro/frame2.png", 1280, 720, intro2},
      {"intro/frame3.png", 1280, 720, intro3},
      {"intro/frame4.png", 1280, 720, intro4},
      {"intro/frame5.png", 1280, 720, intro5},
      {"icons/lock.png", 128, 128, lockIcon},
      {"icons/complete.png", 256, 256, completeBadge},
      {"icons/failed.png", 256, 256, failedBadge},
      {"icons/app.png", 256, 256, appIcon},
  };
  return recipes;
}

}  // namespace wt::pictures
