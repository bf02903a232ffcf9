#include "TutorialPictures.h"

#include <stdexcept>
#include <string>

#include "Drawings.h"

namespace pictures {

namespace {

// Drawings are 128 units wide; `size` is the width in picture pixels, (x, y) the top-left, in a
// 640 x 360 layout that is drawn squeezed into the top of the picture: the tutorial's text box
// covers the bottom third.
Place at(float x, float y, float size) { return {24.f + x * 0.9f, 8.f + y * 0.52f, size * 0.76f / 128.f}; }

void meadow(Raster& r) {
  r.verticalGradient({0.72f, 0.86f, 0.97f}, {0.93f, 0.97f, 0.9f});
  r.paint(ellipse({}, 160, 290, 420, 130), Colour{0.62f, 0.82f, 0.5f});
  r.paint(ellipse({}, 520, 300, 360, 125), Colour{0.56f, 0.78f, 0.46f});
}

// Paw prints along a path from the left towards (x, y): where the walk goes.
void trail(Raster& r, float x, float y) {
  for (int i = 0; i < 5; ++i) {
    const float t = float(i) / 5.f;
    drawPaw(r, at(40 + (x - 40) * t, 250 + (y - 250) * t + (i % 2 ? 10 : -10), 26));
  }
}

// The numbers of `j[key]`, which must be an array of `count` of them.
std::vector<float> numbers(const nlohmann::json& j, const char* key, size_t count) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_array() || it->size() != count) {
    throw std::runtime_error(std::string("\"") + key + "\" needs " + std::to_string(count) + " numbers");
  }
  std::vector<float> out;
  for (const auto& n : *it) {
    if (!n.is_number()) throw std::runtime_error(std::string("\"") + key + "\" holds a non-number");
    out.push_back(n.get<float>());
  }
  return out;
}

void paintPiece(Raster& r, const nlohmann::json& piece) {
  if (!piece.is_object()) throw std::runtime_error("is not an object");
  if (piece.contains("trail")) {
    const auto to = numbers(piece, "trail", 2);
    trail(r, to[0], to[1]);
    return;
  }
  const auto name = piece.find("draw");
  if (name == piece.end() || !name->is_string()) throw std::runtime_error("needs \"draw\" or \"trail\"");
  const Drawing draw = drawingNamed(name->get<std::string>());
  if (!draw) throw std::runtime_error("draws an unknown \"" + name->get<std::string>() + "\"");
  const auto pos = numbers(piece, "at", 2);
  const auto size = piece.find("size");
  if (size == piece.end() || !size->is_number()) throw std::runtime_error("needs a \"size\" number");
  draw(r, at(pos[0], pos[1], size->get<float>()));
}

Raster storyPicture(const nlohmann::json& story) {
  Raster r(kTutorialWidth, kTutorialHeight);
  meadow(r);
  if (!story.is_object()) throw std::runtime_error("is not an object");
  if (story.contains("water")) {
    const auto w = numbers(story, "water", 4);
    r.paint(ellipse({}, w[0], w[1], w[2], w[3]), Colour{0.42f, 0.7f, 0.9f});
  }
  const auto pieces = story.find("pieces");
  if (pieces == story.end() || !pieces->is_array()) throw std::runtime_error("needs a \"pieces\" array");
  for (size_t i = 0; i < pieces->size(); ++i) {
    try {
      paintPiece(r, (*pieces)[i]);
    } catch (const std::runtime_error& e) {
      throw std::runtime_error("piece " + std::to_string(i + 1) + " " + e.what());
    }
  }
  return r;
}

}  // namespace

std::vector<Raster> tutorialPictures(const nlohmann::json& description) {
  const auto stories = description.is_object() ? description.find("stories") : description.end();
  if (stories == description.end() || !stories->is_array() || stories->empty()) {
    throw std::runtime_error("needs a non-empty \"stories\" array");
  }
  std::vector<Raster> out;
  for (size_t i = 0; i < stories->size(); ++i) {
    try {
      out.push_back(storyPicture((*stories)[i]));
    } catch (const std::runtime_error& e) {
      throw std::runtime_error("story " + std::to_string(i + 1) + ": " + e.what());
    }
  }
  return out;
}

}  // namespace pictures
