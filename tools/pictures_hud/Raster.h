#pragma once
// A picture being painted: RGBA in floats, shapes filled with 4x4 coverage samples per pixel so
// their edges are smooth, saved as PNG.
#include <functional>
#include <string>
#include <vector>

namespace pictures {

struct Colour {
  float r, g, b, a = 1.f;
};

// Where a drawing made in a 128 x 128 box lands in a picture: x = ox + s * u, y = oy + s * v.
struct Place {
  float ox = 0.f, oy = 0.f, s = 1.f;
};

// A region: its bounding box in picture pixels and a test of whether a point lies inside.
struct Shape {
  float x0, y0, x1, y1;
  std::function<bool(float, float)> inside;
};

class Raster {
 public:
  Raster(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // Paints `c` over the picture where `shape` covers it (source-over blending).
  void paint(const Shape& shape, Colour c);
  // A top-to-bottom gradient over the whole picture.
  void verticalGradient(Colour top, Colour bottom);
  // Writes the picture; false when the file can't be written.
  bool savePng(const std::string& path) const;

 private:
  void blend(int x, int y, Colour c, float coverage);
  int width_, height_;
  std::vector<float> rgba_;
};

// Shapes in the 128-unit drawing box of `p`; angles in degrees, clockwise on screen.
Shape circle(Place p, float cx, float cy, float r);
Shape ellipse(Place p, float cx, float cy, float rx, float ry, float angle = 0.f);
Shape rect(Place p, float x0, float y0, float x1, float y1);
Shape roundRect(Place p, float x0, float y0, float x1, float y1, float radius);
// A thick line with round ends.
Shape stroke(Place p, float x0, float y0, float x1, float y1, float width);
// A ring between two radii.
Shape ring(Place p, float cx, float cy, float inner, float outer);
// A polygon (even-odd rule) through the points x0, y0, x1, y1, ...
Shape polygon(Place p, std::vector<float> points);

}  // namespace pictures
