#pragma once
// The root of an on-screen UI tree: lays its children out on a reference layout (1280x720 by
// default) scaled to the window, keeping the aspect by matching the window's height, its
// width, or whichever fits the whole layout in. Several canvases stack by sort order, e.g.
// a persistent pop-up canvas above a scene's HUD.
#include <glm/glm.hpp>

#include "engine/scene/Fields.h"
#include "engine/ui/NamedEnum.h"

namespace wt {

enum class CanvasMatch {
  Height,  ///< Reference height fills the window height; the sides show more or less.
  Width,   ///< Reference width fills the window width.
  Fit,     ///< The smaller of the two: the whole reference layout stays on screen.
};
template <>
struct EnumNames<CanvasMatch> {
  static constexpr const char* kNames[] = {"height", "width", "fit"};
};
template <>
struct FieldCodec<CanvasMatch> : NamedEnumCodec<CanvasMatch> {};

class Canvas : public Component {
 public:
  static void describe(Fields& f);

  int sortOrder = 0;                      ///< Higher draws above and takes presses first.
  CanvasMatch match = CanvasMatch::Height;
  glm::vec2 referenceSize{1280.f, 720.f};  ///< Reference pixels. [Limit: > 0]

  // Window pixels per reference pixel for a window of this size.
  float scaleFor(int width, int height) const;

  void onEnable() override;
  void onDisable() override;

  // Tells apart canvases of equal sort order: the earlier-enabled draws first.
  uint64_t enabledSerial() const { return enabledSerial_; }

 private:
  uint64_t enabledSerial_ = 0;
};

}  // namespace wt
