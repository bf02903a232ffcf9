/*
 * Paints shapes into a grid of premultiplied samples, a square block of them per output pixel, and
 * averages each block down to RGBA bytes. Most shapes work out which sample centres they cover and
 * lay colour over them with blend, so later calls cover earlier ones. Clearing, filling and the
 * gradient replace samples outright and so belong first, while glow and vignette only alter colour
 * that is already there. The reduction happens in rgba, which writePng calls itself.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>

#include <stb_image_write.h>

namespace wt::pictures {

// Members initialise in declaration order, so sw_ and sh_ must stay declared ahead of samples_,
// whose size is computed from them.
Raster::Raster(int width, int height, int supersample)
    : width_(width), height_(height), ss_(supersample), sw_(width * supersample), sh_(height * supersample),
      samples_(static_cast<size_t>(sw_) * sh_, glm::vec4(0.f)) {}

template <class F>
void Raster::forSamples(glm::vec2 min, glm::vec2 max, F&& fn) {
  const float s = static_cast<float>(ss_);
  // Clamping to the grid lets shapes hang over the picture's edges, as blend has no bounds check.
  // A box wholly outside gives an empty range.
  const int x0 = std::max(0, static_cast<int>(std::floor(min.x * s)));
  const int y0 = std::max(0, static_cast<int>(std::floor(min.y * s)));
  const int x1 = std::min(sw_, static_cast<int>(std::ceil(max.x * s)));
  const int y1 = std::min(sh_, static_cast<int>(std::ceil(max.y * s)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) fn(x, y, glm::vec2((x + 0.5f) / s, (y + 0.5f) / s));
  }
}

void Raster::clear() { std::fill(samples_.begin(), samples_.end(), glm::vec4(0.f)); }
void Raster::fill(Color c) { std::fill(samples_.begin(), samples_.end(), glm::vec4(c, 1.f)); }

void Raster::verticalGradient(float y0, float y1, Color top, Color bottom) {
  for (int sy = 0; sy < sh_; ++sy) {
    const float y = (sy + 0.5f) / ss_;
    const float t = glm::smoothstep(y0, y1, y);
    const glm::vec4 c(glm::mix(top, bottom, t), 1.f);
    std::fill(samples_.begin() + static_cast<ptrdiff_t>(sy) * sw_, samples_.begin() + static_cast<ptrdiff_t>(sy + 1) * sw_, c);
  }
}

void Raster::fillRect(glm::vec2 min, glm::vec2 max, Color c, float alpha) {
  forSamples(min, max, [&](int x, int y, glm::vec2) { blend(x, y, c, alpha); });
}

void Raster::fillPolygon(const std::vector<glm::vec2>& points, Color c, float alpha) {
  if (points.size() < 3) return;
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (glm::vec2 p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // One scanline per sample row: crossings of the row's centre, filled even-odd.
  const float s = static_cast<float>(ss_);
  const int y0 = std::max(0, static_cast<int>(std::floor(lo.y * s)));
  const int y1 = std::min(sh_, static_cast<int>(std::ceil(hi.y * s)));
  std::vector<float> xs;
  for (int sy = y0; sy < y1; ++sy) {
    const float y = (sy + 0.5f) / s;
    xs.clear();
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const glm::vec2 a = points[j], b = points[i];
      // Counting an end as above when its y equals the row's makes a vertex shared by two edges
      // count once, so crossings stay paired. It also skips horizontal edges, which would divide
      // by zero.
      if ((a.y <= y) != (b.y <= y)) xs.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      // Keeps the samples whose centres lie between the two crossings: at 2 samples a pixel,
      // crossings at 1 and 3 give samples 2 to 5, with centres 1.25 to 2.75.
      const int sx0 = std::max(0, static_cast<int>(std::ceil(xs[k] * s - 0.5f)));
      const int sx1 = std::min(sw_ - 1, static_cast<int>(std::floor(xs[k + 1] * s - 0.5f)));
      for (int sx = sx0; sx <= sx1; ++sx) blend(sx, sy, c, alpha);
    }
  }
}

void Raster::fillEllipse(glm::vec2 centre, glm::vec2 radii, Color c, float alpha, float degrees) {
  const float a = glm::radians(degrees);
  const float cs = std::cos(a), sn = std::sin(a);
  // The longer radius is used on both axes so that the box holds the ellipse at any angle.
  const float reach = std::max(radii.x, radii.y);
  forSamples(centre - reach, centre + reach, [&](int x, int y, glm::vec2 p) {
    const glm::vec2 d = p - centre;
    // Turns the offset back by the angle to test it against an upright ellipse. As y runs down,
    // positive degrees turn the shape clockwise on screen.
    const glm::vec2 local(d.x * cs + d.y * sn, -d.x * sn + d.y * cs);
    const glm::vec2 q = local / radii;
    if (glm::dot(q, q) <= 1.f) blend(x, y, c, alpha);
  });
}

void Raster::line(glm::vec2 a, glm::vec2 b, float width, Color c, float alpha) {
  const float r = width * 0.5f;
  const glm::vec2 ab = b - a;
  // The floor keeps a stroke with equal ends from dividing by zero; it comes out as a round dot.
  const float len2 = std::max(glm::dot(ab, ab), 1e-6f);
  forSamples(glm::min(a, b) - r, glm::max(a, b) + r, [&](int x, int y, glm::vec2 p) {
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f);
    if (glm::distance(p, a + ab * t) <= r) blend(x, y, c, alpha);
  });
}

void Raster::fillBelow(const std::function<float(float x)>& top, Color c, float alpha, float bottom) {
  for (int sx = 0; sx < sw_; ++sx) {
    const float y = top((sx + 0.5f) / ss_);
    // Both limits round alike, so a band ending at y = 10 and one starting there share no sample
    // row.
    const int sy0 = std::max(0, static_cast<int>(std::ceil(y * ss_ - 0.5f)));
    const int sy1 = std::min(sh_, static_cast<int>(std::ceil(bottom * ss_ - 0.5f)));
    for (int sy = sy0; sy < sy1; ++sy) blend(sx, sy, c, alpha);
  }
}

void Raster::glow(glm::vec2 centre, float radius, Color c, float strength) {
  forSamples(centre - radius, centre + radius, [&](int x, int y, glm::vec2 p) {
    const float t = 1.f - glm::distance(p, centre) / radius;
    if (t <= 0.f) return;
    glm::vec4& s = samples_[static_cast<size_t>(y) * sw_ + x];
    // Scaling by coverage and capping at it keeps the colour validly premultiplied, so empty
    // samples stay empty. Halfway out, t is 0.5 and a quarter of the strength is added.
    s = glm::vec4(glm::min(Color(s) + c * (strength * t * t) * s.a, Color(s.a)), s.a);
  });
}

void Raster::vignette(float strength) {
  const glm::vec2 mid(width_ * 0.5f, height_ * 0.5f);
  const float far = glm::length(mid);
  forSamples(glm::vec2(0.f), glm::vec2(width_, height_), [&](int x, int y, glm::vec2 p) {
    // t reaches 1 at the corners, which keep 1 - strength of their colour.
    const float t = glm::distance(p, mid) / far;
    glm::vec4& s = samples_[static_cast<size_t>(y) * sw_ + x];
    s = glm::vec4(Color(s) * (1.f - strength * t * t), s.a);
  });
}

std::vector<uint8_t> Raster::rgba() const {
  std::vector<uint8_t> out(static_cast<size_t>(width_) * height_ * 4);
  const float n = static_cast<float>(ss_ * ss_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      glm::vec4 sum(0.f);
      for (int j = 0; j < ss_; ++j) {
        for (int i = 0; i < ss_; ++i) sum += samples_[static_cast<size_t>(y * ss_ + j) * sw_ + (x * ss_ + i)];
      }
      const glm::vec4 avg = sum / n;
      // Averaging premultiplied samples and then dividing by coverage keeps edges free of dark
      // fringes. Two opaque red samples and two empty ones average to 0.5 red at 0.5 coverage,
      // written as red 255, alpha 128.
      const Color c = avg.a > 0.f ? glm::clamp(Color(avg) / avg.a, 0.f, 1.f) : Color(0.f);
      uint8_t* p = &out[(static_cast<size_t>(y) * width_ + x) * 4];
      for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::lround(c[k] * 255.f));
      p[3] = static_cast<uint8_t>(std::lround(std::clamp(avg.a, 0.f, 1.f) * 255.f));
    }
  }
  return out;
}

bool Raster::writePng(const std::string& path) const {
  const std::vector<uint8_t> pixels = rgba();
  return stbi_write_png(path.c_str(), width_, height_, 4, pixels.data(), width_ * 4) != 0;
}

}  // namespace wt::pictures
