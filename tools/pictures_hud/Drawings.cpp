/*
 * Paints small pictures from flat-coloured shapes, with each drawing function taking the Raster to
 * paint on and the Place that maps its 128-unit box to picture pixels. A shape is mapped as it is
 * built and painted at once, so later calls cover earlier ones and the order of lines is the
 * layering, back to front. The functions keep no state between calls, so one drawing can serve
 * both as an icon and, scaled down, as part of a larger scene. drawingNamed gives callers that
 * read names from data the matching function.
 */
#include "Drawings.h"

#include <cmath>
#include <map>
#include <vector>

namespace pictures {

namespace {
// Channels run from 0 to 1, and alpha defaults to 1, so these are all opaque; 0.2 is saved as byte
// 51.
const Colour kBrown{0.55f, 0.36f, 0.2f};
const Colour kDarkBrown{0.36f, 0.22f, 0.12f};
const Colour kTan{0.82f, 0.62f, 0.38f};
const Colour kWhite{0.96f, 0.96f, 0.94f};
const Colour kGrey{0.55f, 0.56f, 0.58f};
const Colour kLightGrey{0.75f, 0.76f, 0.78f};
const Colour kDarkGrey{0.3f, 0.31f, 0.33f};
const Colour kSteel{0.78f, 0.82f, 0.86f};
const Colour kGreen{0.24f, 0.6f, 0.26f};
const Colour kDarkGreen{0.14f, 0.42f, 0.18f};
const Colour kRed{0.86f, 0.18f, 0.2f};
const Colour kBlue{0.22f, 0.55f, 0.9f};
const Colour kGold{0.98f, 0.78f, 0.2f};
const Colour kInk{0.1f, 0.1f, 0.12f};
}  // namespace

void drawDeer(Raster& r, Place p) {
  // The legs go first so that the body hides their tops: they start at y = 70, while the body
  // spans 51 to 85.
  for (float x : {38.f, 50.f, 78.f, 90.f}) r.paint(stroke(p, x, 70, x, 108, 8), kBrown);
  r.paint(ellipse(p, 64, 68, 34, 17), kBrown);
  r.paint(ellipse(p, 64, 74, 24, 8), kTan);
  r.paint(stroke(p, 90, 62, 100, 38, 12), kBrown);
  r.paint(ellipse(p, 104, 34, 13, 8, -20), kBrown);
  r.paint(ellipse(p, 96, 24, 6, 3, -40), kBrown);
  // Antlers.
  r.paint(stroke(p, 100, 26, 94, 6, 3.5f), kDarkBrown);
  // The tine starts at (96, 14), on the line of the main antler from (100, 26) to (94, 6), so the
  // two join. Move them together.
  r.paint(stroke(p, 96, 14, 86, 8, 3.5f), kDarkBrown);
  r.paint(stroke(p, 106, 26, 114, 6, 3.5f), kDarkBrown);
  r.paint(stroke(p, 111, 14, 120, 10, 3.5f), kDarkBrown);
  r.paint(circle(p, 108, 32, 2.2f), kInk);
  r.paint(ellipse(p, 30, 60, 6, 4, -30), kWhite);
}

// The ears come after the head and reach down over it, so they must stay below it in this list.
void drawRabbit(Raster& r, Place p) {
  r.paint(ellipse(p, 58, 80, 32, 24), kLightGrey);
  r.paint(circle(p, 28, 76, 9), kWhite);
  r.paint(ellipse(p, 86, 98, 14, 7), kLightGrey);
  r.paint(circle(p, 88, 58, 19), kLightGrey);
  r.paint(ellipse(p, 82, 24, 7, 22, -12), kLightGrey);
  r.paint(ellipse(p, 98, 26, 7, 22, 14), kLightGrey);
  // The pink inner ear keeps the tilt of the grey one but is half as wide and shorter, which
  // leaves a grey rim all round.
  r.paint(ellipse(p, 82, 26, 3.5f, 16, -12), Colour{0.95f, 0.7f, 0.72f});
  r.paint(ellipse(p, 98, 28, 3.5f, 16, 14), Colour{0.95f, 0.7f, 0.72f});
  r.paint(circle(p, 96, 56, 2.6f), kInk);
  r.paint(circle(p, 106, 64, 3), Colour{0.9f, 0.5f, 0.55f});
}

void drawGoat(Raster& r, Place p) {
  for (float x : {40.f, 52.f, 76.f, 88.f}) r.paint(stroke(p, x, 72, x, 108, 8), kGrey);
  r.paint(ellipse(p, 64, 68, 32, 18), kWhite);
  r.paint(stroke(p, 88, 62, 96, 44, 13), kWhite);
  r.paint(roundRect(p, 88, 30, 116, 50, 8), kWhite);
  r.paint(polygon(p, {100, 50, 110, 50, 104, 66}), kLightGrey);  // beard
  // Horns curving back.
  r.paint(stroke(p, 96, 30, 86, 14, 5), kDarkGrey);
  // The second half of the horn starts where the first ends, at (86, 14); the round stroke ends
  // fill the bend.
  r.paint(stroke(p, 86, 14, 76, 18, 5), kDarkGrey);
  r.paint(ellipse(p, 86, 34, 8, 4, 20), kLightGrey);
  r.paint(circle(p, 104, 38, 2.4f), kInk);
  r.paint(ellipse(p, 30, 58, 6, 4, -30), kWhite);
}

void drawLion(Raster& r, Place p) {
  const Colour fur{0.9f, 0.66f, 0.3f}, mane{0.62f, 0.36f, 0.14f};
  for (float x : {36.f, 48.f, 74.f, 86.f}) r.paint(stroke(p, x, 74, x, 108, 10), fur);
  r.paint(ellipse(p, 60, 70, 34, 18), fur);
  r.paint(stroke(p, 26, 64, 10, 80, 4), fur);
  r.paint(circle(p, 10, 82, 5), mane);
  // The mane must be painted before the face. Its radius is 24 against 15, and the face sits
  // slightly forward, so the rim left showing is thicker behind than in front.
  r.paint(circle(p, 92, 50, 24), mane);
  r.paint(circle(p, 96, 52, 15), fur);
  r.paint(circle(p, 100, 48, 2.5f), kInk);
  r.paint(ellipse(p, 108, 58, 5, 3.5f), Colour{0.35f, 0.2f, 0.12f});
}

void drawWolf(Raster& r, Place p) {
  const Colour fur{0.56f, 0.58f, 0.62f}, back{0.38f, 0.4f, 0.44f}, pale{0.86f, 0.87f, 0.88f};
  r.paint(ellipse(p, 20, 80, 17, 7, 35), back);  // the bushy tail hangs low
  r.paint(ellipse(p, 12, 90, 6, 4, 35), pale);
  for (float x : {38.f, 50.f, 74.f, 86.f}) r.paint(stroke(p, x, 74, x, 108, 9), fur);
  r.paint(ellipse(p, 60, 70, 34, 16), fur);
  r.paint(ellipse(p, 58, 60, 28, 7), back);
  r.paint(ellipse(p, 62, 80, 22, 6), pale);
  r.paint(stroke(p, 84, 66, 94, 48, 16), fur);
  r.paint(circle(p, 98, 44, 16), fur);
  // Pointed ears and a long muzzle set the wolf apart from the lion.
  r.paint(polygon(p, {84, 38, 86, 10, 100, 30}), back);
  r.paint(polygon(p, {98, 30, 106, 8, 114, 36}), back);
  // The muzzle starts at x = 104, inside the head circle that ends at x = 114, so no gap opens
  // between them.
  r.paint(polygon(p, {104, 38, 127, 48, 125, 54, 104, 60}), pale);
  r.paint(circle(p, 124, 50, 3.2f), kInk);
  r.paint(circle(p, 104, 41, 2.5f), kInk);
}

void drawCrocodile(Raster& r, Place p) {
  const Colour hide{0.3f, 0.5f, 0.26f}, ridge{0.2f, 0.36f, 0.18f}, belly{0.62f, 0.7f, 0.4f};
  // Lying in the water: a long low back, the ridges along it, the eyes up on the head.
  r.paint(polygon(p, {2, 80, 30, 74, 30, 84}), hide);
  r.paint(ellipse(p, 56, 80, 30, 8), hide);
  for (float x : {36.f, 48.f, 60.f, 72.f}) r.paint(polygon(p, {x - 5, 74, x, 66, x + 5, 74}), ridge);
  r.paint(roundRect(p, 80, 74, 126, 88, 6), hide);
  r.paint(rect(p, 84, 84, 124, 88), belly);
  // Teeth hang from the top of the belly strip at y = 84 to y = 90, two units below the jaw's
  // lower edge, so their tips show against the background.
  for (float x : {90.f, 100.f, 110.f, 120.f}) r.paint(polygon(p, {x - 2.5f, 84, x, 90, x + 2.5f, 84}), kWhite);
  // The eye is three stacked circles: a bump of hide rising above the head's top edge at y = 74,
  // then the gold, then the pupil.
  r.paint(circle(p, 90, 72, 6), hide);
  r.paint(circle(p, 91, 71, 3.2f), kGold);
  r.paint(circle(p, 91.5f, 71, 1.6f), kInk);
  r.paint(circle(p, 122, 77, 1.6f), kInk);
}

void drawTree(Raster& r, Place p) {
  r.paint(rect(p, 56, 70, 72, 120), kDarkBrown);
  // The dark crown covers the trunk's top and stays visible only between and around the three
  // lighter circles painted over it.
  r.paint(circle(p, 64, 46, 34), kDarkGreen);
  r.paint(circle(p, 44, 62, 22), kGreen);
  r.paint(circle(p, 84, 62, 22), kGreen);
  r.paint(circle(p, 64, 32, 22), kGreen);
}

void drawRock(Raster& r, Place p) {
  r.paint(polygon(p, {14, 104, 26, 58, 58, 30, 94, 40, 116, 76, 112, 104}), kGrey);
  // The lighter facets reuse corners of the outline and share the point (70, 58). Moving a corner
  // means changing it in each polygon that lists it.
  r.paint(polygon(p, {26, 58, 58, 30, 70, 58, 40, 80}), kLightGrey);
  r.paint(polygon(p, {70, 58, 94, 40, 116, 76, 88, 84}), Colour{0.64f, 0.65f, 0.67f});
  r.paint(rect(p, 14, 100, 112, 106), kDarkGrey);
}

void drawWood(Raster& r, Place p) {
  r.paint(roundRect(p, 16, 44, 100, 92, 10), kBrown);
  r.paint(rect(p, 24, 56, 92, 60), kDarkBrown);
  r.paint(rect(p, 30, 74, 86, 78), kDarkBrown);
  // The cut face is centred on the log's right edge, x = 100, and its half-height of 24 matches
  // the log's span from 44 to 92.
  r.paint(ellipse(p, 100, 68, 16, 24), kTan);
  r.paint(ring(p, 100, 68, 6, 9), kBrown);
  r.paint(circle(p, 100, 68, 2.5f), kBrown);
}

void drawMedicine(Raster& r, Place p) {
  r.paint(roundRect(p, 16, 28, 112, 112, 16), kWhite);
  r.paint(roundRect(p, 44, 16, 84, 34, 6), kLightGrey);
  // The bars are both 20 by 56 and share the centre (64, 72), which makes an even cross.
  r.paint(rect(p, 54, 44, 74, 100), kRed);
  r.paint(rect(p, 36, 62, 92, 82), kRed);
}

void drawHouse(Raster& r, Place p) {
  r.paint(rect(p, 24, 60, 104, 116), Colour{0.86f, 0.72f, 0.5f});
  // The roof overhangs the walls by 12 units on each side and reaches down to y = 64, past the
  // wall top at 60, so no seam shows.
  r.paint(polygon(p, {12, 64, 64, 16, 116, 64}), Colour{0.7f, 0.24f, 0.2f});
  r.paint(rect(p, 54, 80, 74, 116), kDarkBrown);
  r.paint(rect(p, 32, 74, 48, 90), Colour{0.6f, 0.82f, 0.95f});
  r.paint(rect(p, 80, 74, 96, 90), Colour{0.6f, 0.82f, 0.95f});
}

void drawFlag(Raster& r, Place p) {
  r.paint(stroke(p, 36, 16, 36, 118, 6), kDarkGrey);
  r.paint(polygon(p, {38, 18, 104, 36, 38, 56}), kRed);
  // With alpha 0.4 this tints the foot of the pole beneath it and stays translucent where nothing
  // was painted.
  r.paint(ellipse(p, 36, 118, 20, 5), Colour{0.3f, 0.3f, 0.3f, 0.4f});
}

void drawBoat(Raster& r, Place p) {
  r.paint(polygon(p, {8, 80, 120, 80, 100, 104, 26, 104}), kBrown);
  r.paint(rect(p, 8, 78, 120, 84), kDarkBrown);
  r.paint(stroke(p, 64, 16, 64, 80, 4), kDarkBrown);
  // The sails stop at x = 61 and x = 67, leaving the mast, which spans 62 to 66, visible between
  // them.
  r.paint(polygon(p, {67, 18, 110, 70, 67, 70}), kWhite);
  r.paint(polygon(p, {61, 26, 61, 70, 28, 70}), Colour{0.9f, 0.9f, 0.86f});
}

void drawWaves(Raster& r, Place p) {
  r.paint(rect(p, 0, 40, 128, 128), Colour{0.3f, 0.62f, 0.86f});
  for (float y : {56.f, 80.f, 104.f}) {
    // Crests start at x = 8, 40, 72 and 104, and the last ends at 120, inside the box. Each rises
    // 6 units to the right.
    for (float x = 8; x < 128; x += 32) r.paint(stroke(p, x, y, x + 16, y - 6, 4), Colour{0.8f, 0.92f, 1.f, 0.8f});
  }
}

void drawAxe(Raster& r, Place p) {
  r.paint(stroke(p, 34, 112, 86, 20, 11), kBrown);
  r.paint(polygon(p, {70, 22, 114, 30, 112, 72, 92, 58, 82, 44}), kSteel);
  // Shares the corners (114, 30) and (112, 72) with the blade, so the bright strip follows its
  // outer edge exactly.
  r.paint(polygon(p, {108, 30, 114, 30, 112, 72, 106, 68}), kWhite);
}

void drawHammer(Raster& r, Place p) {
  r.paint(stroke(p, 30, 114, 76, 36, 11), kBrown);
  r.paint(polygon(p, {56, 12, 112, 44, 98, 68, 42, 36}), kDarkGrey);
  r.paint(polygon(p, {56, 12, 112, 44, 108, 50, 52, 18}), kSteel);
}

void drawToolChange(Raster& r, Place p) {
  // A nested drawing needs its offset multiplied by p.s and its scale multiplied into p.s, or it
  // would drift when the whole picture is resized. With p.ox = 10 and p.s = 0.5 the axe gets ox =
  // 6 and s = 0.4.
  drawAxe(r, {p.ox - 8 * p.s, p.oy + 4 * p.s, p.s * 0.8f});
  drawHammer(r, {p.ox + 34 * p.s, p.oy + 30 * p.s, p.s * 0.72f});
  // Two arrows round the pair say "swap".
  r.paint(stroke(p, 18, 18, 44, 8, 6), kGold);
  r.paint(polygon(p, {40, 0, 56, 8, 42, 18}), kGold);
  r.paint(stroke(p, 110, 110, 84, 120, 6), kGold);
  r.paint(polygon(p, {88, 110, 72, 120, 86, 128}), kGold);
}

void drawStrike(Raster& r, Place p) {
  std::vector<float> star;
  // Sixteen points, 22.5 degrees apart and clockwise from the top, alternate between radius 58 and
  // 26, giving eight spikes. Point 0 is (64, 6) and point 1 about (74, 40). The count must stay
  // even, or the alternation breaks where the outline closes.
  for (int i = 0; i < 16; ++i) {
    const float a = 3.14159265f * 2.f * float(i) / 16.f;
    const float rad = (i % 2 == 0) ? 58.f : 26.f;
    star.push_back(64.f + rad * std::sin(a));
    star.push_back(64.f - rad * std::cos(a));
  }
  r.paint(polygon(p, star), kGold);
  r.paint(circle(p, 64, 64, 20), Colour{1.f, 0.95f, 0.7f});
}

void drawPaw(Raster& r, Place p) {
  const Colour c = kWhite;
  r.paint(ellipse(p, 64, 82, 30, 26), c);
  // The toes mirror each other about x = 64, and their opposite tilts make them fan outwards.
  r.paint(ellipse(p, 28, 52, 11, 15, -25), c);
  r.paint(ellipse(p, 50, 30, 12, 16, -8), c);
  r.paint(ellipse(p, 78, 30, 12, 16, 8), c);
  r.paint(ellipse(p, 100, 52, 11, 15, 25), c);
}

void drawClock(Raster& r, Place p) {
  r.paint(circle(p, 64, 68, 52), kWhite);
  r.paint(ring(p, 64, 68, 44, 52), kRed);
  r.paint(roundRect(p, 54, 4, 74, 18, 4), kRed);
  // The long hand points straight up and the shorter one about 119 degrees clockwise, so the clock
  // reads roughly four.
  r.paint(stroke(p, 64, 68, 64, 34, 7), kInk);
  r.paint(stroke(p, 64, 68, 86, 80, 7), kInk);
  r.paint(circle(p, 64, 68, 6), kInk);
}

void drawHeart(Raster& r, Place p) {
  r.paint(circle(p, 42, 46, 28), kRed);
  r.paint(circle(p, 86, 46, 28), kRed);
  // At y = 58 the two circles reach out to about x = 16.7 and 111.3, so the triangle's top corners
  // meet their sides without a step.
  r.paint(polygon(p, {16, 58, 112, 58, 64, 114}), kRed);
  r.paint(ellipse(p, 36, 38, 8, 5, -30), Colour{1.f, 1.f, 1.f, 0.6f});
}

void drawDrop(Raster& r, Place p) {
  r.paint(circle(p, 64, 78, 38), kBlue);
  // The base of the point, 30 to 98 at y = 62, nearly equals the circle's width at that height,
  // which keeps the outline smooth.
  r.paint(polygon(p, {64, 8, 98, 62, 30, 62}), kBlue);
  r.paint(ellipse(p, 50, 80, 8, 14, 20), Colour{1.f, 1.f, 1.f, 0.55f});
}

void drawPause(Raster& r, Place p) {
  r.paint(roundRect(p, 32, 24, 56, 104, 6), kWhite);
  r.paint(roundRect(p, 72, 24, 96, 104, 6), kWhite);
}

void drawBag(Raster& r, Place p) {
  r.paint(ring(p, 64, 44, 18, 26), kWhite);
  // The body starts at the ring's centre line, so only the upper half of the ring remains visible
  // as a handle.
  r.paint(roundRect(p, 22, 44, 106, 116, 12), kWhite);
  r.paint(circle(p, 46, 60, 5), kDarkGrey);
  r.paint(circle(p, 82, 60, 5), kDarkGrey);
}

void drawCross(Raster& r, Place p) {
  r.paint(stroke(p, 30, 30, 98, 98, 16), kWhite);
  r.paint(stroke(p, 98, 30, 30, 98, 16), kWhite);
}

void drawJoystick(Raster& r, Place p) {
  r.paint(circle(p, 64, 64, 58), Colour{1, 1, 1, 0.35f});
  r.paint(circle(p, 64, 64, 26), Colour{1, 1, 1, 0.85f});
  // One arrowhead per direction, clockwise from up: the tip is at radius 48, the base at radius 38
  // and 8 units to either side. For a = 0 the points are (64, 16), (56, 26) and (72, 26).
  for (float a : {0.f, 90.f, 180.f, 270.f}) {
    const float s = std::sin(a * 3.14159265f / 180.f), c = std::cos(a * 3.14159265f / 180.f);
    const float tx = 64 + 48 * s, ty = 64 - 48 * c;
    r.paint(polygon(p, {tx, ty, 64 + 38 * s - 8 * c, 64 - 38 * c - 8 * s, 64 + 38 * s + 8 * c, 64 - 38 * c + 8 * s}),
            Colour{1, 1, 1, 0.85f});
  }
}

Drawing drawingNamed(const std::string& name) {
  // Built once, on the first call. A drawing can be named in a description only if it is listed
  // here; drawToolChange and drawPause, for instance, are not. Names must match exactly, including
  // case.
  static const std::map<std::string, Drawing> kDrawings = {
      {"deer", drawDeer},   {"rabbit", drawRabbit}, {"goat", drawGoat},         {"lion", drawLion},
      {"wolf", drawWolf},   {"crocodile", drawCrocodile}, {"tree", drawTree},   {"rock", drawRock},
      {"wood", drawWood},   {"medicine", drawMedicine}, {"house", drawHouse},   {"flag", drawFlag},
      {"boat", drawBoat},   {"waves", drawWaves},   {"axe", drawAxe},           {"hammer", drawHammer},
      {"paw", drawPaw},     {"clock", drawClock},   {"heart", drawHeart},       {"drop", drawDrop},
  };
  const auto found = kDrawings.find(name);
  return found == kDrawings.end() ? nullptr : found->second;
}

}  // namespace pictures
