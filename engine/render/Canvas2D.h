#pragma once
// The 2D overlay, drawn over the finished 3D frame in window pixels (origin top-left, +y down):
// coloured and textured quads with optional rounded corners, images with a fill amount, and text.
// Quads are batched; a new batch starts only when the texture changes.
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/RenderTypes.h"
#include "engine/render/TextLayout.h"

namespace wt {

class Font;
class Renderer;

struct Rect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

enum class FillMethod {
  None,        ///< The whole image.
  Horizontal,  ///< The left `fillAmount` of it.
  Radial,      ///< A sector clockwise from twelve o'clock, `fillAmount` of a full turn.
};

struct ImageStyle {
  glm::vec4 color{1.0f};      ///< Multiplies the texture; alpha fades the whole image.
  TextureHandle texture;      ///< None draws a solid colour.
  glm::vec4 uv{0, 0, 1, 1};   ///< Texture rectangle u0, v0, u1, v1 (v0 at the top).
  float cornerRadius = 0.0f;  ///< Pixels; half the shorter side makes a circle or a pill.
  FillMethod fill = FillMethod::None;
  float fillAmount = 1.0f;    ///< 0..1.
};

struct TextStyle {
  glm::vec4 color{1.0f};
  int pixelSize = 24;
  TextAlign align = TextAlign::Left;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
  bool wrap = true;
  float lineSpacing = 1.0f;
};

class Canvas2D {
 public:
  // Needs a current GL context; samples the renderer's textures. nullptr and a reason when the
  // context cannot run its shader.
  static std::unique_ptr<Canvas2D> create(Renderer& renderer, std::string* error = nullptr);
  ~Canvas2D();
  Canvas2D(const Canvas2D&) = delete;
  Canvas2D& operator=(const Canvas2D&) = delete;

  // Starts drawing onto the window's framebuffer, `width` x `height` pixels.
  void begin(int width, int height);
  void fillRect(const Rect& rect, const glm::vec4& color, float cornerRadius = 0.0f);
  void drawImage(const Rect& rect, const ImageStyle& style);
  // Lays the text out in `box` (see layoutText) and draws it.
  void drawText(Font& font, std::string_view text, const Rect& box, const TextStyle& style);
  // Draws a layout made earlier with `font`, its box's top-left at (x, y).
  void drawLayout(Font& font, const TextLayout& layout, float x, float y, const glm::vec4& color);
  // Sends what is left to the GPU.
  void end();

  int drawCalls() const;  ///< Of the last begin()..end().

 private:
  struct Impl;
  explicit Canvas2D(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace wt
