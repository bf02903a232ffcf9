#pragma once
// A UI image: a sprite or a solid colour, as a rectangle, a rounded rectangle or a circle,
// optionally filled only in part (a bar filling left to right, or a dial clockwise from the
// top). Registered for scene files as "Image".
#include <glm/glm.hpp>

#include "engine/scene/Fields.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiElement.h"
#include "engine/ui/UiEnums.h"

namespace wt {

enum class ImageShape { Rect, Rounded, Circle };
template <>
struct EnumNames<ImageShape> {
  static constexpr const char* kNames[] = {"rect", "rounded", "circle"};
};
template <>
struct FieldCodec<ImageShape> : NamedEnumCodec<ImageShape> {};

class UiImage : public UiElement {
 public:
  static void describe(Fields& f);

  SpriteRef sprite;                 ///< None: a solid colour.
  glm::vec4 color{1.f};             ///< Multiplies the sprite; alpha fades it.
  ImageShape shape = ImageShape::Rect;
  float cornerRadius = 12.f;        ///< Reference pixels, for the rounded shape. [Limit: >= 0]
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.f;           ///< 0..1 of the fill method; values outside are clamped.
  bool raycastTarget = true;        ///< Stops presses (off: presses reach what lies below).

  // The corner radius drawn, window pixels.
  float drawnRadius() const;

  void draw(UiDrawContext& ctx) override;
  bool blocksPointer() const override { return raycastTarget; }
  bool contains(glm::vec2 point) const override;
  void dumpState(nlohmann::json& out) const override;
};

}  // namespace wt
