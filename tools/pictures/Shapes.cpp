/*
 * Builds silhouettes out of a few ellipses, strokes and polygons, given as fractions of the
 * shape's size. For most standing shapes a Pen turns those fractions into output pixels, applying
 * position, scale and facing, and passes them to the Raster. Parts are opaque, so pieces in one
 * colour merge into a single outline whatever their order, while shapes in two colours depend on
 * the later colour being painted on top. The rock, the grass and the flat icons work in raster
 * coordinates directly, where y runs down.
 */
#include "Shapes.h"

#include <cmath>
#include <vector>

#include "tools/audio/Random.h"

namespace wt::pictures {

using synth::Rng;  // the same reproducible generator as the sound tool's

namespace {

// Draws in a shape's own units: x forward (mirrored by facing), y up, ground at 0, 1 = size.
struct Pen {
  // Held by reference, so several pens with different colours can paint the same raster in turn.
  Raster& r;
  Placement at;
  Color c;

  // Flips y, because the raster's runs down. With ground (100, 200), size 50 and facing -1, the
  // point (0.5, 1) lands on (75, 150).
  glm::vec2 map(glm::vec2 p) const { return at.ground + glm::vec2(p.x * at.facing, -p.y) * at.size; }
  void ellipse(glm::vec2 centre, glm::vec2 radii, float degrees = 0.f) const {
    // The angle is counter-clockwise in shape units but clockwise in the raster, hence the minus;
    // mirroring reverses it once more, hence the facing.
    r.fillEllipse(map(centre), radii * at.size, c, 1.f, -degrees * at.facing);
  }
  void circle(glm::vec2 centre, float radius) const { r.fillCircle(map(centre), radius * at.size, c); }
  void stroke(glm::vec2 a, glm::vec2 b, float width) const { r.line(map(a), map(b), width * at.size, c); }
  // A limb narrowing from `top` to `bottom`.
  void leg(glm::vec2 top, glm::vec2 bottom, float topWidth, float bottomWidth) const {
    // The two ends must differ, or there is no direction to normalise.
    const glm::vec2 d = glm::normalize(bottom - top);
    const glm::vec2 n(-d.y, d.x);
    // The corners go round the outline. Swapping the last two would cross the sides and fill a bow
    // tie instead of a limb.
    poly({top + n * topWidth * 0.5f, top - n * topWidth * 0.5f, bottom - n * bottomWidth * 0.5f,
          bottom + n * bottomWidth * 0.5f});
  }
  void poly(std::initializer_list<glm::vec2> pts) const {
    std::vector<glm::vec2> out;
    for (glm::vec2 p : pts) out.push_back(map(p));
    r.fillPolygon(out, c);
  }
};

}  // namespace

void pine(Raster& r, Placement at, Color c) {
  Pen p{r, at, c};
  p.poly({{-0.04f, 0.f}, {0.04f, 0.f}, {0.04f, 0.2f}, {-0.04f, 0.2f}});
  for (int i = 0; i < 4; ++i) {
    // Each tier starts 0.2 higher and is narrower than the last. The first spans 0.12 to 0.54 and
    // the fourth 0.72 to 0.99, so they overlap into one crown that ends just under full size.
    const float y = 0.12f + i * 0.2f, w = 0.34f - i * 0.07f;
    p.poly({{-w, y}, {w, y}, {0.f, y + 0.42f - i * 0.05f}});
  }
}

void broadleaf(Raster& r, Placement at, Color trunk, Color crown) {
  Pen t{r, at, trunk};
  t.poly({{-0.06f, 0.f}, {0.06f, 0.f}, {0.04f, 0.55f}, {-0.04f, 0.55f}});
  t.stroke({0.f, 0.4f}, {0.18f, 0.6f}, 0.04f);
  // The crown is painted after the trunk so that it hides the trunk's top and the end of the
  // branch.
  Pen c{r, at, crown};
  c.circle({0.f, 0.72f}, 0.26f);
  c.circle({-0.22f, 0.6f}, 0.18f);
  c.circle({0.22f, 0.62f}, 0.2f);
  c.circle({0.1f, 0.85f}, 0.17f);
}

// Facing is not used here. The seed alone picks the outline, so a different look needs a different
// seed.
void rock(Raster& r, Placement at, Color c, uint32_t seed) {
  Rng rng(seed);
  std::vector<glm::vec2> pts;
  const int n = 9;
  pts.push_back(at.ground + glm::vec2(0.9f, 0.25f) * at.size);  // sunk into the ground a little
  // Ten points run from right to left over the top, each pushed in or out by its own factor. With
  // the two sunken corners they form one closed outline.
  for (int i = 0; i <= n; ++i) {
    const float a = 3.14159265f * i / n;  // the upper half
    const float k = rng.range(0.8f, 1.1f);
    pts.push_back(at.ground + glm::vec2(std::cos(a) * 0.9f * k, -std::sin(a) * k) * at.size);
  }
  pts.push_back(at.ground + glm::vec2(-0.9f, 0.25f) * at.size);
  r.fillPolygon(pts, c);
}

void lion(Raster& r, Placement at, Color c) {
  Pen p{r, at, c};
  p.leg({-0.4f, 0.5f}, {-0.46f, 0.02f}, 0.14f, 0.07f);
  p.leg({-0.27f, 0.48f}, {-0.22f, 0.02f}, 0.12f, 0.07f);
  p.leg({0.2f, 0.48f}, {0.17f, 0.02f}, 0.11f, 0.07f);
  p.leg({0.33f, 0.5f}, {0.37f, 0.02f}, 0.13f, 0.075f);
  // Paws sit 0.03 ahead of where the legs end and reach down to 0, closing the 0.02 gap the legs
  // leave above the ground.
  for (float x : {-0.43f, -0.19f, 0.2f, 0.4f}) p.ellipse({x, 0.03f}, {0.06f, 0.03f});
  p.ellipse({-0.05f, 0.57f}, {0.45f, 0.16f}, -3.f);
  p.ellipse({-0.33f, 0.52f}, {0.17f, 0.19f});
  p.ellipse({0.28f, 0.55f}, {0.2f, 0.2f});
  // The tail hangs and curls up at its tuft.
  p.stroke({-0.46f, 0.62f}, {-0.62f, 0.48f}, 0.04f);
  // Each stroke starts where the previous one ended, and the round ends hide the joint as the tail
  // thins.
  p.stroke({-0.62f, 0.48f}, {-0.72f, 0.36f}, 0.035f);
  p.stroke({-0.72f, 0.36f}, {-0.8f, 0.4f}, 0.03f);
  p.ellipse({-0.83f, 0.43f}, {0.06f, 0.04f}, 40.f);
  // The mane: x and y are a circle's centre and z its radius. The highest circle tops out at 1.03,
  // which sets the animal's height.
  for (glm::vec3 m : {glm::vec3(0.47f, 0.76f, 0.2f), glm::vec3(0.38f, 0.66f, 0.15f), glm::vec3(0.46f, 0.9f, 0.13f),
                      glm::vec3(0.56f, 0.62f, 0.12f), glm::vec3(0.36f, 0.84f, 0.12f)}) {
    p.circle({m.x, m.y}, m.z);
  }
  p.circle({0.62f, 0.79f}, 0.12f);
  p.ellipse({0.74f, 0.73f}, {0.09f, 0.065f}, 10.f);
  p.circle({0.58f, 0.93f}, 0.04f);
}

// Uses the same units as the standing lion, so one size suits both poses; the mane here reaches
// only 0.58 of it.
void lyingLion(Raster& r, Placement at, Color c) {
  Pen p{r, at, c};
  p.ellipse({-0.05f, 0.2f}, {0.55f, 0.18f});
  p.ellipse({-0.4f, 0.2f}, {0.2f, 0.2f});
  p.leg({0.3f, 0.1f}, {0.78f, 0.04f}, 0.1f, 0.07f);
  p.leg({0.2f, 0.06f}, {0.68f, 0.02f}, 0.09f, 0.06f);
  p.stroke({-0.58f, 0.12f}, {-0.8f, 0.04f}, 0.04f);
  p.ellipse({-0.83f, 0.05f}, {0.06f, 0.035f});
  p.circle({0.42f, 0.38f}, 0.2f);
  p.circle({0.34f, 0.3f}, 0.15f);
  p.circle({0.56f, 0.38f}, 0.12f);
  p.ellipse({0.68f, 0.33f}, {0.09f, 0.06f}, 10.f);
}

void wolf(Raster& r, Placement at, Color c) {
  Pen p{r, at, c};
  p.leg({-0.34f, 0.52f}, {-0.4f, 0.02f}, 0.1f, 0.05f);
  p.leg({-0.24f, 0.5f}, {-0.2f, 0.02f}, 0.09f, 0.05f);
  p.leg({0.22f, 0.5f}, {0.2f, 0.02f}, 0.09f, 0.05f);
  p.leg({0.32f, 0.52f}, {0.35f, 0.02f}, 0.1f, 0.05f);
  p.ellipse({-0.02f, 0.58f}, {0.42f, 0.14f}, -4.f);
  p.ellipse({0.26f, 0.6f}, {0.17f, 0.17f});
  // The bushy tail hangs low behind.
  p.ellipse({-0.56f, 0.44f}, {0.2f, 0.07f}, -40.f);
  // The neck, a slanted quad that bridges the chest and the head circle.
  p.poly({{0.3f, 0.7f}, {0.42f, 0.6f}, {0.54f, 0.8f}, {0.42f, 0.88f}});
  p.circle({0.5f, 0.82f}, 0.1f);
  p.poly({{0.54f, 0.86f}, {0.54f, 0.74f}, {0.76f, 0.74f}, {0.74f, 0.79f}});
  p.poly({{0.42f, 0.88f}, {0.46f, 1.02f}, {0.5f, 0.9f}});
  p.poly({{0.5f, 0.9f}, {0.55f, 1.01f}, {0.57f, 0.86f}});
}

// Scaled like the standing wolf, so the ear, its highest point, stops at 0.42 of the size.
void lyingWolf(Raster& r, Placement at, Color c) {
  Pen p{r, at, c};
  p.ellipse({-0.05f, 0.17f}, {0.5f, 0.16f});
  p.ellipse({-0.6f, 0.07f}, {0.22f, 0.06f}, -10.f);
  p.leg({0.3f, 0.08f}, {0.75f, 0.03f}, 0.09f, 0.06f);
  p.circle({0.5f, 0.22f}, 0.12f);
  p.poly({{0.55f, 0.26f}, {0.55f, 0.14f}, {0.8f, 0.12f}, {0.78f, 0.18f}});
  p.poly({{0.44f, 0.3f}, {0.46f, 0.42f}, {0.52f, 0.31f}});
}

void bear(Raster& r, Placement at, Color c) {
  Pen p{r, at, c};
  // Each pair holds the x of a leg's top and the x of its foot, which gives every leg its own
  // slant.
  for (glm::vec2 x : {glm::vec2(-0.36f, -0.38f), glm::vec2(-0.22f, -0.2f), glm::vec2(0.2f, 0.22f), glm::vec2(0.34f, 0.37f)}) {
    p.leg({x.x, 0.45f}, {x.y, 0.02f}, 0.17f, 0.13f);
  }
  p.ellipse({-0.02f, 0.55f}, {0.48f, 0.26f});
  p.ellipse({0.12f, 0.66f}, {0.26f, 0.22f});  // the shoulder hump
  p.circle({0.5f, 0.6f}, 0.16f);
  p.ellipse({0.64f, 0.54f}, {0.1f, 0.07f}, 15.f);
  p.circle({0.44f, 0.76f}, 0.05f);
  p.circle({0.54f, 0.76f}, 0.045f);
}

// The size measures roughly to the head, not the antlers: those reach 1.3, so a deer of size 100
// needs about 130 pixels of room above the ground.
void deer(Raster& r, Placement at, Color c) {
  Pen p{r, at, c};
  p.leg({-0.3f, 0.6f}, {-0.33f, 0.02f}, 0.09f, 0.035f);
  p.leg({-0.2f, 0.58f}, {-0.16f, 0.02f}, 0.08f, 0.035f);
  p.leg({0.22f, 0.58f}, {0.2f, 0.02f}, 0.08f, 0.035f);
  p.leg({0.3f, 0.6f}, {0.34f, 0.02f}, 0.08f, 0.035f);
  p.ellipse({0.f, 0.66f}, {0.38f, 0.13f});
  p.ellipse({-0.26f, 0.64f}, {0.14f, 0.14f});
  p.poly({{0.22f, 0.74f}, {0.36f, 0.6f}, {0.5f, 0.92f}, {0.42f, 0.98f}});
  p.ellipse({0.53f, 0.95f}, {0.11f, 0.05f}, -25.f);
  p.ellipse({0.42f, 1.02f}, {0.07f, 0.025f}, 30.f);
  p.stroke({0.47f, 1.f}, {0.44f, 1.22f}, 0.025f);
  p.stroke({0.45f, 1.1f}, {0.34f, 1.2f}, 0.02f);
  p.stroke({0.445f, 1.17f}, {0.52f, 1.3f}, 0.02f);
  p.ellipse({-0.38f, 0.74f}, {0.05f, 0.03f}, 30.f);
}

void goat(Raster& r, Placement at, Color c) {
  Pen p{r, at, c};
  for (glm::vec2 x : {glm::vec2(-0.3f, -0.32f), glm::vec2(-0.2f, -0.17f), glm::vec2(0.22f, 0.2f), glm::vec2(0.32f, 0.35f)}) {
    p.leg({x.x, 0.52f}, {x.y, 0.02f}, 0.1f, 0.05f);
  }
  p.ellipse({0.f, 0.58f}, {0.42f, 0.18f});
  p.poly({{0.25f, 0.68f}, {0.4f, 0.52f}, {0.5f, 0.82f}, {0.4f, 0.86f}});
  p.ellipse({0.5f, 0.8f}, {0.12f, 0.07f}, -30.f);
  // The horn is two strokes meeting at (0.36, 1), rising from the head and then bending back.
  p.stroke({0.44f, 0.86f}, {0.36f, 1.f}, 0.035f);
  p.stroke({0.36f, 1.f}, {0.26f, 0.98f}, 0.03f);
  p.poly({{0.54f, 0.72f}, {0.6f, 0.72f}, {0.56f, 0.58f}});
  p.ellipse({-0.42f, 0.7f}, {0.06f, 0.03f}, 40.f);
}

void rabbit(Raster& r, Placement at, Color c) {
  Pen p{r, at, c};
  p.ellipse({0.f, 0.26f}, {0.3f, 0.22f});
  p.ellipse({0.05f, 0.04f}, {0.26f, 0.05f});
  p.circle({0.26f, 0.46f}, 0.13f);
  // The ears are tall ellipses tilted in opposite directions, 12 degrees back and 8 forward, so
  // their tips spread apart.
  p.ellipse({0.22f, 0.7f}, {0.045f, 0.17f}, 12.f);
  p.ellipse({0.3f, 0.68f}, {0.045f, 0.16f}, -8.f);
  p.circle({-0.3f, 0.32f}, 0.07f);
}

void herb(Raster& r, Placement at, Color leaves, Color flowers) {
  Pen l{r, at, leaves};
  const glm::vec2 tips[] = {{-0.3f, 0.8f}, {0.f, 1.f}, {0.28f, 0.85f}};
  for (glm::vec2 t : tips) {
    l.stroke({0.f, 0.f}, t, 0.04f);
    // Scaling the tip by 0.55 gives a point on the stem itself, as stems start at the origin; a
    // leaf goes on either side of it.
    l.ellipse(t * 0.55f + glm::vec2(0.08f, 0.f), {0.12f, 0.05f}, 30.f);
    l.ellipse(t * 0.55f - glm::vec2(0.08f, 0.f), {0.12f, 0.05f}, -30.f);
  }
  Pen f{r, at, flowers};
  for (glm::vec2 t : tips) f.circle(t, 0.09f);
}

void crate(Raster& r, Placement at, Color wood, Color planks) {
  Pen w{r, at, wood};
  w.poly({{-0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 1.f}, {-0.5f, 1.f}});
  Pen p{r, at, planks};
  // The round ends add 0.04 to each side, bringing the planks exactly to the crate's edge at 0.5.
  for (float y : {0.08f, 0.92f}) p.stroke({-0.46f, y}, {0.46f, y}, 0.08f);
  p.stroke({-0.42f, 0.1f}, {0.42f, 0.9f}, 0.08f);
  p.stroke({-0.42f, 0.9f}, {0.42f, 0.1f}, 0.08f);
}

void boat(Raster& r, Placement at, Color hull, Color sail) {
  Pen h{r, at, hull};
  // The hull runs from -1 to 1, so the boat is twice as wide as its size.
  h.poly({{-1.f, 0.25f}, {1.f, 0.25f}, {0.75f, 0.f}, {-0.7f, 0.f}});
  h.stroke({0.f, 0.25f}, {0.f, 1.f}, 0.04f);
  Pen s{r, at, sail};
  s.poly({{0.04f, 0.95f}, {0.04f, 0.32f}, {0.6f, 0.32f}});
}

void logPile(Raster& r, Placement at, Color bark, Color cut) {
  Pen b{r, at, bark};
  Pen c{r, at, cut};
  const glm::vec2 logs[] = {{-0.44f, 0.2f}, {0.f, 0.2f}, {0.44f, 0.2f}, {-0.22f, 0.58f}, {0.22f, 0.58f}, {0.f, 0.95f}};
  // Centres lie at least 0.43 apart and the radius is 0.21, so no logs overlap and each can be
  // finished in turn. Within a log the order matters: bark, cut face, then the core on top.
  for (glm::vec2 e : logs) {
    b.circle(e, 0.21f);
    c.circle(e, 0.15f);
    b.circle(e, 0.04f);
  }
}

void grassTufts(Raster& r, float y, float spacing, float height, Color c, uint32_t seed) {
  Rng rng(seed);
  // The step is random but scales with spacing, which must be above zero for the loop to end. A
  // spacing of 20 puts tufts 12 to 28 pixels apart.
  for (float x = 0.f; x < r.width(); x += spacing * rng.range(0.6f, 1.4f)) {
    const float h = height * rng.range(0.6f, 1.2f);
    for (int k = -1; k <= 1; ++k) {
      // The middle blade gets the full height and the outer two 0.7 of it, leaning away to either
      // side.
      r.line({x, y}, {x + k * h * 0.35f + rng.range(-2.f, 2.f), y - h * (k == 0 ? 1.f : 0.7f)}, 2.f, c);
    }
  }
}

void padlock(Raster& r, glm::vec2 centre, float size, Color body, Color shackle) {
  const float w = size * 0.78f, h = size * 0.52f;
  // The body's bottom lies half a size below the centre. At size 100 it runs from 2 above the
  // centre to 50 below.
  const glm::vec2 bodyTop = centre + glm::vec2(-w * 0.5f, size * 0.5f - h);
  // The shackle: a thick arc above the body.
  const float ar = size * 0.24f, thick = size * 0.11f;
  const glm::vec2 ac = glm::vec2(centre.x, bodyTop.y);
  for (int i = 0; i < 24; ++i) {
    const float a0 = 3.14159265f * i / 24, a1 = 3.14159265f * (i + 1) / 24;
    // Round ends overlap between the short strokes, so the arc has no gaps at its joints.
    r.line(ac + glm::vec2(std::cos(a0), -std::sin(a0)) * ar, ac + glm::vec2(std::cos(a1), -std::sin(a1)) * ar, thick,
           shackle);
  }
  // Short legs carry the arc down past the body's top edge. The body is painted afterwards and
  // covers their ends.
  r.line(ac + glm::vec2(-ar, 0.f), ac + glm::vec2(-ar, size * 0.06f), thick, shackle);
  r.line(ac + glm::vec2(ar, 0.f), ac + glm::vec2(ar, size * 0.06f), thick, shackle);
  r.fillRect(bodyTop, bodyTop + glm::vec2(w, h), body);
  r.fillCircle(centre + glm::vec2(0.f, size * 0.18f), size * 0.07f, shackle);
  r.fillRect(centre + glm::vec2(-size * 0.025f, size * 0.2f), centre + glm::vec2(size * 0.025f, size * 0.34f), shackle);
}

void star(Raster& r, glm::vec2 centre, float radius, Color c, float alpha) {
  std::vector<glm::vec2> pts;
  for (int i = 0; i < 10; ++i) {
    // Starts straight up, since y runs down, and turns 36 degrees a step, alternating outer tips
    // with inner notches. As a single polygon, a translucent star has even alpha throughout.
    const float a = -3.14159265f / 2 + 3.14159265f * i / 5;
    const float k = i % 2 == 0 ? radius : radius * 0.45f;
    pts.push_back(centre + glm::vec2(std::cos(a), std::sin(a)) * k);
  }
  r.fillPolygon(pts, c, alpha);
}

void heart(Raster& r, glm::vec2 centre, float size, Color c) {
  // At size 100, k is 27: the lobes rise about 39 above the centre and the point drops 54 below,
  // about 93 in all. A lobe radius just over k makes the two circles overlap in the middle.
  const float k = size * 0.27f;
  r.fillCircle(centre + glm::vec2(-k, -k * 0.4f), k * 1.05f, c);
  r.fillCircle(centre + glm::vec2(k, -k * 0.4f), k * 1.05f, c);
  r.fillPolygon({centre + glm::vec2(-k * 2.f, -k * 0.1f), centre + glm::vec2(k * 2.f, -k * 0.1f), centre + glm::vec2(0.f, k * 2.f)}, c);
}

}  // namespace wt::pictures
