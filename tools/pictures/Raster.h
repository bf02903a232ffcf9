#pragma once
// A picture being drawn: RGB floats at a multiple of the output size, so that shapes drawn
// with hard edges come out anti-aliased when the picture is reduced to its output size.
// Coordinates are output pixels, origin top-left, +y down. Samples carry coverage too, so
// icons drawn on a cleared raster keep transparent surroundings.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace wt::pictures {

using Color = glm::vec3;  // 0..1 per channel

inline Color rgb(int r, int g, int b) { return Color(r, g, b) / 255.f; }

class Raster {
 public:
  Raster(int width, int height, int supersample = 2);

  int width() const { return width_; }
  int height() const { return height_; }

  void clear();  // fully transparent
  void fill(Color c);
  // Rows above y0 take `top`, below y1 `bottom`, a smooth blend in between.
  void verticalGradient(float y0, float y1, Color top, Color bottom);
  void fillRect(glm::vec2 min, glm::vec2 max, Color c, float alpha = 1.f);
  void fillPolygon(const std::vector<glm::vec2>& points, Color c, float alpha = 1.f);
  void fillEllipse(glm::vec2 centre, glm::vec2 radii, Color c, float alpha = 1.f, float degrees = 0.f);
  void fillCircle(glm::vec2 centre, float radius, Color c, float alpha = 1.f) {
    fillEllipse(centre, glm::vec2(radius), c, alpha);
  }
  // A straight stroke of `width` pixels with round ends.
  void line(glm::vec2 a, glm::vec2 b, float width, Color c, float alpha = 1.f);
  // Everything below the curve y = top(x) down to `bottom`: ridges, ground, water.
  void fillBelow(const std::function<float(float x)>& top, Color c, float alpha = 1.f, float bottom = 1e9f);
  // Adds light fading from `centre` outwards to nothing at `radius`.
  void glow(glm::vec2 centre, float radius, Color c, float strength);
  // Darkens towards the corners.
  void vignette(float strength);

  // The output picture: RGBA bytes, top row first.
  std::vector<uint8_t> rgba() const;
  bool writePng(const std::string& path) const;

 private:
  // Calls fn(x, y) for every sample whose centre lies in [x0, x1) x [y0, y1), output pixels.
  template <class F>
  void forSamples(glm::vec2 min, glm::vec2 max, F&& fn);
  // Premultiplied "over".
  void blend(int sx, int sy, Color c, float alpha) {
    glm::vec4& p = samples_[static_cast<size_t>(sy) * sw_ + sx];
    p = p * (1.f - alpha) + glm::vec4(c * alpha, alpha);
  }

  int width_, height_, ss_, sw_, sh_;
  std::vector<glm::vec4> samples_;  // premultiplied
};

}  // namespace wt::pictures
