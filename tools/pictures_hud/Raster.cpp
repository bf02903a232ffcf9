/*
 * Turns shapes into antialiased pixels and saves the result as a PNG. The shape builders map box
 * units to picture pixels through a Place and return a bounding box with an inside test; paint
 * samples that test over the box and hands each touched pixel's coverage to blend. Colours stay as
 * floats with alpha kept separate from the channels until savePng rounds them to bytes.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <stb_image_write.h>

namespace pictures {

namespace {
constexpr int kSamples = 4;  // per axis
constexpr float kPi = 3.14159265358979f;
}  // namespace

// Starts fully transparent, so whatever is never painted stays see-through in the PNG. The cast
// makes the size multiply as size_t rather than int.
Raster::Raster(int width, int height) : width_(width), height_(height), rgba_(size_t(width) * height * 4, 0.f) {}

// Callers must pass a pixel inside the picture, as there is no bounds check. Half-transparent
// white over opaque black gives 0.5 in each channel and alpha 1.
void Raster::blend(int x, int y, Colour c, float coverage) {
  float* px = &rgba_[(size_t(y) * width_ + x) * 4];
  const float a = c.a * coverage;
  const float outA = a + px[3] * (1.f - a);
  // Both alphas are zero here, and the division below would be by zero.
  if (outA <= 0.f) return;
  const float src[3] = {c.r, c.g, c.b};
  for (int i = 0; i < 3; ++i) px[i] = (src[i] * a + px[i] * px[3] * (1.f - a)) / outA;
  // Stored last because the loop above still needs the old alpha.
  px[3] = outA;
}

void Raster::paint(const Shape& shape, Colour c) {
  // Clipping to the picture lets shapes hang over an edge; one wholly outside gives an empty loop.
  const int x0 = std::max(0, int(std::floor(shape.x0)));
  const int y0 = std::max(0, int(std::floor(shape.y0)));
  const int x1 = std::min(width_ - 1, int(std::ceil(shape.x1)));
  const int y1 = std::min(height_ - 1, int(std::ceil(shape.y1)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          if (shape.inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples)) ++hits;
        }
      }
      // Eight hits of 16 paint the pixel at half strength.
      if (hits) blend(x, y, c, float(hits) / (kSamples * kSamples));
    }
  }
}

void Raster::verticalGradient(Colour top, Colour bottom) {
  for (int y = 0; y < height_; ++y) {
    // The last row reaches t = 1 exactly; a picture one row high would otherwise divide by zero.
    const float t = height_ > 1 ? float(y) / float(height_ - 1) : 0.f;
    const Colour c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                   top.a + (bottom.a - top.a) * t};
    for (int x = 0; x < width_; ++x) blend(x, y, c, 1.f);
  }
}

bool Raster::savePng(const std::string& path) const {
  std::vector<uint8_t> bytes(rgba_.size());
  // Clamping comes before the cast, which would wrap values beyond a byte; 0.5 becomes 128.
  for (size_t i = 0; i < rgba_.size(); ++i) bytes[i] = uint8_t(std::lround(std::clamp(rgba_[i], 0.f, 1.f) * 255.f));
  return stbi_write_png(path.c_str(), width_, height_, 4, bytes.data(), width_ * 4) != 0;
}

// ---- shapes ----

namespace {
float px(Place p, float u) { return p.ox + p.s * u; }
float py(Place p, float v) { return p.oy + p.s * v; }
}  // namespace

Shape circle(Place p, float cx, float cy, float r) { return ellipse(p, cx, cy, r, r); }

Shape ellipse(Place p, float cx, float cy, float rx, float ry, float angle) {
  const float x = px(p, cx), y = py(p, cy), a = rx * p.s, b = ry * p.s;
  const float c = std::cos(angle * kPi / 180.f), s = std::sin(angle * kPi / 180.f);
  // The larger radius on both axes gives a box that holds the ellipse at any angle.
  const float reach = std::max(a, b);
  return {x - reach, y - reach, x + reach, y + reach, [=](float qx, float qy) {
            const float dx = qx - x, dy = qy - y;
            // Turns the offset back into the ellipse's own axes. At 90 degrees a point straight
            // below the centre has v = 0 and is tested against rx.
            const float u = dx * c + dy * s, v = -dx * s + dy * c;
            return (u * u) / (a * a) + (v * v) / (b * b) <= 1.f;
          }};
}

Shape rect(Place p, float x0, float y0, float x1, float y1) {
  const float ax = px(p, x0), ay = py(p, y0), bx = px(p, x1), by = py(p, y1);
  return {ax, ay, bx, by, [=](float qx, float qy) { return qx >= ax && qx <= bx && qy >= ay && qy <= by; }};
}

Shape roundRect(Place p, float x0, float y0, float x1, float y1, float radius) {
  const float ax = px(p, x0), ay = py(p, y0), bx = px(p, x1), by = py(p, y1), r = radius * p.s;
  return {ax, ay, bx, by, [=](float qx, float qy) {
            if (qx < ax || qx > bx || qy < ay || qy > by) return false;
            // Finds the nearest point of the rectangle shrunk by r. With a 20 by 20 box and r = 5,
            // (1, 1) is nearest (5, 5) at squared distance 32, over 25, so it is outside. The
            // radius must not exceed half the shorter side, or clamp gets reversed limits.
            const float cx = std::clamp(qx, ax + r, bx - r), cy = std::clamp(qy, ay + r, by - r);
            return (qx - cx) * (qx - cx) + (qy - cy) * (qy - cy) <= r * r;
          }};
}

Shape stroke(Place p, float x0, float y0, float x1, float y1, float width) {
  const float ax = px(p, x0), ay = py(p, y0), bx = px(p, x1), by = py(p, y1), h = width * p.s * 0.5f;
  return {std::min(ax, bx) - h, std::min(ay, by) - h, std::max(ax, bx) + h, std::max(ay, by) + h,
          [=](float qx, float qy) {
            const float dx = bx - ax, dy = by - ay;
            const float len2 = dx * dx + dy * dy;
            // Clamping t to the segment is what rounds the ends; a zero-length line becomes a dot.
            const float t = len2 > 0 ? std::clamp(((qx - ax) * dx + (qy - ay) * dy) / len2, 0.f, 1.f) : 0.f;
            const float ex = ax + t * dx - qx, ey = ay + t * dy - qy;
            return ex * ex + ey * ey <= h * h;
          }};
}

Shape ring(Place p, float cx, float cy, float inner, float outer) {
  const float x = px(p, cx), y = py(p, cy), r0 = inner * p.s, r1 = outer * p.s;
  return {x - r1, y - r1, x + r1, y + r1, [=](float qx, float qy) {
            const float d = (qx - x) * (qx - x) + (qy - y) * (qy - y);
            return d >= r0 * r0 && d <= r1 * r1;
          }};
}

// Taken by value because the points are mapped in place. An unpaired last number is ignored.
Shape polygon(Place p, std::vector<float> points) {
  for (size_t i = 0; i + 1 < points.size(); i += 2) {
    points[i] = px(p, points[i]);
    points[i + 1] = py(p, points[i + 1]);
  }
  // With no points the box stays inverted, so paint never calls the test.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (size_t i = 0; i + 1 < points.size(); i += 2) {
    x0 = std::min(x0, points[i]);
    x1 = std::max(x1, points[i]);
    y0 = std::min(y0, points[i + 1]);
    y1 = std::max(y1, points[i + 1]);
  }
  return {x0, y0, x1, y1, [pts = std::move(points)](float qx, float qy) {
            bool in = false;
            const size_t n = pts.size() / 2;
            // Starting j at the last point closes the outline.
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
              const float xi = pts[2 * i], yi = pts[2 * i + 1], xj = pts[2 * j], yj = pts[2 * j + 1];
              // A horizontal edge fails the first comparison, so the division never sees yj equal
              // to yi.
              if ((yi > qy) != (yj > qy) && qx < (xj - xi) * (qy - yi) / (yj - yi) + xi) in = !in;
            }
            return in;
          }};
}

}  // namespace pictures
